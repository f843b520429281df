// The game flow's shared state.
#include "game/game_state.h"

#include <memory>

namespace vv::game {
namespace {
GameState g_game;
}

GameState& Game() { return g_game; }

void ResetGame() {
  // The atomics make the state unassignable; build it afresh in place.
  std::destroy_at(&g_game);
  std::construct_at(&g_game);
}

}  // namespace vv::game
