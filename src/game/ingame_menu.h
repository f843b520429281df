// The in-game menu (F4): resume, new game, load, save, the game and audio
// option dialogs, the about box and quit; the option dialogs write each
// change into its word of the configuration block and store the block when
// they close.
#pragma once

#include <atomic>

#include "game/loop_seams.h"

namespace vv::game {

inline constexpr int kMenuWidth = 440;
inline constexpr int kMenuHeight = 380;
inline constexpr int kMenuButtonX = 34;
inline constexpr int kMenuButtonW = 370;
inline constexpr int kMenuButtonH = 33;

struct IngameMenuState {
  std::atomic<int> menu_open{0};  // `MenuOpen`
  bool new_game_requested = false;  // `NewGameRequested`
  // `QuitConfirmed`: the first confirmed quit of a game session (the loop
  // then goes to the closing scene); cleared when a session starts.
  bool quit_confirmed = false;
  bool quit_requested = false;  // `QuitRequested`: every confirmed quit
};

IngameMenuState& IngameMenu();
// A game session starts: no quit confirmed, no new game asked for.
void ResetIngameMenu();

// How the menu ended decides where the loop goes next.
MenuOutcome RunIngameMenu();
void RunGameControls();
void RunAudioControls();

// The quit question; true when the player said yes. The first yes of a
// session sets `quit_confirmed`; a later one ends the program ("OK. Bye!").
bool QuitPrompt();

}  // namespace vv::game
