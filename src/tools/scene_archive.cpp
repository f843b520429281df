// Loading one scene from a scene archive for vvtool.
#include "tools/scene_archive.h"

#include <filesystem>

#include "io/pak.h"
#include "scene/scene_loader.h"
#include "scene/scene_state.h"

namespace vv::tools {
namespace {

// The loader then names the file in the tool's one error line instead of a dialog.
uint8_t GiveUp(int, const char*) { return 0; }

}  // namespace

std::string LoadSceneFromArchive(const std::string& command, const std::string& archive_path,
                                 const std::string& scene, std::unique_ptr<scene::PakFileSource>* source) {
  const std::filesystem::path archive(archive_path);
  // Checked before the folder changes, while a relative archive path still resolves from the
  // caller's folder.
  if (!std::filesystem::is_regular_file(archive)) return command + ": no file " + archive_path;
  std::error_code ec;
  const std::filesystem::path folder = archive.has_parent_path() ? archive.parent_path() : ".";
  // The process stays in this folder after the return, so relative paths used later resolve from
  // here.
  std::filesystem::current_path(folder, ec);
  if (ec) return command + ": cannot enter " + folder.string();
  io::SetPakErrorHandler(&GiveUp);
  // The bare file name is enough, as the archive's folder is now the current one.
  const int index = io::OpenPak(archive.filename().string().c_str(), &GiveUp);
  if (index < 0) {
    const std::string why = io::Paks().last_error;
    return command + ": " + archive_path + " is not a readable PAK archive" + (why.empty() ? "" : " (" + why + ")");
  }
  *source = std::make_unique<scene::PakFileSource>(index);
  scene::SceneState& state = scene::Scenes();
  // The scene state gets a plain pointer while the caller's unique_ptr keeps ownership. It is set
  // before the load, which needs it, and remains set if the load fails.
  state.sceneFiles = source->get();
  state.useDevices = false;
  const scene::Status status = scene::LoadSceneInto(state, scene);
  if (status.ok()) return "";
  // Line breaks become blanks to keep the error on one line.
  std::string line = status.text;
  for (char& c : line)
    if (c == '\n') c = ' ';
  return command + ": " + line;
}

}  // namespace vv::tools
