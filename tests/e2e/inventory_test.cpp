// The inventory over the demo, end to end: the key taken with the take tool
// (chosen from the tool list), the F1 screen with the key in its grid and
// its name fading in, the key picked up there and used on the door; and the
// crate's colt, which makes the shoot tool possible. Both runs agree; the
// screen is compared with its golden picture.
#include "demo_game.h"

namespace {

using vv::testing::e2e::Capture;
using vv::testing::e2e::DemoGame;

// The option block with BulletOnOff (bytes 8-9) off: the right button opens
// the text list of tools instead of the ring.
constexpr const char* kToolListConfig = "0000010001000100000023002000400000000100010001000000000000000000000000000000";

class DemoInventory : public DemoGame {
 protected:
  void SetUp() override {
    DemoGame::SetUp();
    if (IsSkipped()) return;
    Settings("create --directory '" + dir_.string() + "'");
    Settings(std::string("set Config binary ") + kToolListConfig);
  }
};

TEST_F(DemoInventory, TheKeyGoesThroughTheInventoryScreenOntoTheDoor) {
  const std::string replay =
      "2500 click 345 437 right\n"  // the tool list
      "3000 click 260 384\n"        // "Nehmen"
      "3400 click 355 442\n"        // the key (the take cursor acts 10 left, 8 down)
      "7200 key F1\n"
      "7600 move 110 200\n"         // over the key's cell
      "8000 shot grid.png\n"
      "8200 click 110 200\n"        // picked up
      "8800 key F1\n"               // back in the courtyard with it
      "9200 shot back.png\n"
      "9400 click 300 240\n"        // onto the door
      "15000 close\n";
  const Capture c = RunTwice(replay, {"grid.png", "back.png"});
  EXPECT_EQ(c.outcome.exit_code, 1) << c.outcome.err;
  const std::string& t = c.trace;
  const size_t took = t.find("macro BRANIE-KLUCZ\n");
  ASSERT_NE(took, std::string::npos) << t;
  const size_t held = Find(t, "cursor 5", took);
  ASSERT_NE(held, std::string::npos) << "the key was never picked up on the screen\n" << t;
  const size_t used = t.find("click 300 240 macro KLUCZ-DRZWI\n", held);
  ASSERT_NE(used, std::string::npos) << t;
  EXPECT_NE(Find(t, "var TUER 0 1", used), std::string::npos) << t;
  // The grid with the key in its first cell and "Alter Schlüssel" fading in
  // at y 400; afterwards the courtyard as it was, the key off the floor.
  ExpectGolden(dir_ / "grid.png", "inventory_grid_key.png");
  ExpectGolden(dir_ / "back.png", "inventory_closed_key_held.png");
}

TEST_F(DemoInventory, TheCrateGivesTheColt) {
  const std::string replay =
      "2500 click 200 400 right\n"
      "3000 click 260 411\n"  // "Schlagen"
      "3400 click 197 400\n"  // the crate (the hit cursor acts 7 left, 10 up)
      "9000 close\n";
  const Capture c = RunTwice(replay, {});
  EXPECT_EQ(c.outcome.exit_code, 1) << c.outcome.err;
  const size_t hit = c.trace.find("macro UDERZENIE-SKRZYNIA\n");
  ASSERT_NE(hit, std::string::npos) << c.trace;
  EXPECT_NE(Find(c.trace, "var GUN 0 1", hit), std::string::npos) << c.trace;
}

}  // namespace
