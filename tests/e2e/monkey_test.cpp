// The soak's random player: a seed names one replay, and the game plays it
// the same way every time, so a seed that failed in a soak can be run again
// and looked at.
#include "e2e/demo_game.h"

namespace vv::testing::e2e {
namespace {

std::string Monkey(const std::string& args) {
  const auto r = vv::testing::RunCommand("'" + std::string(VV_BINARY_DIR) + "/bin/vvtool' monkey " + args);
  EXPECT_EQ(r.status, 0) << args;
  return r.out;
}

TEST_F(DemoGame, ASeedNamesOneRandomReplayAndOneRun) {
  const std::string replay = Monkey("--seed 4 --frames 3000");
  EXPECT_EQ(Monkey("--seed 4 --frames 3000"), replay);
  EXPECT_NE(Monkey("--seed 5 --frames 3000"), replay);
  EXPECT_NE(replay.find("13000 click 320 305\n"), std::string::npos) << "Start in the main menu";

  const Capture c = RunTwice(replay, {});
  EXPECT_EQ(c.outcome.exit_code, 1) << c.outcome.err;
  EXPECT_EQ(c.outcome.out, "OK. Bye!\n");
  EXPECT_NE(Find(c.trace, "scene SC034.CCG"), std::string::npos) << c.trace;
}

}  // namespace
}  // namespace vv::testing::e2e
