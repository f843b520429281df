// What the cursor finds and what a click does in the frame cycle: areas
// under the switches scripts set, sprites topmost first through their
// transparent pixels, the floor, held items with their fall-backs, the
// exit arrows and the scroll zones, and the out macros a click stops.
#include <gtest/gtest.h>

#include "game/inventory.h"
#include "game/loop_seams.h"
#include "loop_fixture.h"
#include "script/interpreter.h"
#include "world/world.h"
#include "world/world_state.h"

namespace vv::game {
namespace {

// An area of two triangles over the rectangle (x0, y0)-(x1, y1).
std::string RectArea(const std::string& name, int x0, int y0, int x1, int y1) {
  const auto n = [](int v) { return std::to_string(v) + " "; };
  // The leading 2 is the number of triangles. Both have (x0, y0) and (x1, y1) as corners; the
  // first adds (x0, y1), the second (x1, y0), so they share that diagonal and together fill the
  // rectangle.
  return "[" + name + "] 2 " + n(x0) + n(y0) + n(x0) + n(y1) + n(x1) + n(y1) + n(x0) + n(y0) + n(x1) + n(y0) + n(x1) +
         n(y1) + "\n";
}

// Where the floor clicks sent the hero; the walk itself goes on as the game's
// does (it has its own tests).
struct WalkRecord {
  int walks = 0;
  int x = 0, y = 0;
};
// Global because RecordWalk is installed as a plain function and has no fixture object to write
// into.
WalkRecord g_walks;

void RecordWalk(int x, int y) {
  ++g_walks.walks;
  g_walks.x = x;
  g_walks.y = y;
  world::ClickWalkTo(x, y);
}

class Clicks : public testing::LoopTest {
 protected:
  // Tests call this in place of the base Begin. The record is cleared after the scene has begun,
  // so walks count from here, and a test that begins several sessions in a loop starts each at
  // zero.
  void Begin(const testing::RichScene& s) {
    testing::LoopTest::Begin(s);
    g_walks = {};
    Seams().hero_walk_to = &RecordWalk;
  }

  static testing::RichScene Courtyard() {
    testing::RichScene s;
    // The 7 must match the number of areas that follow. DOOR stands twice under one name, at two
    // places. LEWO and WALKAREA overlap for x 0 to 40 and y 330 to 475, so a point such as (20,
    // 400) is in an exit and on the floor.
    s.areas = "7\n" + RectArea("DOOR", 400, 100, 500, 200) + RectArea("LEWO", 0, 300, 40, 479) +
              RectArea("OFF", 200, 100, 260, 160) + RectArea("TOOLS", 270, 100, 330, 160) +
              RectArea("QUIET", 340, 100, 390, 160) + RectArea("WALKAREA", 0, 330, 639, 475) +
              RectArea("DOOR", 600, 10, 630, 40);
    // RING lies exactly over LOW: its pixel (1, 1) is opaque, while (10, 10) is transparent and
    // lets a click through. The elements stand inside WALKAREA, so a click that missed them would
    // show up as a walk.
    s.elements = {{"LOW", 16, 200, 350, testing::Picture16(20, 20, 0x07E0)},
                  {"RING", 16, 200, 350, testing::FramePicture(20, 20, 10)},
                  {"BOX", 16, 100, 350, testing::Picture16(20, 20, 0xFFFF)},
                  {"LAMP", 8, 500, 350, scene::testing::Packed8(10, 10)}};
    // Each macro leaves its own number in DONE, so the value tells which one ran, and 0 means none
    // did. POKAZANIE goes with tool 0, PATRZENIE with tool 1, and an item's macro begins with the
    // item's name.
    s.script =
        "[PRE]\nLET MENU 1\nSETSPECAREA 0 OFF 0\nSETAREA 0 TOOLS 0\nIGNOREAREA 0 QUIET\n"
        "[POKAZANIE-DOOR]\nLET DONE 1\n[PATRZENIE-DOOR]\nLET DONE 2\n[KLUCZ-DOOR]\nLET DONE 3\n"
        "[PIERDOLA-BOX]\nLET DONE 4\n[POKAZANIE-RING]\nLET DONE 5\n[POKAZANIE-LOW]\nLET DONE 6\n"
        "[PATRZENIE-TOOLS]\nLET DONE 7\n[POKAZANIE-QUIET]\nLET DONE 8\n[POKAZANIE-OFF]\nLET DONE 9\n"
        "[POKAZANIE-LAMP]\nLET DONE 10\n[POKAZANIE-TOOLS]\nLET DONE 11\n[POKAZANIE-BOX]\nLET DONE 12\n";
    return s;
  }

