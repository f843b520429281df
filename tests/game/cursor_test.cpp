// The game's cursor: the animation's delay and rates by mode, aliveness
// over what a click would act on, the look tool's glass, and the shrink and
// growth of a change of shape at each presented picture.
#include <gtest/gtest.h>

#include <vector>

#include "game/cursor_state.h"
#include "game/game_tick.h"
#include "game/global_assets.h"
#include "game/inventory.h"
#include "gfx/sprites.h"
#include "loop_fixture.h"

namespace vv::game {
namespace {

// An Image8 of `side` x `side` whose pixels inside the radius are set.
std::vector<uint8_t> RoundMask8(int side, int radius) {
  std::vector<uint8_t> b(gfx::kImage8HeaderBytes + size_t(side) * side, 0);
  // Width and height come first, low byte before high byte; the palette begins at byte 4 with two
  // bytes an entry.
  b[0] = uint8_t(side), b[1] = uint8_t(side >> 8), b[2] = uint8_t(side), b[3] = uint8_t(side >> 8);
  b[4 + 2] = 0xFF, b[4 + 3] = 0xFF;  // palette entry 1: white
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      // Distances are doubled so that the centre of an even-sided square stays a whole number.
      // With side 48 and radius 20, x 4 on a middle row gives -39, and 1521 + 1 is within 1600; x
      // 3 gives -41, which is outside.
      const int dx = 2 * x + 1 - side, dy = 2 * y + 1 - side;
      if (dx * dx + dy * dy <= 4 * radius * radius) b[gfx::kImage8HeaderBytes + size_t(y) * side + x] = 2;
    }
  return b;
}

class CursorTest : public testing::LoopTest {
 protected:
  // `script` is added straight after the [PRE] section's line, so lines before its first header
  // still belong to [PRE]. The game's cursor is switched on because DrawGameCursor hides the
  // cursor object without it.
  void Start(const std::string& areas = "", const std::string& script = "") {
    testing::RichScene s;
    s.areas = areas;
    s.script = "[PRE]\nLET MENU 1\n" + script;
    Begin(s);
    shell::Window().game_cursor_shown = 1;
    RunFrames(1);
  }

