// Which dispatch-table entries still hold the interim handlers that only
// count a command (and keep the script contract for the ones that start
// actions). Audits ask this after the game has installed its handlers.
#pragma once

#include "script/interpreter.h"

namespace vv::script {

bool IsPlaceholderCommand(CommandHandler handler);

}  // namespace vv::script
