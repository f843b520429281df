// The game's trace (--trace FILE): one line per scene start, save, load,
// macro start, click, changed variable, cursor mode, scroll position,
// changed state of a character or anima, and the hero's path searches and
// waypoints, each with the frame it happened in. Two headless runs of one
// replay write the same bytes; docs/replay.md describes the lines.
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
// Installed as the interpreter's activation observer while tracing.
void TraceMacroStart(int macro);
// A left click on the scene at the click point (x, y): `target` the area or
// sprite it hit ("" none), `result` the macro it started, "walk", or "".
void TraceClick(int x, int y, std::string_view target, std::string_view result);
// The cursor mode and the scroll position, when they changed since the
// last call.
void TraceCursorAndScroll();
// The hero's, each person's and each anima's line (world.h: TraceLines)
// when it differs from the one last written for that character; a scene
// start has them all written again.
void TraceActors();
// The scene start fades from the last picture.
void TraceCrossFade();

}  // namespace vv::game
