// The script commands whose state the main loop keeps or reads: elements
// and the draw order, sound and music, scrolling, and the areas' switches.
// InstallGameCommands installs them with the game flow's own commands.
#pragma once

#include "script/interpreter.h"

namespace vv::game {

void InstallElementCommands();
void InstallSoundCommands();
void InstallScrollCommands();
void InstallAreaCommands();

// A handler for the keyword's opcode.
void InstallCommand(const char* keyword, script::CommandHandler handler);

// SETSHIFTX's rule: below 0 is 0, above 376 is 376, otherwise down to a
// multiple of 4.
int ShiftScrollX(int x);
// SETSCROLLX1: negative is 0, otherwise toward zero to a multiple of 4.
int LeftScrollLimit(int x);
// SETSCROLLX2: above 376 is 376, otherwise toward zero to a multiple of 4.
int RightScrollLimit(int x);

}  // namespace vv::game
