// The actors' command groups and the installer they share.
#pragma once

#include <string_view>

#include "script/interpreter.h"

namespace vv::world {

// Gives the command with that keyword its handler.
void Install(std::string_view keyword, script::CommandHandler handler);

void InstallAnimaCommands();
void InstallCharacterCommands();
void InstallWalkingCommands();
void InstallTalkCommands();
void InstallFilmCommands();
void InstallShadowCommands();

}  // namespace vv::world
