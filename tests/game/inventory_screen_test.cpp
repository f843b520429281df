// The inventory screen played pass by pass: picking an item up, putting it
// down and using it on another, the pages and their keys and arrows, and
// every way out with what it restores.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game/inventory.h"
#include "game/inventory_screen.h"
#include "game/name_label.h"
#include "gfx/sprites.h"
#include "loop_fixture.h"

namespace vv::game {
namespace {

constexpr int kKeyF1 = 0x3B, kKeyEsc = 0x01, kKeyDown = 0xD0, kKeyEnd = 0xCF, kKeyHome = 0xC7, kKeyPageDown = 0xD1;

// The player's hand: what happens before a pass of the screen's loop.
std::vector<std::function<void(int)>> g_hand;
void PlayHand(int pass) {
  for (auto& f : g_hand) f(pass);
}

class InventoryScreenTest : public testing::LoopTest {
 protected:
  // The keys and buttons the hand left down stay so for the next test.
  void TearDown() override {
    std::fill(std::begin(input::Input().key_table), std::end(input::Input().key_table), 0);
    std::fill(std::begin(input::Input().press_table), std::end(input::Input().press_table), 0);
    for (auto* b : {&shell::Window().left_button, &shell::Window().right_button, &shell::Window().middle_button}) *b = 0;
    LoopTest::TearDown();
  }

  void Begin(const std::string& script) {
    testing::RichScene s;
    s.script = script;
    s.elements.push_back({"BECZKA", 16, 400, 300, testing::Picture16(20, 20, 0x07E0)});
    WriteResources();
    std::map<std::string, std::vector<uint8_t>> global;
    for (const char* name : {"INV_C.BM", "A_UP1_C.BM", "A_DN1_C.BM", "OPT1_C.BM", "A_UP2_C.BM", "A_DN2_C.BM",
                             "OPT2_C.BM"})
      global[name] = testing::Picture16(name[0] == 'I' ? 240 : 40, name[0] == 'I' ? 480 : 40, 0x4208);
    WritePak("GLOBAL.PAK", global);
    WriteRichScene(s);
    BeginGameSession();
    EnterGame();
    StartScene();
    RunFrames(2);
    g_hand.clear();
    InventoryScreen().onPass = &PlayHand;
  }

  // At pass `n`: the mouse to (x, y) of the screen, the left button as given.
  static void At(int n, int x, int y, bool left) {
    g_hand.push_back([=](int pass) {
      if (pass != n) return;
      shell::Window().pointer_x = x;
      shell::Window().pointer_y = y;
      shell::Window().left_button = left ? 1 : 0;
    });
  }
  static void Key(int n, int scan) {
    g_hand.push_back([=](int pass) {
      if (pass != n) return;
      input::Input().key_table[scan] = 0x80;
      input::Input().press_table[scan] = 2;
    });
  }
  static void Do(int n, std::function<void()> f) {
    g_hand.push_back([=](int pass) {
      if (pass == n) f();
    });
  }
  // A way out at pass `n` (the right button, up again at the next pass),
  // so that no test can hang.
  static void LeaveAt(int n) {
    g_hand.push_back([=](int pass) {
      if (pass == n) shell::Window().right_button = 2;
      if (pass == n + 1) shell::Window().right_button = 0;
    });
  }

