// The cursor and the action ring over the demo's courtyard, end to end: the
// pointer shrinks into the exit arrow over the left exit, a right click
// opens the ring, the look button shows pressed and is chosen on release,
// and the look tool magnifies the door under it. Pictures compared with
// golden ones, the trace read, both runs agreeing.
#include "demo_game.h"

namespace {

using vv::testing::e2e::Capture;
using vv::testing::e2e::DemoGame;

// The option block at its defaults: "BulletOnOff" on, so the right button
// opens the ring rather than the text list.
constexpr const char* kOptionsWithRing = "0000010001000100010023002000400000000100010001000000000000000000000000000000";

TEST_F(DemoGame, TheRightButtonOpensTheRingWhoseLookToolMagnifiesTheDoor) {
  Settings("create --directory '" + dir_.string() + "'");
  Settings(std::string("set Config binary ") + kOptionsWithRing);
  const std::string replay =
      "300 move 200 250\n"
      "600 move 20 400\n"  // the left exit: the pointer shrinks, the arrow grows
      "700 shot morph.png\n"
      "1200 shot arrow.png\n"
      "1400 move 300 250\n"
      "1700 click 300 250 right\n"  // the ring around the mouse, its corner at (198, 153)
      "2000 shot ring.png\n"
      "2200 down left 307 289\n"  // the click point (298, 277) in the look button
      "2300 shot pressed.png\n"
      "2400 up left 307 289\n"
      "2600 move 300 240\n"  // the door, which the look tool has a macro for
      "3100 shot lens.png\n";
  const std::vector<std::string> shots = {"morph.png", "arrow.png", "ring.png", "pressed.png", "lens.png"};
  const Capture c = RunTwice(replay, shots);
  EXPECT_EQ(c.outcome.exit_code, 1) << c.outcome.err;
  const size_t arrow = Find(c.trace, "cursor 10");
  ASSERT_NE(arrow, std::string::npos) << c.trace;
  const size_t back = Find(c.trace, "cursor 0", arrow);
  ASSERT_NE(back, std::string::npos) << c.trace;
  EXPECT_NE(Find(c.trace, "cursor 1", back), std::string::npos) << "the look tool is chosen\n" << c.trace;
  EXPECT_EQ(c.trace.find(" click "), std::string::npos) << "the ring's buttons take the clicks\n" << c.trace;
  ExpectGolden(dir_ / "morph.png", "sc034_cursor_morph.png");
  ExpectGolden(dir_ / "arrow.png", "sc034_cursor_exit_arrow.png");
  ExpectGolden(dir_ / "ring.png", "sc034_ring_open.png");
  ExpectGolden(dir_ / "pressed.png", "sc034_ring_look_pressed.png");
  ExpectGolden(dir_ / "lens.png", "sc034_look_lens.png");
}

}  // namespace
