// The calls the menus and dialogs make into work that later parts of the
// game do: one named call each, with a small interim behaviour until then.
#pragma once

#include <atomic>

namespace vv::game {

// A widget dialog of the game (not of the main menu) starts or stops
// waiting for the player. Interim: the system's arrow pointer is shown
// while it waits, since the game's own pointer is not drawn in dialogs yet
// (and it stays shown: nothing in the game hides it yet).
void DialogPointer(bool waiting);

// How many times each interim ran (tests see the seams being reached).
struct SeamCalls {
  std::atomic<int> dialog_pointer{0};
};
SeamCalls& UiSeamCalls();

}  // namespace vv::game
