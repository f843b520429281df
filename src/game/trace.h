// The game's trace (--trace FILE): one line per scene start, save, load,
// changed variable, and the hero's path searches and waypoints, each with
// the frame it happened in. Two headless runs of
// one replay write the same bytes; docs/replay.md describes the lines.
#pragma once

#include <string>
#include <string_view>

#include "game/saves.h"

namespace vv::game {

// False when the file cannot be created.
bool OpenTrace(const std::string& path);
void CloseTrace();
bool Tracing();

void TraceSceneStart(std::string_view scene_file);
// `what`: "snapshot", "autosave", "quicksave", "save"; `file` as written.
void TraceSave(std::string_view what, const std::string& file, const SaveOutcome& outcome);
void TraceLoad(const std::string& file, const SaveOutcome& outcome);
// Variables whose value differs from the last call (the first call only
// takes the values). The pointer's position, written every frame, is left out.
void TraceChangedVariables();

}  // namespace vv::game
