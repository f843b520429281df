// What the player hears of a save or load that failed: a message box for
// one he asked for, one line on standard error for an automatic one.
#pragma once

#include <string>
#include <string_view>

#include "game/saves.h"

namespace vv::game {

// The message of a failure, in UTF-8 with "|" between its lines as the
// game's font breaks them; empty when there is nothing to say (success, or
// a save of the other version, which is refused silently).
std::string SaveFailureText(const SaveOutcome& outcome);

// A save or load the player asked for (F5, F6, the chooser, --load).
void ReportPlayerSave(const SaveOutcome& outcome);
// The scene-start snapshot or the autosave: play goes on.
void ReportAutomaticSave(const SaveOutcome& outcome, std::string_view what);

}  // namespace vv::game