  const gfx::DrawObject& CursorObject() { return gfx::Sprites().objects[gfx::FindDrawObject(Game().cursorObject)]; }
};

TEST_F(CursorTest, EachModeShowsItsOwnFamilyAndTheRingThePlainPointer) {
  Start();
  GlobalAssets& a = Assets();
  // Each family its own width, so that the picture tells which one it is.
  auto mark = [](auto& family, int width) {
    // All the frames of a family get one width, so the result does not depend on which frame the
    // animation has reached.
    for (Asset& f : family) f.bytes = testing::Picture16(width, 4, 0x1111);
  };
  mark(a.pointerFrames, 10);
  mark(a.hitFrames, 12);
  mark(a.shootFrames, 14);
  mark(a.takeFrames, 16);
  // Indexed by exit family, not by mode: mode 13 shows family 0, 20 wide, while mode 10 shows
  // family 2, 24 wide.
  const int exit_widths[kExitCursorFamilies] = {20, 22, 24, 26, 28, 30, 32, 34};
  for (int e = 0; e < kExitCursorFamilies; ++e) mark(a.exitCursors[size_t(e)], exit_widths[e]);
  a.pointer.bytes = testing::Picture16(8, 4, 0x1111);
  std::vector<uint16_t> item(6 * 4, 0x2222);
  // Mode 5 has no family of frames here; it shows the held item's picture, 6 wide.
  ASSERT_TRUE(Inventory().heldPicture.Set(gfx::Image16{6, 4, item.data()}));
  struct Case {
    int16_t mode;
    int width;
  };
  // Mode 7 stands for a mode without a family of its own and falls to the plain pointer, 8 wide.
  const Case cases[] = {{0, 10},  {2, 12},  {3, 14},  {4, 16},  {5, 6},   {10, 24}, {11, 26},
                        {13, 20}, {14, 28}, {15, 22}, {17, 30}, {20, 32}, {21, 34}, {7, 8}};
  for (const Case& c : cases) {
    Game().cursorMode = c.mode;
    UpdateCursor();
    EXPECT_EQ(Cursor().picture.width, c.width) << "mode " << c.mode;
  }
  // Mode 0 gave width 10 in the table, so width 8 now can only come from the open ring taking
  // precedence over the mode.
  Seams().action_ring_open = [] { return true; };
  Game().cursorMode = 0;
  UpdateCursor();
  EXPECT_EQ(Cursor().picture.width, 8) << "the ring shows WSK.BM";
}

TEST_F(CursorTest, TheAnimationStepsOnlyWhenItsDelayRunsOutAtEachModesRate) {
  Start();
  struct Case {
    const char* what;
    int16_t mode;
    bool idle;
    int start, direction;
    int mouse_dx;  // the mouse's move before each step
    std::vector<int> frames;
  };
  // A repeated number is a step on which the frame stood still, or the frame where an idle cursor
  // rests. Hit, alive, goes 1, 2, 3 and stands at 3 on the fourth step. An idle hit cursor does
  // not turn at once: from 7 it still climbs to 9, then comes down and stays at 4. The idle
  // pointer instead follows the mouse to either end, 0 or 8, and returns to 4 when the mouse
  // rests.
  const Case cases[] = {
      {"pointer, alive: 0 to 8 and back", 0, false, 0, 1, 0, {1, 2, 3, 4, 5, 6, 7, 8, 7, 6}},
      {"pointer, idle, the mouse moving right", 0, true, 4, 1, 5, {5, 6, 7, 8, 8}},
      {"pointer, idle, the mouse moving left", 0, true, 4, 1, -5, {3, 2, 1, 0, 0}},
      {"pointer, idle, the mouse still drifts back", 0, true, 7, 1, 0, {6, 5, 4, 4}},
      {"look, alive: its own frames, every second step", 1, false, 9, 1, 0, {9, 10, 10, 11, 11, 12, 12, 13, 13, 12}},
      {"hit, alive: three steps of four", 2, false, 0, 1, 0, {1, 2, 3, 3, 4, 5, 6, 6, 7, 8, 9, 9, 8}},
      {"hit, idle: runs on to frame 4", 2, true, 7, 1, 0, {8, 9, 8, 8, 7, 6, 5, 5, 4, 4, 4}},
      {"shoot, alive: nine steps of ten", 3, false, 0, 1, 0, {1, 2, 3, 2, 1, 0, 1, 2, 3, 3, 2}},
      {"shoot, idle: runs on to frame 0", 3, true, 2, 1, 0, {3, 2, 1, 0, 0}},
      {"take, idle: runs on to frame 0", 4, true, 8, 1, 0, {9, 8, 7, 7, 6}},
      {"exit arrow: every step, 0 to 14 and back", 11, false, 13, 1, 0, {14, 13, 12}},
      {"held item: no animation", 5, false, 3, 1, 0, {3, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CursorState& cursor = Cursor();
    Game().cursorMode = c.mode;
    // Set equal to the mode, so that the step sees no change of mode and goes on from the frame
    // given by the case.
    cursor.animatedMode = c.mode;
    cursor.idle = c.idle;
    cursor.frame = c.start;
    cursor.direction = c.direction;
    // The skipped steps are expected at fixed places in each list, so the count must start from
    // the same value in every case.
    cursor.cursorTicks = 0;
    MoveTo(300, 200);
    // The first step then measures only the case's own move, not the jump to the starting point.
    cursor.lastPointerX = shell::Window().pointer_x;
    std::vector<int> seen;
    for (size_t i = 0; i < c.frames.size(); ++i) {
      // The target moves on by mouse_dx each time, so every step sees the same distance: 305, 310,
      // 315 for a move of 5.
      MoveTo(300 + c.mouse_dx * int(i + 1), 200);
      Ticks().cursorDelay = 1;  // not expired yet: nothing moves
      AnimateCursor();
      // Compares with the frame after the previous step, or with the start before the first one.
      ASSERT_EQ(cursor.frame, i == 0 ? c.start : seen.back());
      Ticks().cursorDelay = 0;
      AnimateCursor();
      // The delay is loaded again even when the rate makes the frame stand still.
      EXPECT_EQ(Ticks().cursorDelay, kCursorDelayTicks);
      seen.push_back(cursor.frame);
    }
    EXPECT_EQ(seen, c.frames);
  }
}

TEST_F(CursorTest, DuringALineTheRingOrWithoutControlThePointerFollowsTheMouse) {
  Start();
  // 0 is a spoken line, 1 the open ring and 2 lost control; in each pass the other two conditions
  // are off.
  for (const int why : {0, 1, 2}) {
    SCOPED_TRACE(why);
    if (why == 0) Seams().talk_shown = [] { return TalkShown{false, false, true, true}; };  // a spoken line
    else Seams().talk_shown = [] { return TalkShown{}; };
    // Both branches set the seam, since an answer left from the previous pass would mix two
    // reasons.
    if (why == 1) Seams().action_ring_open = [] { return true; };
    else Seams().action_ring_open = [] { return false; };
    Game().playerControl = why != 2;
    // The hit cursor is alive here and would normally run by itself; following the mouse must
    // override that for the frame to go from 4 to 3.
    Game().cursorMode = 2;
    Cursor().animatedMode = 2;
    Cursor().idle = false;
    Cursor().frame = 4;
    MoveTo(300, 200);
    Cursor().lastPointerX = 300;
    MoveTo(290, 200);  // left: towards the first frame
    Ticks().cursorDelay = 0;
    AnimateCursor();
    EXPECT_EQ(Cursor().frame, 3);
  }
}

TEST_F(CursorTest, TheCursorIsAliveOnlyWhereAClickWouldStartAMacro) {
  // Taken as three points each, DOOR's two shapes cover the square (100, 100) to (200, 200), and
  // QUIET's cover (300, 100) to (400, 200).
  const std::string areas = "2\n[DOOR] 2 100 100 100 200 200 200 100 100 200 100 200 200\n"
                            "[QUIET] 2 300 100 300 200 400 200 300 100 400 100 400 200\n";
  // The macros left out matter as much as those given: there is no PATRZENIE-DOOR and no
  // KLUCZ-QUIET. POKAZANIE-QUIET does exist, so the pointer is idle over QUIET only because the
  // area is ignored.
  Start(areas, "IGNOREAREA 0 QUIET\n[POKAZANIE-DOOR]\nLET DONE 1\n[POKAZANIE-QUIET]\nLET DONE 2\n"
               "[PATRZENIE-QUIET]\nLET DONE 3\n[KLUCZ-DOOR]\nLET DONE 4\n");
  struct Case {
    const char* what;
    int16_t mode;
    bool item;
    int x, y;
    bool alive;
  };
  const Case cases[] = {
      {"pointer over the door", 0, false, 150, 150, true},
      {"look over the door: no such macro", 1, false, 150, 150, false},
      {"pointer over an ignored area", 0, false, 350, 150, false},
      {"look over the ignored area: only the pointer passes over it", 1, false, 350, 150, true},
      {"pointer over nothing", 0, false, 500, 150, false},
      {"an exit arrow is never alive", 11, false, 150, 150, false},
      {"the held key over the door", 5, true, 150, 150, true},
      {"the held key over the ignored area", 5, true, 350, 150, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Game().cursorMode = Game().selectedTool = c.mode;
    // The macro is looked up by the verb as well as the area, so the verb has to follow the case's
    // mode.
    SetVerbOfTool(c.mode == 1 ? 1 : 0);
    script::Interp().item_held = c.item;
    // The held item's name takes the verb's place, as in KLUCZ-DOOR. It is emptied for the other
    // cases, so no name stays from an earlier one.
    std::snprintf(script::Interp().held_item_name, sizeof script::Interp().held_item_name, "%s", c.item ? "KLUCZ" : "");
    // During a change of shape the cursor is kept idle, which would hide the result wanted here.
    Cursor().drawnMode = c.mode;  // no change of shape
    Cursor().morphing = false;
    // The click point is set directly, so the case's coordinates apply without the offset that
    // UpdateCursorPoint takes from the mouse.
    Loop().cursorPointX = static_cast<int16_t>(c.x);
    Loop().cursorPointY = static_cast<int16_t>(c.y);
    DrawGameCursor();
    EXPECT_EQ(!Cursor().idle, c.alive);
  }
}

TEST_F(CursorTest, TheLookToolShowsTheSceneUnderTheMouseTwiceAsLargeInsideItsMaskAndFrame) {
  Start();
  constexpr int kSide = 48, kRadius = 20;
  constexpr uint16_t kRim = 0xF800;
  GlobalAssets& a = Assets();
  // The pixels left at 0 are transparent, so the frame hides nothing of the scene below its top
  // row.
  std::vector<uint8_t> rim = testing::Picture16(kSide, kSide, 0);
  for (int i = 0; i < kSide; ++i)  // only its top row
    rim[4 + 2 * size_t(i)] = uint8_t(kRim), rim[5 + 2 * size_t(i)] = uint8_t(kRim >> 8);
  a.lookFrames[11].bytes = rim;
  a.lensMasks[11].bytes = RoundMask8(kSide, kRadius);
  const gfx::Image16& bg = gfx::Sprites().capture_background;
  ASSERT_FALSE(bg.Empty());
  // Neighbouring pixels differ, so a shift by one would be noticed, and the lowest bit keeps every
  // value away from 0, which the glass uses for transparent.
  auto scene_at = [&](int x, int y) { return uint16_t((x * 7 + y * 13) | 1); };
  for (int y = 0; y < bg.height; ++y)
    for (int x = 0; x < bg.width; ++x) bg.pixels[size_t(y) * bg.width + x] = scene_at(x, y);

  const int mx = 200, my = 150;
  const gfx::Image16 glass = BuildLens(11, mx, my);
  ASSERT_EQ(glass.width, kSide);
  ASSERT_EQ(glass.height, kSide);
  auto at = [&](int i, int j) { return glass.pixels[size_t(j) * kSide + i]; };
  // A glass of 48 shows 24 scene pixels each way, starting 12 left of and above the mouse. Column
  // 24 is therefore scene x 188 + 12 = 200, the mouse itself, and column 10 is 188 + 5 = 193.
  EXPECT_EQ(at(24, 24), scene_at(mx - 12 + 12, my - 12 + 12)) << "the middle shows the scene under the mouse";
  EXPECT_EQ(at(10, 30), scene_at(mx - 12 + 5, my - 12 + 15));
  EXPECT_EQ(at(11, 31), scene_at(mx - 12 + 5, my - 12 + 15)) << "each scene pixel covers two by two";
  EXPECT_EQ(at(1, 40), 0) << "outside the mask the glass is transparent";
  // This pixel lies outside the mask's circle, so the frame is drawn whatever the mask says.
  EXPECT_EQ(at(24, 0), kRim) << "the frame lies over it";

  // At the surface's corner the part beyond it is dark, never read.
  const gfx::Image16 corner = BuildLens(11, 2, 2);
  // Column 6 would be scene x 2 - 12 + 3 = -7, beyond the surface, but it is inside the mask, so
  // it gets the dark filling and not transparency.
  EXPECT_EQ(corner.pixels[size_t(24) * kSide + 6], 0x0821);
  EXPECT_EQ(corner.pixels[size_t(24) * kSide + 24], scene_at(2, 2));
  // A frame larger than the glass is cut to it, centred.
  a.lookFrames[11].bytes = testing::Picture16(kSide + 12, kSide + 12, kRim);
  EXPECT_EQ(BuildLens(11, mx, my).pixels[0], kRim);
  // A mask larger than the glass can be is cut to it.
  a.lensMasks[11].bytes = RoundMask8(90, 40);
  EXPECT_EQ(BuildLens(11, mx, my).width, kLensMaxSide);
}

TEST_F(CursorTest, AChangeOfShapeShrinksToAQuarterAndGrowsBackInStepsOfEightHundredths) {
  Start();
  GlobalAssets& a = Assets();
  // Both pictures have the same size and differ in colour: the width then tells the scale and the
  // colour tells which picture is shown.
  for (Asset& f : a.pointerFrames) f.bytes = testing::Picture16(40, 40, 0x07E0);
  for (Asset& f : a.exitCursors[kExitRight]) f.bytes = testing::Picture16(40, 40, 0x001F);
  Game().cursorMode = 0;
  MoveTo(300, 200);
  UpdateCursor();
  DrawGameCursor();
  ASSERT_EQ(CursorObject().image16.width, 40);
  EXPECT_EQ(CursorObject().x, 280) << "centred on the mouse";

  Game().cursorMode = 11;
  UpdateCursor();
  // The scale drops by 8 a draw until it is at 25 or less. 28 is still above that, so the turn
  // comes at 20, the tenth draw, and the growth ends at exactly 100 on the twentieth.
  const std::vector<int> scales = {92, 84, 76, 68, 60, 52, 44, 36, 28, 20, 28, 36, 44, 52, 60, 68, 76, 84, 92, 100};
  std::vector<int> seen;
  for (size_t i = 0; i < scales.size(); ++i) {
    DrawGameCursor();
    seen.push_back(Cursor().morphScale);
    const gfx::Image16& shown = CursorObject().image16;
    // The division drops the fraction: 40 at 92 percent is 36, and at 20 percent it is 8.
    EXPECT_EQ(shown.width, 40 * scales[i] / 100) << i;
    // The new picture from the turn at a quarter or less on.
    EXPECT_EQ(shown.pixels[0], i < 9 ? 0x07E0 : 0x001F) << "the old picture shrinks, the new one grows: " << i;
    EXPECT_TRUE(Cursor().idle);
    EXPECT_EQ(CursorMorphing(), i + 1 < scales.size());
    if (i == 5) {  // the click point waits for the end of the change
      const int16_t before = Loop().cursorPointX;
      MoveTo(100, 100);
      UpdateCursorPoint();
      EXPECT_EQ(Loop().cursorPointX, before);
      MoveTo(300, 200);
    }
  }
  EXPECT_EQ(seen, scales);
  // One more draw in the same mode starts no new change.
  DrawGameCursor();
  EXPECT_EQ(Cursor().morphScale, 100);
  EXPECT_FALSE(CursorMorphing());
}

TEST_F(CursorTest, AButtonPressedDuringAChangeOfShapeActsWhereTheMouseIs) {
  Start();
  Game().cursorMode = 0;
  MoveTo(300, 200);
  UpdateCursorPoint();
  UpdateCursor();
  DrawGameCursor();
  Game().cursorMode = 11;
  // The first draw notices that mode 11 is not the mode last drawn and starts the change; three
  // draws leave it at 76, far from its end.
  for (int i = 0; i < 3; ++i) DrawGameCursor();
  ASSERT_TRUE(CursorMorphing());
  MoveTo(120, 80);
  UpdateCursorPoint();
  UpdateCursor();
  // The click point lies 9 left of the mouse and 12 above it, and still belongs to the old
  // position, 300.
  EXPECT_EQ(Loop().cursorPointX, 300 - 9) << "hovering, the point waits";
  // A press cannot wait for the change to finish, or it would act at the old place. The change is
  // dropped and the point moves to (111, 68).
  SetButton(1, true);
  UpdateCursorPoint();
  UpdateCursor();
  EXPECT_FALSE(CursorMorphing());
  EXPECT_EQ(Loop().cursorPointX, 120 - 9);
  EXPECT_EQ(Loop().cursorPointY, 80 - 12);
  SetButton(1, false);
}

TEST_F(CursorTest, ANewSessionsCursorHoldsNoPictureOfTheLastOne) {
  Start();
  Game().cursorMode = 0;
  UpdateCursor();
  DrawGameCursor();
  // The old session must really hold a picture, or finding none after the restart would prove
  // nothing.
  ASSERT_FALSE(Cursor().picture.Empty());
  EndGameSession();
  BeginGameSession();  // the assets are loaded anew: the old pictures are gone
  EXPECT_TRUE(Cursor().picture.Empty());
  EXPECT_TRUE(Cursor().drawn.Empty());
  // -1 is none of the modes used here, so nothing counts as drawn yet.
  EXPECT_EQ(Cursor().drawnMode, -1);
}

TEST_F(CursorTest, ALostGameCursorOrLostControlHidesIt) {
  Start();
  Game().cursorMode = 0;
  UpdateCursor();
  DrawGameCursor();
  EXPECT_EQ(gfx::IsDrawObjectShown(Game().cursorObject), 1);
  // Hiding depends on the flag at each draw: setting it back shows the same object again without
  // another UpdateCursor.
  shell::Window().game_cursor_shown = 0;
  DrawGameCursor();
  EXPECT_EQ(gfx::IsDrawObjectShown(Game().cursorObject), 0);
  shell::Window().game_cursor_shown = 1;
  DrawGameCursor();
  EXPECT_EQ(gfx::IsDrawObjectShown(Game().cursorObject), 1);
  Game().playerControl = false;
  DrawGameCursor();
  EXPECT_EQ(gfx::IsDrawObjectShown(Game().cursorObject), 0);
  EXPECT_EQ(Cursor().drawnMode, 0) << "hidden, no change of shape is started";
}

}  // namespace
}  // namespace vv::game
