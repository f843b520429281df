// Opening and closing the session's and the scene's archives.
#include "game/archives.h"

#include "io/file.h"
#include "io/pak.h"
#include "scene/scene_state.h"
#include "shell/config.h"
#include "shell/window.h"

namespace vv::game {
namespace {

GameArchives g_archives;

std::string WithExtension(std::string_view scene_file, std::string_view extension) {
  // Cuts by length without looking for the dot, which stays in the name. A name shorter than three
  // characters is dropped whole: "AB" with "PHK" gives just "PHK".
  std::string name(scene_file.substr(0, scene_file.size() >= 3 ? scene_file.size() - 3 : 0));
  return name + std::string(extension);
}

void Close(int& archive) {
  if (archive >= 0) io::ClosePak(archive);
  // The reset to -1 makes a second Close of the same handle do nothing.
  archive = -1;
}

}  // namespace

GameArchives& Archives() { return g_archives; }

std::string SceneArchiveName(std::string_view scene_file) { return WithExtension(scene_file, "PHK"); }
std::string DataArchiveName(std::string_view scene_file) { return WithExtension(scene_file, "PH2"); }

void OpenSessionArchives() {
  GameArchives& a = g_archives;
  const std::string& root = shell::Config().data_root;
  a.resource = io::OpenPak((root + io::kResourceArchive).c_str());
  a.global = io::OpenPak((root + "GLOBAL.PAK").c_str());
  scene::SceneState& s = scene::Scenes();
  // The archives own the file sources and the scene state only borrows the pointers. An archive
  // that did not open gives a null source.
  a.resourceFiles = a.resource >= 0 ? std::make_unique<scene::PakFileSource>(a.resource) : nullptr;
  a.globalFiles = a.global >= 0 ? std::make_unique<scene::PakFileSource>(a.global) : nullptr;
  s.resourceFiles = a.resourceFiles.get();
  s.globalFiles = a.globalFiles.get();
}

void OpenSceneArchives(std::string_view scene_file) {
  GameArchives& a = g_archives;
  const shell::ConfigState& c = shell::Config();
  const std::string& root = shell::Window().movies_on_data_root ? c.data_root : c.media_root;
  // The old handle is overwritten, not closed, so CloseSceneArchives has to run before another
  // scene is opened.
  a.scene = io::OpenPak((root + "ACTION\\" + SceneArchiveName(scene_file)).c_str());
  const std::string data_path = c.data_root + "DATA\\" + DataArchiveName(scene_file);
  // This archive is looked for under the data root whichever root was chosen above. A scene
  // without one is a normal case and gets -1.
  a.data = io::FileExists(data_path.c_str()) ? io::OpenPak(data_path.c_str()) : -1;
  a.sceneFiles = a.scene >= 0 ? std::make_unique<scene::PakFileSource>(a.scene) : nullptr;
  scene::Scenes().sceneFiles = a.sceneFiles.get();
}

void CloseSceneArchives() {
  GameArchives& a = g_archives;
  // Teardown goes from user to owner: first the borrowed pointer, then the source, then the
  // archive the source was made from. Another order would leave one of them referring to something
  // already gone.
  scene::Scenes().sceneFiles = nullptr;
  a.sceneFiles.reset();
  Close(a.scene);
  Close(a.data);
}

void CloseGameArchives() {
  CloseSceneArchives();
  GameArchives& a = g_archives;
  scene::SceneState& s = scene::Scenes();
  s.resourceFiles = nullptr;
  s.globalFiles = nullptr;
  a.resourceFiles.reset();
  a.globalFiles.reset();
  Close(a.resource);
  Close(a.global);
}

}  // namespace vv::game
