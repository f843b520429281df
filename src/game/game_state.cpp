// The game flow's shared state.
#include "game/game_state.h"

namespace vv::game {
namespace {
GameState g_game;
}

GameState& Game() { return g_game; }
void ResetGame() { g_game = GameState{}; }

}  // namespace vv::game
