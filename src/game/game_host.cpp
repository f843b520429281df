// The game's script host.
#include "game/game_host.h"

#include <memory>

#include "game/game_state.h"
#include "game/hit_tests.h"
#include "game/inventory.h"
#include "game/loop_seams.h"
#include "game/loop_state.h"
#include "scene/point_tests.h"
#include "scene/scene_state.h"
#include "script/interpreter.h"
#include "shell/window.h"
#include "world/world.h"
#include "world/talk.h"

namespace vv::game {

// Answers the script interpreter by passing each question to the module that holds the state:
// world, scene, inventory, window or loop. No answer is stored here, so a script sees the values
// of the moment it asks. The constructor hands the current scene state to the base class.
GameHost::GameHost() : script::GameScriptHost(scene::Scenes()) {}

bool GameHost::DialogAnswerIs(int dialog, int answer) { return world::DialogAnswerIs(dialog, answer); }

// A null name is an item the hero lacks. The game:: prefix is needed: a plain HasItem would call
// this method again without end.
bool GameHost::HasItem(const char* name) { return name && game::HasItem(name); }

bool GameHost::GameFrozen() { return Game().gameFrozen; }

int GameHost::MouseX() { return shell::Window().client_mouse_x; }

bool GameHost::MouseButtonDown() {
  const shell::WindowState& w = shell::Window();
  return w.left_button != 0 || w.right_button != 0;
}

uint8_t GameHost::LastTypedChar() { return Loop().typedChar; }

bool GameHost::PersonPosition(int person, float* x, float* y) { return Seams().person_position(person, x, y); }

bool GameHost::PointInWalkArea(int x, int y) { return world::PointInWalkArea(x, y); }

bool GameHost::PointInElementFootprint(int x, int y) { return scene::FootprintAt(s_.description, x, y) >= 0; }

bool GameHost::PersonInArea(int person, int area) { return game::PersonInArea(person, area); }

void GameHost::SetCheckDistance(int person, bool on) { world::SetCheckDistance(person, on); }

void GameHost::HeroStandPose() { world::HeroStandPose(); }
void GameHost::RestoreWalkingTurns() { world::RestoreWalkingTurns(); }
void GameHost::SetHeroFrameDelay(int ticks) { world::SetHeroFrameDelay(ticks); }

// The interpreter lets go of the old host before the assignment destroys it, so it is not left
// with a dangling pointer.
void InstallGameHost() {
  static std::unique_ptr<GameHost> host;
  script::SetScriptHost(nullptr);
  host = std::make_unique<GameHost>();
  script::SetScriptHost(host.get());
}

}  // namespace vv::game
