// The archives a game session keeps open: "RESOURCE\RESOURCE.PAK" and
// "GLOBAL.PAK" for the whole session, and the current scene's two archives
// ("ACTION\" + the scene with "PHK", "DATA\" + the scene with "PH2" when it
// exists). The scene loader reads through the file sources kept here.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "scene/file_source.h"

namespace vv::game {

struct GameArchives {
  int resource = -1;
  int global = -1;
  int scene = -1;
  int data = -1;  // -1 when the scene has no data archive
  std::unique_ptr<scene::PakFileSource> resourceFiles, globalFiles, sceneFiles;
};

GameArchives& Archives();

// "SC034.CCG" -> "SC034.PHK" / "SC034.PH2": the last three characters replaced.
std::string SceneArchiveName(std::string_view scene_file);
std::string DataArchiveName(std::string_view scene_file);

// Opens the session's two archives and hands them to the scene loader.
void OpenSessionArchives();
// Opens the scene's archive (from the data root, or the media root unless
// the movies lie on the data root) and its data archive when present.
void OpenSceneArchives(std::string_view scene_file);
void CloseSceneArchives();
// Every archive of the session (the game has ended).
void CloseGameArchives();

}  // namespace vv::game
