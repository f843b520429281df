// The action ring: where it opens, which button a point is in, and a right
// click, a press and a release in the frame cycle choosing a tool.
#include <gtest/gtest.h>

#include "game/action_ring.h"
#include "game/cursor_state.h"
#include "game/global_assets.h"
#include "gfx/sprites.h"
#include "loop_fixture.h"
#include "platform/keys.h"
#include "script/interpreter.h"
#include "shell/config.h"

namespace vv::game {
namespace {

// The size Start gives the ring picture, so the corner found in the frame cycle can be compared
// with the first row of the table below.
constexpr int kRingW = 206, kRingH = 190;

TEST(RingCorner, TheRingOpensAroundTheMouseAndStaysInTheView) {
  struct Case {
    const char* what;
    int mouse_x, mouse_y, scroll_x;
    int w, h;
    int x, y;
  };
  // The ring's corner starts 102 left of the mouse and 97 above it, then is held between x 10 and
  // 630, shifted by the scroll, and between y 15 and 470. Mouse x 50 gives -52, so 10; with scroll
  // 200, mouse x 300 gives 198, so 210. The last row shows which limit wins when both cannot hold:
  // 630 - 700 is -70, and the left and top limits, 10 and 15, are kept.
  const Case cases[] = {
      {"in the middle", 320, 240, 0, kRingW, kRingH, 218, 143},
      {"near the left edge", 50, 240, 0, kRingW, kRingH, 10, 143},
      {"near the right edge", 620, 240, 0, kRingW, kRingH, 630 - kRingW, 143},
      {"near the top", 320, 20, 0, kRingW, kRingH, 218, 15},
      {"near the bottom", 320, 470, 0, kRingW, kRingH, 218, 470 - kRingH},
      {"scrolled: the view's left edge", 300, 240, 200, kRingW, kRingH, 210, 143},
      {"scrolled: the view's right edge", 830, 240, 200, kRingW, kRingH, 830 - kRingW, 143},
      {"wider and taller than the view", 320, 240, 0, 700, 500, 10, 15},
  };
  for (const Case& c : cases) {
    const RingCorner r = RingCornerFor(c.mouse_x, c.mouse_y, c.scroll_x, c.w, c.h);
    EXPECT_EQ(r.x, c.x) << c.what;
    EXPECT_EQ(r.y, c.y) << c.what;
  }
}

TEST(RingButtons, APointCountsOnlyStrictlyInsideAButtonAndTheGunOnlyWithIt) {
  struct Case {
    const char* what;
    int button, x, y;
    bool gun, inside;
  };
  // The ring's corner at (100, 50); the take button's rectangle is
  // (174, 99)..(216, 133).
  const Case cases[] = {
      {"take, inside", kRingTake, 190, 110, false, true},
      {"take, on its left edge", kRingTake, 174, 110, false, false},
      {"take, on its top edge", kRingTake, 190, 99, false, false},
      {"take, one inside its right edge", kRingTake, 215, 132, false, true},
      {"take, on its right edge", kRingTake, 216, 110, false, false},
      {"pointer, inside", kRingPointer, 165, 140, false, true},
      {"look, inside", kRingLook, 200, 180, false, true},
      {"hit, inside", kRingHit, 240, 160, false, true},
      {"hit, beside it", kRingHit, 200, 160, false, false},
      {"shoot without the gun", kRingShoot, 190, 140, false, false},
      {"shoot with the gun", kRingShoot, 190, 140, true, true},
      {"no such button", kRingButtons, 190, 140, true, false},
  };
  // With the corner fixed at (100, 50), a row's point minus that corner is its place in the ring:
  // the shoot rows test the spot (90, 90).
  for (const Case& c : cases)
    EXPECT_EQ(InsideRingButton(c.button, 100, 50, c.x, c.y, c.gun), c.inside) << c.what;
}

class ActionRing : public testing::LoopTest {
 protected:
  // Begins a scene with the game's cursor on, then swaps in a ring picture of the known size. The
  // frame run at the end leaves the loop turning before a test clicks.
  void Start() {
    testing::RichScene s;
    s.script = "[PRE]\nLET MENU 1\n";
    Begin(s);
    shell::SetConfigWord(shell::kCfgBulletOnOff, 1);
    shell::Window().game_cursor_shown = 1;
    Assets().cursorSet.ring.bytes = testing::Picture16(kRingW, kRingH, 0x4208);
    RunFrames(1);
  }

  // Right click with the mouse at (x, y); the ring opens.
  void OpenAt(int x, int y) {
    // A failed ASSERT_TRUE leaves only this helper, not the test that called it.
    MoveTo(x, y);
    ASSERT_TRUE(Click(2));
    ASSERT_TRUE(Ring().open);
  }

