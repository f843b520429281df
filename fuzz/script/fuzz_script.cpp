// Compiles arbitrary bytes as a scene script against a small fixed set of
// tables, then runs every macro for a few hundred frames.
#include <cstdint>
#include <cstring>
#include <string_view>

#include "script/compiler.h"
#include "script/interpreter.h"

namespace {

using namespace vv::script;

// The position of the first exact match, or -1 if there is none. Case matters: "KEY" in {"DOOR",
// "KEY", "FLAG"} gives 1, "key" gives -1.
int Index(std::string_view name, std::initializer_list<std::string_view> names) {
  int i = 0;
  for (std::string_view n : names) {
    if (n == name) return i;
    ++i;
  }
  return -1;
}

// One name may have a different index in each table: FLAG is anima 1 but element 2, and GUARD is
// person 0 but face 1. Mixing up two tables therefore shows in the result.
struct Names : ScriptNames {
  int FindPerson(std::string_view n) const override { return Index(n, {"GUARD", "COOK"}); }
  int FindAnima(std::string_view n) const override { return Index(n, {"DOOR", "FLAG"}); }
  // The one known path sits at index 2, not 0, so the position from Index serves only as a found
  // or not found test.
  int FindShadowPath(std::string_view n) const override { return Index(n, {"SHAD0"}) < 0 ? -1 : 2; }
  int FindElement(std::string_view n) const override { return Index(n, {"DOOR", "KEY", "FLAG"}); }
  int FindSound(std::string_view n) const override { return Index(n, {"BELL"}); }
  int FindFace(std::string_view n) const override { return Index(n, {"HERO", "GUARD"}); }
  int FindVariable(std::string_view n) const override { return Index(n, {"X", "Y", "Z", "R"}); }
  int FindArea(std::string_view n, int16_t number) const override { return number == 1 ? Index(n, {"DOOR"}) : -1; }
  // Numbers 100 to 109 become indexes 0 to 9; 110 is unknown.
  int FindTalkText(int16_t number) const override { return number >= 100 && number < 110 ? number - 100 : -1; }
  int FindDialog(int16_t number) const override { return number >= 1 && number < 4 ? number - 1 : -1; }
  int16_t ElementDrawObject(int i) const override { return static_cast<int16_t>(i + 10); }
};

// The answers depend on the frame number and four variables alone, so an input sees the same mouse
// and keys on each run.
struct FuzzHost : ScriptHost {
  int16_t vars[4] = {};
  uint32_t frame = 0;
  // The four slots match X, Y, Z and R in FindVariable; another index gets null.
  int16_t* Variable(int i) override { return i >= 0 && i < 4 ? &vars[i] : nullptr; }
  // Moves 7 pixels a frame and wraps: frame 43 gives 301, past the 300 in the third seed, and
  // frame 92 gives 644 % 640 = 4.
  int MouseX() override { return static_cast<int>(frame * 7 % 640); }
  uint8_t LastTypedChar() override { return frame % 50 == 0 ? 13 : 0; }
  bool DialogAnswerIs(int, int answer) override { return answer == 1; }
};

// The third seed has an ENDIF after the [B] header for an IF opened in [A], so its conditions
// cross a macro boundary.
constexpr const char* kSeeds[] = {
    "[PRE] LET X 1 WALKTO VASK 1 1 - [INIT] ACTIVEMACRO A IF X 1 INC Y ENDIF DONOTHING 3\n"
    "[A] ANIMA DOOR 0 2 1 + WALKTO GUARD 5 *X - TALK LEFT 101 1 - REACTIVESELF",
    "/ c / [CO10] RANDOM R 1 6 IFF R > 3 ACTIVEMACROAT B 5 ENDIF [B] OUTMACRO PAUSE [~B] INC Z",
    "[A] IF X 0 IF Y 0 IFMOUSEXM 300 DIALOG Q 2 ENDIF ENDIF [B] ENDIF WAITWHILE X 0 BLOCKMACRO ALL",
};

}  // namespace

extern "C" size_t VvFuzzSeedCount() { return sizeof kSeeds / sizeof kSeeds[0]; }

extern "C" size_t VvFuzzSeed(size_t i, uint8_t* out, size_t max) {
  const size_t n = std::min(std::strlen(kSeeds[i]), max);
  std::memcpy(out, kSeeds[i], n);
  return n;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Names names;
  static FuzzHost host;
  // Sets the variables and the frame back to zero, so that nothing carries over from the previous
  // input.
  host = FuzzHost{};
  ResetInterpreter();
  SetScriptHost(&host);
  // This early return leaves the host registered, which works because host is static and outlives
  // the call.
  if (!CompileScript(data, size, names, Script()).ok()) return 0;
  ResetMacroRunState();
  RunPreMacro();
  StartInitMacro();
  // Starts macros 0, 2, 4 and so on; the odd ones are left to the script's own commands.
  for (int m = 0; m < Script().macro_count; ++m)
    if (m % 2 == 0) ActivateMacroReady(std::string_view(Script().macros[m].name));
  for (int f = 0; f < 300; ++f) {
    // Must come before the frame is run, since MouseX and LastTypedChar are worked out from it.
    host.frame = static_cast<uint32_t>(f);
    TickPeriodicCounter();
    RunTimedMacros();
    RunMacroFrame();
    // Actions are ended on frames 0, 3, 6 and so on, so in the frames between a macro can meet one
    // that is still open.
    if (f % 3 == 0) EndAllActions();
    if (f % 97 == 0) StopOutMacros(-1);
  }
  SetScriptHost(nullptr);
  return 0;
}