  // Puts the item straight into the hand without taking it from the inventory, so finding it there
  // later proves that the click put it back. Cursor mode 5 belongs to a held item.
  void HoldItem(const char* name) {
    InventoryState& inv = Inventory();
    inv.heldItem = true;
    inv.heldItemName.Set(name);
    Game().cursorMode = 5;
  }

  // The tool is kept in three places, which must agree: the game's choice, the cursor's mode and
  // the interpreter's copy, which the script side reads.
  void UseTool(int16_t tool) {
    Game().selectedTool = tool;
    Game().cursorMode = tool;
    script::Interp().selected_tool = tool;
  }
};

TEST_F(Clicks, AClickStartsTheTargetsMacroOrWalksOrDoesNothing) {
  struct Case {
    const char* what;
    int x, y;
    int16_t tool;       // -1: an item is held
    int16_t done;       // the macro's mark
    int walks;
    int replies;
    bool item_back;     // the held item went back into the inventory
  };
  const Case cases[] = {
      {"an area with the pointer", 450, 150, 0, 1, 0, 0, false},
      {"the same area with the look tool", 450, 150, 1, 2, 0, 0, false},
      {"the second area of the same name", 610, 20, 0, 1, 0, 0, false},
      {"an item on an area with its macro", 450, 150, -1, 3, 0, 0, false},
      {"an item on an element without one: the no-reaction macro", 105, 355, -1, 4, 0, 0, true},
      {"an item where neither exists: the default reply", 505, 355, -1, 0, 0, 1, true},
      {"an element's opaque pixel", 201, 351, 0, 5, 0, 0, false},
      {"through a transparent pixel to the element below", 210, 360, 0, 6, 0, 0, false},
      {"an 8-bit element", 505, 355, 0, 10, 0, 0, false},
      {"an area switched off: not even hover finds it", 230, 130, 0, 0, 0, 0, false},
      {"an area with SETAREA 0 and the pointer", 300, 130, 0, 0, 0, 0, false},
      {"an area with SETAREA 0 and the look tool", 300, 130, 1, 7, 0, 0, false},
      {"an area IGNOREAREA marked still takes clicks", 360, 130, 0, 8, 0, 0, false},
      {"the floor with the pointer", 300, 400, 0, 0, 1, 0, false},
      {"the floor with the look tool", 300, 400, 1, 0, 0, 0, false},
      {"the floor with an item", 300, 400, -1, 0, 0, 0, true},
      {"outside the walk area", 300, 250, 0, 0, 0, 0, false},
  };
  // Each row gets a fresh session, because DONE, the reply count and the inventory would otherwise
  // carry over from the row before.
  for (const Case& c : cases) {
    ResetAll();
    Begin(Courtyard());
    RunFrames(2);
    if (c.tool < 0) HoldItem("KLUCZ");
    else UseTool(c.tool);
    AimAt(c.x, c.y);
    ASSERT_TRUE(Click()) << c.what;
    EXPECT_EQ(Var("DONE"), c.done) << c.what;
    EXPECT_EQ(g_walks.walks, c.walks) << c.what;
    EXPECT_EQ(world::World().insertions.log.default_replies, c.replies) << c.what;
    // Rows with a tool skip this: with nothing in the hand, !heldItem is true and would look like
    // an item handed back. With an item the two checks go together: it is either still held or in
    // the inventory.
    if (c.tool < 0) {
      EXPECT_EQ(!Inventory().heldItem, c.item_back) << c.what;
      EXPECT_EQ(HasItem("KLUCZ"), c.item_back) << c.what;
    }
    EndGameSession();
  }
}

// The pointer stays on DOOR for all three clicks, so the different results come from the blocking
// macro and the busy hero alone. The third click shows that the spot does answer once both are out
// of the way.
TEST_F(Clicks, NoClickReachesTheSceneWhileABlockingMacroRunsOrTheHeroTurns) {
  testing::RichScene s = Courtyard();
  s.script += "[INIT]\nDONOTHING 5\n";
  Begin(s);
  AimAt(450, 150);
  ASSERT_TRUE(Click());
  EXPECT_EQ(Var("DONE"), 0);
  EXPECT_FALSE(Game().playerControl);
  RunFrames(10);
  EXPECT_TRUE(Game().playerControl);
  Seams().hero_busy = [] { return true; };
  ASSERT_TRUE(Click());
  EXPECT_EQ(Var("DONE"), 0);
  Seams().hero_busy = [] { return false; };
  ASSERT_TRUE(Click());
  EXPECT_EQ(Var("DONE"), 1);
}

TEST_F(Clicks, AWalkOrAMacroStopsTheOutMacrosAndStartsTheirDestructors) {
  testing::RichScene s = Courtyard();
  // OUTMACRO lets the player keep control while AWAY waits, and the wait of 1000 is far longer
  // than the test. STEPS can therefore become 5 only through [~AWAY], started because the click
  // stopped the macro.
  s.script += "[INIT]\nACTIVEMACRO AWAY\n[AWAY]\nOUTMACRO\nDONOTHING 1000\n[~AWAY]\nLET STEPS 5\n";
  Begin(s);
  RunFrames(3);
  EXPECT_TRUE(Game().playerControl);
  AimAt(300, 400);
  ASSERT_TRUE(Click());
  EXPECT_EQ(g_walks.walks, 1);
  EXPECT_EQ(Var("STEPS"), 5);
}

TEST_F(Clicks, TheHeroIsFoundByTheCharactersTableAndOpensTheInventoryWhenAsked) {
  testing::RichScene s = Courtyard();
  s.script += "[POKAZANIE-VASK]\nLET DONE 20\n";
  Begin(s);
  // The object's number is static because the character lambda below captures nothing and still
  // has to read it.
  static int hero_object;
  static std::vector<uint8_t> hero_picture = testing::Picture16(10, 30, 0x1234);
  gfx::Image16 view;
  ASSERT_TRUE(gfx::ViewImage16(hero_picture, "HERO", &view, nullptr));
  hero_object = gfx::CreateDrawObject(view, 500, 0, 0, 1016, 480, 0);
  gfx::PlaceDrawObject(hero_object, 600, 380, view);
  // Fills at most max entries and returns how many it filled. The hero covers (600, 380) to (610,
  // 410), so the click at (605, 390) hits him although WALKAREA lies there too.
  Seams().character_targets = [](CharacterTarget* out, int max) {
    if (max < 1) return 0;
    out[0].drawObject = hero_object;
    out[0].SetName("VASK");
    return 1;
  };
  RunFrames(2);
  AimAt(605, 390);
  ASSERT_TRUE(Click());
  EXPECT_EQ(Var("DONE"), 20);
  RunFrames(2);  // the macro ends; control comes back
  // With this set, the same click on the hero opens the inventory screen.
  Game().vaskIsMenu = true;
  CountDialogs();
  ASSERT_TRUE(Click());
  EXPECT_EQ(testing::Dialogs().inventoryScreens, 1);
}

TEST_F(Clicks, TheItemBarSeesAClickWithAnItemFirst) {
  Begin(Courtyard());
  RunFrames(2);
  HoldItem("KLUCZ");
  // By returning true the item bar takes the click for itself. Otherwise KLUCZ on DOOR would have
  // set DONE to 3.
  Seams().held_item_click = [] { return true; };
  AimAt(450, 150);
  ASSERT_TRUE(Click());
  EXPECT_EQ(Var("DONE"), 0);
  EXPECT_TRUE(Inventory().heldItem);
}

TEST_F(Clicks, TheCursorShowsExitsAndScrollZones) {
  struct Case {
    const char* what;
    int screen_x, screen_y;
    int16_t scroll;
    int16_t tool;  // -1: an item is held
    int16_t mode;
  };
  // Positions are on the screen, and the scroll is added to reach the scene: 220 + 200 = 420 lies
  // in LEWO's 400 to 440. The scene is 1016 wide and the view 640, so 376 is the right end, where
  // the right zone goes away. A zone overrides the look tool, an exit does not.
  const Case cases[] = {
      {"an exit area with the pointer", 220, 420, 200, 0, 10},
      {"the same area with the look tool", 220, 420, 200, 1, 1},
      {"no area", 300, 250, 200, 0, 0},
      {"an exit area under an item", 220, 420, 200, -1, 5},
      {"the left scroll zone", 10, 200, 200, 0, 20},
      {"the left scroll zone with the look tool", 10, 200, 200, 1, 20},
      {"the left zone at the left end", 10, 200, 0, 0, 0},
      {"the right scroll zone", 630, 200, 200, 0, 21},
      {"the right zone at the right end", 630, 200, 376, 0, 0},
      {"no zones with an item", 630, 200, 200, -1, 5},
  };
  testing::RichScene s = Courtyard();
  s.width = 1016;
  s.walk = "2  0 330 0 475 1015 475  0 330 1015 330 1015 475";
  s.areas = "1\n" + RectArea("LEWO", 400, 300, 440, 479);
  s.script = "[PRE]\nLET MENU 1\n";
  for (const Case& c : cases) {
    ResetAll();
    Begin(s);
    // The first frame runs with the pointer in the middle, clear of both scroll zones, before the
    // row's scroll and tool are set.
    MoveTo(320, 240);
    RunFrames(1);
    SetScrollX(c.scroll);
    if (c.tool < 0) HoldItem("KLUCZ");
    else UseTool(c.tool);
    MoveTo(c.screen_x, c.screen_y);
    RunFrames(2);
    EXPECT_EQ(Game().cursorMode, c.mode) << c.what;
    EndGameSession();
  }
}

TEST_F(Clicks, LeavingAScrollZoneGivesTheToolBackAndAClickThereScrollsAndWalks) {
  testing::RichScene s = Courtyard();
  s.width = 1016;
  s.initialScroll = 376;
  s.walk = "2  0 330 0 475 1015 475  0 330 1015 330 1015 475";
  // L and RIGHT name the points the hero walks to when the view is scrolled to that side. The
  // limit 101 is rounded down to 100.
  s.script += "[INIT]\nSETPOSSCROLL L 500 400\nSETPOSSCROLL RIGHT 300 400\nSETSCROLLX1 101\n";
  Begin(s);
  RunFrames(5);
  EXPECT_EQ(Game().scrollX, 376);
  EXPECT_EQ(Game().minScrollX, 100);
  MoveTo(320, 240);
  RunFrames(1);
  UseTool(1);
  // Entering the zone changes the cursor to 20 but must not lose the chosen tool, which comes back
  // once the pointer leaves.
  MoveTo(10, 200);
  RunFrames(1);
  EXPECT_EQ(Game().cursorMode, 20);
  MoveTo(300, 200);
  RunFrames(1);
  EXPECT_EQ(Game().cursorMode, 1);

  // The hero stands right of the right point: he walks to the left one.
  Seams().place_hero(800.0f, 400.0f);
  MoveTo(10, 200);
  ASSERT_TRUE(Click());
  EXPECT_EQ(g_walks.walks, 1);
  EXPECT_EQ(g_walks.x, 500);
  EXPECT_EQ(Game().scrollRequest, -1);
  // The view has 376 - 100 = 276 pixels to go and must stop at the script's limit, not at 0. The
  // pointer still rests at x 10.
  RunFrames(200);
  EXPECT_EQ(Game().scrollX, 100);
  EXPECT_EQ(Game().cursorMode, 1) << "the zone is gone at the left end";
}

TEST_F(Clicks, AClickOnTheSceneIsTraced) {
  SessionOptions options;
  options.tracePath = "trace.txt";
  // The options are set before the session begins, so that it starts with the trace on.
  SetSessionOptions(options);
  Begin(Courtyard());
  RunFrames(1);
  AimAt(450, 150);
  ASSERT_TRUE(Click());
  // Lets the door's macro end first; while it blocks, the click on the floor would not reach the
  // scene.
  RunFrames(2);
  AimAt(300, 400);
  ASSERT_TRUE(Click());
  // This point is in LEWO, so the hovering cursor turns into exit arrow 10 without a click.
  AimAt(20, 400);
  RunFrames(1);
  // The trace is closed before it is read, so that what was written is in the file.
  CloseTrace();
  const std::string trace = Read("trace.txt");
  EXPECT_NE(trace.find("click 450 150 macro POKAZANIE-DOOR\n"), std::string::npos) << trace;
  EXPECT_NE(trace.find("macro POKAZANIE-DOOR\n"), std::string::npos) << trace;
  EXPECT_NE(trace.find("click 300 400 walk\n"), std::string::npos) << trace;
  EXPECT_NE(trace.find("cursor 10\n"), std::string::npos) << trace;
}

}  // namespace
}  // namespace vv::game
