// Commands rendered back from their records read like their source.
#include "script/disassembly.h"
#include "script_fixture.h"

namespace vv::script::testing {
namespace {

// Each case compiles a one-command macro through the fixture and compares the text that
// DescribeCommand gives for the first record with the expected line.
class DisassemblyTest : public ScriptTest {};

TEST_F(DisassemblyTest, ReadsLikeTheSource) {
  // The number behind an arrow is the index the fixture's tables hold, as in BELL->2. Text 101 is
  // shown as #1 and variable Y as *#1, both by index.
  const struct {
    const char* source;
    const char* shown;
  } cases[] = {
      {"WALKTO VASK 10 *Y -", "WALKTO VASK->102 10 *#1 -"},
      {"TALK LEFT 101 7 -", "TALK LEFT->-10 #1 1 -"},
      {"ANIMA FLAG 0 5 2 +", "ANIMA FLAG->1 0 5 2 +"},
      {"ANIMA FLAG 0 5 3 4 +", "ANIMA FLAG->1 0 5 3 4 +"},
      {"WALKEFFECT VASK 1 BELL", "WALKEFFECT VASK->102 1 BELL->2"},
      {"IF X 1", "IF X->0 1 depth=0"},
      {"SHOWFACE HERO L*", "SHOWFACE HERO->1 L*"},
      {"MUSIC TR2-A 1 0", "MUSIC TR2-22.PMS 1 0"},
      {"HIDETALK", "HIDETALK"},
      {"SETPERSONDATA GUARD 4 0.5 300 12", "SETPERSONDATA GUARD->0 4 0.5 300 12"},
  };
  for (const auto& c : cases) {
    Compile(std::string("[A] ") + c.source);
    EXPECT_EQ(DescribeCommand(Script().commands[0]), c.shown) << c.source;
  }
}

}  // namespace
}  // namespace vv::script::testing
