// Writing the trace.
#include "game/trace.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>

#include "game/game_state.h"
#include "platform/codepage.h"
#include "scene/scene_state.h"
#include "scene/variables.h"
#include "script/interpreter.h"
#include "world/films.h"
#include "world/walking.h"
#include "world/world.h"

namespace vv::game {
namespace {

// Writes the game's events as text lines to one file. The Trace functions build a line and pass it
// to Line, which puts the frame number in front and drops the text when no file is open.
// TraceState keeps the values last seen, so variables, cursor mode, scroll position and actor
// lines are written only when they change. OpenTrace also connects the interpreter, the walking
// and the films to the trace, and CloseTrace disconnects them and forgets the kept values.
struct TraceState {
  std::FILE* file = nullptr;
  bool haveValues = false;
  std::array<int16_t, scene::kMaxVariables> values{};
  // With -1 here and in scrollX, the first TraceCursorAndScroll writes both lines, unless the game
  // itself holds -1.
  int cursorMode = -1;
  int scrollX = -1;
  // The actor lines last written, by their first words ("hero", "person
  // WIRT", "anima FONTANNA").
  std::map<std::string, std::string, std::less<>> actors;
};

TraceState& State() {
  static TraceState state;
  return state;
}

const char* OutcomeWord(SaveOutcome::Kind kind) {
  switch (kind) {
    case SaveOutcome::Done: return "ok";
    case SaveOutcome::Nothing: return "nothing";
    case SaveOutcome::OpenError: return "open-error";
    case SaveOutcome::WriteError: return "write-error";
    case SaveOutcome::ReadError: return "read-error";
    case SaveOutcome::OtherVersion: return "other-version";
  }
  // Reached only by a value that matches none of the cases above.
  return "?";
}

void Line(const std::string& text) {
  TraceState& t = State();
  if (!t.file) return;
  std::fprintf(t.file, "frame %u %s\n", Game().frameCounter, text.c_str());
  // Flushed line by line, so a crash does not lose lines still waiting in the buffer.
  std::fflush(t.file);
}

}  // namespace

bool OpenTrace(const std::string& path) {
  // Any earlier trace ends first, so a failed open leaves tracing off and the trace's hooks
  // removed.
  CloseTrace();
  // "wb" empties an existing file and keeps each line end a single byte on every platform.
  State().file = std::fopen(path.c_str(), "wb");
  if (State().file) {
    script::Interp().activation_observer = &TraceMacroStart;
    world::Walking().trace = &Line;
    world::Films().hooks.trace = &Line;
  }
  return State().file != nullptr;
}

void CloseTrace() {
  TraceState& t = State();
  if (t.file) std::fclose(t.file);
  // The kept values go with the file, so a later trace starts from a new baseline.
  t = TraceState{};
  // The observer is taken out only if it is the trace's own; another one stays in place. The two
  // hooks below are cleared in any case.
  if (script::Interp().activation_observer == &TraceMacroStart) script::Interp().activation_observer = nullptr;
  world::Walking().trace = nullptr;
  world::Films().hooks.trace = nullptr;
}

void TraceCrossFade() { Line("cross-fade"); }

bool Tracing() { return State().file != nullptr; }

void TraceSceneStart(std::string_view scene_file) {
  State().actors.clear();
  Line("scene " + std::string(scene_file));
}

void TraceSave(std::string_view what, const std::string& file, const SaveOutcome& outcome) {
  Line("save " + std::string(what) + " " + OutcomeWord(outcome.kind) + " " + file);
}

void TraceLoad(const std::string& file, const SaveOutcome& outcome) {
  Line(std::string("load ") + OutcomeWord(outcome.kind) + " " + file);
}

void TraceChangedVariables() {
  TraceState& t = State();
  if (!t.file) return;
  const scene::VariableTable& v = scene::Scenes().variables;
  const int count = std::min<int>(v.count, scene::kMaxVariables);
  for (int i = 0; i < count; ++i) {
    const int16_t now = v.variables[size_t(i)].value;
    int16_t& before = t.values[size_t(i)];
    // A variable that goes from 0 to 3 between two calls gives "var NAME 0 3". A change made and
    // undone between two calls leaves no line.
    if (t.haveValues && now != before && i != v.builtIn.mouseX && i != v.builtIn.mouseY)
      Line("var " + platform::GameToUtf8(v.variables[size_t(i)].name.view()) + " " + std::to_string(before) + " " +
           std::to_string(now));
    // Stored for the skipped variables and on the first call too, so the next comparison starts
    // from the present value.
    before = now;
  }
  t.haveValues = true;
}

void TraceMacroStart(int macro) {
  // An index outside the loaded script's macros is ignored, which keeps the array access below in
  // range.
  if (!Tracing() || macro < 0 || macro >= script::Script().macro_count) return;
  Line("macro " + std::string(script::FieldView(script::Script().macros[size_t(macro)].name)));
}

void TraceClick(int x, int y, std::string_view target, std::string_view result) {
  if (!Tracing()) return;
  std::string line = "click " + std::to_string(x) + " " + std::to_string(y) + " ";
  if (result == "walk") line += "walk";
  else if (!result.empty()) line += "macro " + std::string(result);
  else line += "nothing";
  // The target is named only when the click started nothing: a click at (120, 80) on "DOOR"
  // without a result gives "click 120 80 nothing DOOR", while a walk gives just "click 120 80
  // walk".
  if (result.empty() && !target.empty()) line += " " + platform::GameToUtf8(target);
  Line(line);
}

void TraceCursorAndScroll() {
  TraceState& t = State();
  if (!t.file) return;
  const GameState& g = Game();
  if (g.cursorMode != t.cursorMode) Line("cursor " + std::to_string(g.cursorMode));
  if (g.scrollX != t.scrollX) Line("scroll " + std::to_string(g.scrollX));
  t.cursorMode = g.cursorMode;
  t.scrollX = g.scrollX;
}

void TraceActors() {
  TraceState& t = State();
  if (!t.file) return;
  const std::string lines = world::TraceLines();
  for (size_t at = 0; at < lines.size();) {
    size_t end = lines.find('\n', at);
    if (end == std::string::npos) end = lines.size();
    const std::string_view line(lines.data() + at, end - at);
    // Steps over the line break. When the last line has none, this lands past the end and the loop
    // stops.
    at = end + 1;
    // The hero is one word; persons and animas carry their name as the second.
    size_t key_end = line.find(' ');
    // The key is the part that names the character: "hero" alone, or two words such as "person
    // WIRT". Without a further blank the whole line becomes the key.
    if (line.substr(0, key_end) != "hero" && key_end != std::string_view::npos) key_end = line.find(' ', key_end + 1);
    const std::string_view key = line.substr(0, key_end);
    auto it = t.actors.find(key);
    if (it != t.actors.end() && it->second == line) continue;
    if (it == t.actors.end()) it = t.actors.emplace(std::string(key), std::string()).first;
    // Copied, since the view points into the local text. It is kept in the game's code page, as
    // TraceLines gave it, so the comparison needs no conversion; only the written line is UTF-8.
    it->second = line;
    Line(platform::GameToUtf8(line));
  }
}

}  // namespace vv::game