  // The mouse where the click point lies inside `button`, well within it.
  void AimAtButton(int button) {
    // The place is relative to the ring's corner, so the ring must already be open when this is
    // called. Half the width and height are added to reach the button's middle.
    const RingButtonPlace& b = kRingButtonPlaces[size_t(button)];
    AimAt(Ring().x + b.x + b.w / 2, Ring().y + b.y + b.h / 2);
  }

  // The id is turned into an index at each call, so a test reads the object's present state and
  // not an earlier place in the list.
  const gfx::DrawObject& Object(int id) { return gfx::Sprites().objects[gfx::FindDrawObject(id)]; }
  bool ButtonShown(int button) { return gfx::IsDrawObjectShown(Game().ringButtonObjects[size_t(button)]) == 1; }
};

TEST_F(ActionRing, APressShowsTheButtonAndAReleaseInsideChoosesItsTool) {
  Start();
  // Starting from tool 2 makes both later changes visible: the cursor goes to 0 while the ring is
  // open, and tool and cursor go to 4 once a button is chosen.
  Game().selectedTool = Game().cursorMode = 2;
  OpenAt(320, 240);
  EXPECT_EQ(Ring().x, 218);
  EXPECT_EQ(Ring().y, 143);
  EXPECT_EQ(Object(Game().ringObject).x, 218);
  EXPECT_EQ(gfx::IsDrawObjectShown(Game().ringObject), 1);
  EXPECT_EQ(Game().cursorMode, 0) << "the ring shows the plain pointer";

  AimAtButton(kRingTake);
  SetButton(1, true);
  RunFrames(2);
  EXPECT_TRUE(ButtonShown(kRingTake));
  // The take button's own offset in the ring is (74, 49), the same one that puts its rectangle at
  // (174, 99) for a corner at (100, 50). Here that gives (292, 192).
  EXPECT_EQ(Object(Game().ringButtonObjects[kRingTake]).x, 218 + 74);
  EXPECT_EQ(Object(Game().ringButtonObjects[kRingTake]).y, 143 + 49);
  EXPECT_EQ(Game().cursorMode, 0) << "nothing is chosen while the button is held";

  // The release, not the press, makes the choice: one frame later the ring and the button's
  // picture are gone and the tool has changed.
  SetButton(1, false);
  RunFrames(1);
  EXPECT_FALSE(Ring().open);
  EXPECT_EQ(gfx::IsDrawObjectShown(Game().ringObject), 0);
  EXPECT_FALSE(ButtonShown(kRingTake));
  EXPECT_EQ(Game().selectedTool, 4);
  EXPECT_EQ(Game().cursorMode, 4);
  EXPECT_EQ(script::ClickMacroName("DOOR"), "BRANIE-DOOR") << "the verb follows the tool";
}

TEST_F(ActionRing, LeavingAHeldButtonOrEscapeChoosesNothing) {
  Start();
  OpenAt(320, 240);
  AimAtButton(kRingHit);
  SetButton(1, true);
  RunFrames(1);
  EXPECT_TRUE(ButtonShown(kRingHit));
  MoveTo(20, 20);  // dragged off the button, then let go
  RunFrames(1);
  EXPECT_FALSE(ButtonShown(kRingHit));
  // A release away from the held button neither chooses nor closes, so the ring is still there for
  // Escape to close.
  SetButton(1, false);
  RunFrames(1);
  EXPECT_TRUE(Ring().open);
  EXPECT_EQ(Game().selectedTool, 0);

  PressKey(platform::kScanEscape);
  RunFrames(1);
  ReleaseKey(platform::kScanEscape);
  EXPECT_FALSE(Ring().open);
  EXPECT_EQ(gfx::IsDrawObjectShown(Game().ringObject), 0);
  EXPECT_EQ(Game().selectedTool, 0);
}

TEST_F(ActionRing, TheShootButtonAnswersOnlyWithTheGun) {
  Start();
  // The same spot is clicked twice, without the gun and with it, so only the variable can account
  // for the different result.
  for (const int16_t gun : {0, 1}) {
    SCOPED_TRACE(gun);
    SetVar("GUN", gun);
    // Puts the tool back, so that a value of 3 can only come from this pass's click.
    Game().selectedTool = Game().cursorMode = 0;
    OpenAt(320, 240);
    // A spot of the shoot button outside the pointer's.
    AimAt(Ring().x + 100, Ring().y + 90);
    Click(1);
    EXPECT_EQ(Game().selectedTool, gun ? 3 : 0);
    EXPECT_EQ(Ring().open, gun == 0);
    // Without the gun the click leaves the ring open, and the next pass needs it closed before it
    // opens it again.
    Seams().close_action_ring();
  }
}

}  // namespace
}  // namespace vv::game