  static int Add(const char* name) {
    std::vector<uint16_t> pixels(100, 0xF800);
    return AddItemPicture(name, gfx::Image16{10, 10, pixels.data()});
  }
};

// Screen points of the cells' centres.
int CellX(int c) { return 110 + 48 * c; }
int CellY(int r) { return 200 + 52 * r; }

TEST_F(InventoryScreenTest, PicksAnItemUpPutsItDownAndUsesItOnAnother) {
  Begin("[KLUCZ-LINA]\nLET DONE 7\n");
  ASSERT_EQ(Add("KLUCZ"), 66);  // cell (0, 0): "MARZECZY" is 0
  ASSERT_EQ(Add("LINA"), 67);   // cell (1, 0)
  struct Seen {
    bool heldAfterPick = false;
    int16_t modeHeld = 0;
    bool slotEmptied = false;
    bool placed = false;
    int labelShown = 0;
  };
  static Seen seen;
  seen = {};
  At(0, CellX(0), CellY(0), false);
  Do(1, [] { seen.labelShown = NameLabelShown(); });
  At(2, CellX(0), CellY(0), true);
  At(3, CellX(0), CellY(0), false);
  Do(4, [] {
    seen.heldAfterPick = Inventory().heldItem && Inventory().heldItemName == "KLUCZ";
    seen.modeHeld = Game().cursorMode;
    seen.slotEmptied = !Inventory().slots[66].occupied;
  });
  At(5, CellX(2), CellY(1), true);  // an empty cell: slot 66 + 2 + 3
  At(6, CellX(2), CellY(1), false);
  Do(7, [] { seen.placed = Inventory().slots[71].occupied && !Inventory().heldItem; });
  At(8, CellX(2), CellY(1), true);  // up again
  At(9, CellX(2), CellY(1), false);
  At(10, CellX(1), CellY(0), true);  // onto LINA: its macro exists
  At(11, CellX(1), CellY(0), false);
  LeaveAt(40);

  EXPECT_FALSE(RunInventoryScreen());
  EXPECT_TRUE(seen.labelShown);
  EXPECT_TRUE(seen.heldAfterPick);
  EXPECT_EQ(seen.modeHeld, 5);
  EXPECT_TRUE(seen.slotEmptied);
  EXPECT_TRUE(seen.placed);
  EXPECT_FALSE(Inventory().heldItem);
  EXPECT_TRUE(HasItem("LINA"));
  EXPECT_FALSE(NameLabelShown());
  RunFrames(3);
  EXPECT_EQ(Var("DONE"), 7);  // the macro ran in the scene
}

TEST_F(InventoryScreenTest, AHeldItemWithoutAMacroForTheOtherStaysHeld) {
  Begin("[DONOTHING]\nLET DONE 1\n");
  Add("KLUCZ");
  Add("LINA");
  At(1, CellX(0), CellY(0), true);
  At(2, CellX(0), CellY(0), false);
  At(3, CellX(1), CellY(0), true);  // no "KLUCZ-LINA"
  At(4, CellX(1), CellY(0), false);
  LeaveAt(6);
  EXPECT_FALSE(RunInventoryScreen());
  EXPECT_TRUE(Inventory().heldItem);
  EXPECT_EQ(Inventory().heldItemName, "KLUCZ");
  EXPECT_TRUE(Inventory().slots[67].occupied);
}

TEST_F(InventoryScreenTest, PagesScrollOnlyInTheFirstHalf) {
  Begin("");
  SetVar("MARZECZY", 1);
  for (int i = 0; i < kSecondHalfStart; ++i) Add("X");
  static std::vector<int> pages;
  pages.clear();
  auto note = [] { pages.push_back(Inventory().page); };
  Key(1, kKeyEnd);
  Do(2, note);  // 16: rows 16-20
  Do(2, [] { pages.push_back(InventoryScreen().gridCell[0][0]); });
  Key(3, kKeyDown);  // nothing below row 20
  Do(4, note);
  Key(5, kKeyHome);
  Do(6, note);
  Key(7, kKeyDown);  // slides, then one row
  Do(8, note);
  Key(9, kKeyPageDown);
  Do(10, note);
  At(11, 50, 270, true);  // the up arrow
  At(12, 50, 270, false);
  Do(13, note);
  LeaveAt(14);
  EXPECT_FALSE(RunInventoryScreen());
  EXPECT_EQ(pages, (std::vector<int>{16, 48, 16, 0, 1, 5, 4}));
  EXPECT_EQ(Inventory().page, 4);  // kept for the next visit
}

TEST_F(InventoryScreenTest, TheSecondHalfShowsSlots66To80AndDoesNotScroll) {
  Begin("");
  Inventory().page = 3;
  for (int i = kSecondHalfStart; i < kInventorySlots; ++i) Add("Y");
  static std::array<std::array<int, kGridRows>, kGridColumns> cells;
  static int page_after_end = 0;
  Do(1, [] { cells = InventoryScreen().gridCell; });
  Key(1, kKeyEnd);
  Do(2, [] { page_after_end = Inventory().page; });
  LeaveAt(3);
  EXPECT_FALSE(RunInventoryScreen());
  EXPECT_EQ(cells[0][0], 66);
  EXPECT_EQ(cells[2][4], 80);  // 81-83 are never shown
  EXPECT_EQ(page_after_end, kSecondHalfPage);
  EXPECT_EQ(Inventory().page, 3);
}

TEST_F(InventoryScreenTest, AScrolledSceneIsSeenFromItsViewAndScrolledBackAfter) {
  testing::RichScene wide;
  wide.width = 1016;
  wide.initialScroll = 200;
  WriteResources();
  WriteRichScene(wide);
  BeginGameSession();
  EnterGame();
  StartScene();
  RunFrames(2);
  ASSERT_EQ(Game().scrollX, 200);
  g_hand.clear();
  InventoryScreen().onPass = &PlayHand;
  shell::Window().pointer_x = 200 + 300;
  shell::Window().pointer_y = 100;
  static int scroll_inside = -1, pointer_inside = -1;
  Do(1, [] {
    scroll_inside = Game().scrollX;
    pointer_inside = shell::Window().pointer_x;
  });
  LeaveAt(2);
  EXPECT_FALSE(RunInventoryScreen());
  EXPECT_EQ(scroll_inside, 0);
  EXPECT_EQ(pointer_inside, 300);  // screen coordinates while it is open
  EXPECT_EQ(Game().scrollX, 200);
  EXPECT_EQ(shell::Window().pointer_x, 500);
}

TEST_F(InventoryScreenTest, EveryWayOutRestoresTheScene) {
  struct Case {
    const char* what;
    std::function<void()> setup;
    bool menu;
  };
  const Case cases[] = {
      {"F1 pressed anew", [] { Key(2, kKeyF1); }, false},
      {"Esc", [] { Key(2, kKeyEsc); }, false},
      {"the middle button", [] {
         Do(2, [] { shell::Window().middle_button = 4; });
         Do(3, [] { shell::Window().middle_button = 0; });
       }, false},
      {"the right button", [] { LeaveAt(2); }, false},
      {"a left press right of the panel", [] {
         At(2, 300, 100, true);
         At(3, 300, 100, false);
       }, false},
      {"the option button released on it", [] {
         At(2, 150, 100, true);
         At(3, 150, 100, false);
       }, true},
  };
  Begin("");
  const gfx::Image16 scene_background = gfx::Sprites().background;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_hand.clear();
    // The key that opened the screen is still held: it does not close it.
    input::Input().key_table[kKeyF1] = 0x80;
    input::Input().press_table[kKeyF1] = 1;
    c.setup();
    LeaveAt(30);
    static bool parked;
    parked = false;
    Do(1, [] { parked = gfx::Sprites().objects[gfx::FindDrawObject(scene::Scenes().description.elements[0].drawObject)].parked; });
    Do(2, [] { EXPECT_EQ(Game().cursorMode, 0); });
    int passes = 0;
    g_hand.push_back([&passes](int pass) { passes = pass; });
    EXPECT_EQ(RunInventoryScreen(), c.menu);
    EXPECT_LT(passes, 30);
    EXPECT_EQ(gfx::Sprites().background.pixels, scene_background.pixels);
    EXPECT_TRUE(parked);
    EXPECT_FALSE(ElementObject("BECZKA")->parked);
    EXPECT_FALSE(Game().playerControl);  // for the rest of the frame
    input::Input().key_table[kKeyF1] = 0;
    RunFrames(1);
    EXPECT_TRUE(Game().playerControl);
  }
}

}  // namespace
}  // namespace vv::game
