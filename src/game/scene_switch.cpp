// Scene change requests, the switch, and the loader's hooks.
#include "game/scene_switch.h"

#include "audio/music.h"
#include "game/archives.h"
#include "game/game_state.h"
#include "game/loop_seams.h"
#include "gfx/display.h"
#include "scene/scene_loader.h"
#include "scene/scene_state.h"
#include "script/interpreter.h"
#include "script/scene_names.h"
#include "shell/app.h"

namespace vv::game {
namespace {

// A scene change runs in two halves that meet in the shared game state. A request stores the
// target in currentScene, hides the hero, unregisters the elements' draw objects and raises
// sceneChangePending. PerformSceneSwitch later swaps the archives, loads that scene and lowers the
// flag. InstallSceneHooks gives the loader and the shell their way into the same state.
void HandSceneToMusic(std::string_view scene_name, int) {
  audio::SceneStartMusic(std::string(scene_name), Game().requestedMusic);
}

bool SceneChangeInProgress() { return Game().sceneChangePending; }

void PlaceHero(float x, float y) { Seams().place_hero(x, y); }
void ParkHero() { Seams().park_hero_draw_object(); }

void RemoveScenePictures() {
  Seams().hide_hero();
  scene::UnregisterElementDrawObjects(scene::Scenes().description);
  Game().sceneChangePending = true;
}

}  // namespace

void InstallSceneHooks() {
  scene::SceneHooks& h = scene::Scenes().hooks;
  h.place_hero = &PlaceHero;
  h.park_hero_draw_object = &ParkHero;
  h.hand_scene_to_music = &HandSceneToMusic;
  h.set_scroll_x = &SetScrollX;
  script::InstallSceneScriptHook();
  shell::Hooks().scene_change_in_progress = &SceneChangeInProgress;
}

void SetScrollX(int x) { Game().scrollX = static_cast<int16_t>(x); }

void LoadSceneNow(std::string_view scene_file) {
  GameState& g = Game();
  g.sceneLoading = true;
  scene::LoadScene(scene_file);
  g.sceneLoading = false;
  // Assigned only after the load: PerformSceneSwitch passes a view of currentScene itself, and
  // changing the string earlier would pull the name from under the loader.
  g.currentScene = scene::Scenes().sceneName;
}

void RequestSceneChange(std::string_view scene_file) {
  GameState& g = Game();
  g.currentScene = std::string(scene_file);
  g.restoreHero = false;
  script::Interp().hero_position_restored = false;
  RemoveScenePictures();
}

void SceneChangeAfterLoad() { RemoveScenePictures(); }

void PerformSceneSwitch() {
  GameState& g = Game();
  g.gameFrozen = true;
  script::Interp().hero_position_restored = false;
  // The old archives close before the new ones open, and both steps come before the load, which
  // reads from the open archive.
  CloseSceneArchives();
  OpenSceneArchives(g.currentScene);
  LoadSceneNow(g.currentScene);
  ParkHero();
  // Lowered last, so SceneChangeInProgress answers true during the whole switch.
  g.sceneChangePending = false;
}

}  // namespace vv::game
