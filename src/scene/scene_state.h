// The scene subsystem's one state: every table of the current scene, the
// game variables, where the files come from, and the hooks through which
// the loader reaches the modules above it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "scene/areas.h"
#include "scene/faces.h"
#include "scene/file_source.h"
#include "scene/films.h"
#include "scene/insertions.h"
#include "scene/persons.h"
#include "scene/scene_description.h"
#include "scene/scene_sounds.h"
#include "scene/talk_texts.h"
#include "scene/variables.h"

namespace vv::scene {

// Steps of a scene load that belong to later modules. The program (or the
// module itself) installs them; an empty hook does nothing.
struct SceneHooks {
  // The hero stands at (x, y) until the scripts or a saved game place him.
  void (*place_hero)(float x, float y) = nullptr;
  // The hero's draw object goes out of sight, to (0, 500).
  void (*park_hero_draw_object)() = nullptr;
  // The scene's script (MCC) is compiled from the scene's files.
  void (*compile_script)(FileSource& source, std::string_view mcc_name) = nullptr;
  // The music layer learns the scene name (and may start its music).
  void (*hand_scene_to_music)(std::string_view scene_name, int episode) = nullptr;
  // The main loop's scroll position becomes `x`.
  void (*set_scroll_x)(int x) = nullptr;
};

// The names of a scene's files: the scene name with its extension replaced.
struct SceneFileNames {
  std::string ccg, dcn, fcc, pcs, ace, aci, ssd, ics, fcm, mcc, dcg;
};

struct SceneState {
  SceneDescription description;
  TalkTextTable talkTexts;
  DialogTable dialogs;
  FaceTable faces;
  PersonTable persons;
  AreaTable areas;
  SoundTable sounds;
  InsertionTable insertions;
  FilmTable films;
  VariableTable variables;

  // Where files come from (not owned): the scene's archive, "GLOBAL.PAK"
  // and "RESOURCE\RESOURCE.PAK".
  FileSource* sceneFiles = nullptr;
  FileSource* globalFiles = nullptr;
  FileSource* resourceFiles = nullptr;
  SceneHooks hooks;
  // Whether the load drives the sprite layer and the sound channels
  // (tools load scenes without a display or a sound device).
  bool useDevices = true;

  std::string sceneName;  // "SC034.CCG"
  SceneFileNames files;
  int sceneNumber = 0;
  int episode = 0;
  bool loading = false;  // the loader is busy
  std::optional<int16_t> startArgumentLast;
};

SceneState& Scenes();
// Frees every table and forgets sources and hooks (tests; session start).
void ResetScene();

}  // namespace vv::scene
