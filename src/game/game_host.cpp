// The game's script host.
#include "game/game_host.h"

#include <memory>

#include "game/game_state.h"
#include "game/inventory.h"
#include "scene/scene_state.h"
#include "script/interpreter.h"
#include "shell/window.h"
#include "world/talk.h"

namespace vv::game {

GameHost::GameHost() : script::GameScriptHost(scene::Scenes()) {}

bool GameHost::DialogAnswerIs(int dialog, int answer) { return world::DialogAnswerIs(dialog, answer); }

bool GameHost::HasItem(const char* name) { return name && game::HasItem(name); }

bool GameHost::GameFrozen() { return Game().gameFrozen; }

int GameHost::MouseX() { return shell::Window().client_mouse_x; }

bool GameHost::MouseButtonDown() {
  const shell::WindowState& w = shell::Window();
  return w.left_button != 0 || w.right_button != 0;
}

void InstallGameHost() {
  static std::unique_ptr<GameHost> host;
  script::SetScriptHost(nullptr);
  host = std::make_unique<GameHost>();
  script::SetScriptHost(host.get());
}

}  // namespace vv::game
