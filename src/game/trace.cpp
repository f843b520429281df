// Writing the trace.
#include "game/trace.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "game/game_state.h"
#include "platform/codepage.h"
#include "scene/scene_state.h"
#include "scene/variables.h"
#include "world/walking.h"

namespace vv::game {
namespace {

struct TraceState {
  std::FILE* file = nullptr;
  bool haveValues = false;
  std::array<int16_t, scene::kMaxVariables> values{};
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
  return "?";
}

void Line(const std::string& text) {
  TraceState& t = State();
  if (!t.file) return;
  std::fprintf(t.file, "frame %u %s\n", Game().frameCounter, text.c_str());
  std::fflush(t.file);
}

}  // namespace

bool OpenTrace(const std::string& path) {
  CloseTrace();
  State().file = std::fopen(path.c_str(), "wb");
  if (State().file) world::Walking().trace = &Line;
  return State().file != nullptr;
}

void CloseTrace() {
  TraceState& t = State();
  if (t.file) std::fclose(t.file);
  t = TraceState{};
  world::Walking().trace = nullptr;
}

bool Tracing() { return State().file != nullptr; }

void TraceSceneStart(std::string_view scene_file) { Line("scene " + std::string(scene_file)); }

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
    if (t.haveValues && now != before && i != v.builtIn.mouseX && i != v.builtIn.mouseY)
      Line("var " + platform::GameToUtf8(v.variables[size_t(i)].name.view()) + " " + std::to_string(before) + " " +
           std::to_string(now));
    before = now;
  }
  t.haveValues = true;
}

}  // namespace vv::game
