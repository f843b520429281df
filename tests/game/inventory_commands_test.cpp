// The item commands as scripts run them: each one's effect on the held item,
// the slots, the verb and the tool set, and none of them left counted as a
// placeholder.
#include <gtest/gtest.h>

#include <functional>

#include "game/commands_items.h"
#include "game/global_assets.h"
#include "game/inventory.h"
#include "gfx/sprites.h"
#include "loop_fixture.h"
#include "script/interpreter.h"
#include "script/opcodes.h"

namespace vv::game {
namespace {

// Begin() has to run first in a test: the macros and the BECZKA element exist only in the scene it
// sets up. Run() then plays one command through the frame loop, as a script would.
class ItemCommands : public testing::LoopTest {
 protected:
  void Begin() {
    testing::RichScene s;
    s.script =
        "[TAKE]\nTAKE BECZKA\n"
        "[HAVETOOL]\nHAVETOOL BECZKA\n"
        "[NOHAVETOOL]\nNOHAVETOOL BECZKA\n"
        "[NOHAVE]\nNOHAVE\n"
        "[MOUSETOTOOL]\nMOUSETOTOOL\n"
        "[CURSORAS]\nCURSORAS KOLT\n"
        "[HAVEGUN]\nHAVEGUN\n"
        "[NOHAVEGUN]\nNOHAVEGUN\n"
        "[EXTRA1]\nEXTRA 1\n"
        "[EXTRA11]\nEXTRA 11\n"
        "[EXTRA5]\nEXTRA 5\n";
    s.elements.push_back({"BECZKA", 16, 400, 300, testing::Picture16(20, 10, 0x07E0)});
    testing::LoopTest::Begin(s);
    RunFrames(2);
  }
  void Run(const char* macro) {
    // The command takes effect in the frames that follow, so the checks have to wait for them.
    ASSERT_GE(script::ActivateMacroReady(macro), 0) << macro;
    RunFrames(2);
  }
  // Sets the state TAKE leaves, mode 5 included, but gives no picture and touches no slot or
  // element, so the name need not belong to anything in the scene.
  static void Hold(const char* name) {
    InventoryState& inv = Inventory();
    inv.heldItem = true;
    inv.heldItemName.Set(name);
    Game().cursorMode = 5;
  }
};

TEST_F(ItemCommands, EachCommandsEffect) {
  Begin();
  struct Case {
    const char* macro;
    std::function<void()> before;
    std::function<void()> check;
  };
  InventoryState& inv = Inventory();
  // The cases share one scene and one inventory and build on each other, so their order counts:
  // HAVETOOL puts BECZKA into a slot for the two NOHAVETOOL cases to meet, and HAVEGUN's 1 is what
  // NOHAVEGUN takes back to 0. EXTRA1 comes after that, so its 1 is its own doing.
  const Case cases[] = {
      {"TAKE", [] {},
       [&, this] {
         EXPECT_TRUE(inv.heldItem);
         EXPECT_EQ(inv.heldItemName, "BECZKA");
         EXPECT_EQ(inv.heldPicture.Width(), 20);
         EXPECT_EQ(Game().cursorMode, 5);
         EXPECT_FALSE(ElementObject("BECZKA")->shown);
         // The held item's name takes the verb's place in front of the target.
         EXPECT_EQ(script::ClickMacroName("DRZWI"), "BECZKA-DRZWI");
       }},
      {"TAKE", [] { Hold("LINA"); },  // the item on the cursor goes back first
       [&] {
         EXPECT_EQ(inv.heldItemName, "BECZKA");
         EXPECT_TRUE(HasItem("LINA"));
       }},
      {"HAVETOOL", [] {}, [] { EXPECT_TRUE(HasItem("BECZKA")); }},
      {"NOHAVETOOL", [] { Hold("BECZKA"); },
       [&] {
         EXPECT_FALSE(inv.heldItem);
         EXPECT_TRUE(HasItem("BECZKA"));  // the held one went, the slot stays
       }},
      {"NOHAVETOOL", [] {}, [] { EXPECT_FALSE(HasItem("BECZKA")); }},
      {"NOHAVE", [] {
         Hold("SZNUR");
         Game().selectedTool = 1;
       },
       [&] {
         EXPECT_FALSE(inv.heldItem);
         EXPECT_FALSE(HasItem("SZNUR"));
         EXPECT_EQ(CurrentVerb(), "POKAZANIE");
         EXPECT_EQ(Game().cursorMode, 0);
       }},
      {"MOUSETOTOOL", [] { Hold("LINA"); },
       [&] {
         EXPECT_FALSE(inv.heldItem);
         EXPECT_TRUE(HasItem("LINA"));
       }},
      {"CURSORAS", [] { Game().selectedTool = Game().cursorMode = 1; },
       [] {
         EXPECT_EQ(CurrentVerb(), "STRZELANIE");
         EXPECT_EQ(Game().selectedTool, 1);  // the tool stays
         EXPECT_EQ(script::ClickMacroName("FLASZKA"), "STRZELANIE-FLASZKA");
       }},
      {"HAVEGUN", [] {},
       [this] {
         EXPECT_EQ(Var("GUN"), 1);
         EXPECT_TRUE(Assets().cursorSet.gun);
       }},
      {"NOHAVEGUN", [] {
         Game().selectedTool = Game().cursorMode = 3;
         SetVerbOfTool(3);
       },
       [this] {
         EXPECT_EQ(Var("GUN"), 0);
         EXPECT_FALSE(Assets().cursorSet.gun);
         EXPECT_EQ(Game().cursorMode, 0);  // the shooting cursor becomes the pointer
         EXPECT_EQ(CurrentVerb(), "POKAZANIE");
       }},
      {"EXTRA1", [] {}, [this] { EXPECT_EQ(Var("GUN"), 1); }},
      {"EXTRA11", [&] {
         // The second TAKE left a LINA in slot 66 and MOUSETOTOOL another in 67, which BECZKA had
         // freed. A starts at 70 and closes up to 68, the first free slot behind them.
         inv.slots[kSecondHalfStart + 4].occupied = true;
         inv.slots[kSecondHalfStart + 4].name.Set("A");
       },
       [&] { EXPECT_EQ(inv.slots[kSecondHalfStart + 2].name, "A"); }},  // behind the two LINA
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.macro);
    c.before();
    Run(c.macro);
    c.check();
  }
  const script::InterpreterState& s = script::Interp();
  for (const char* k : {"TAKE", "HAVETOOL", "NOHAVETOOL", "NOHAVE", "MOUSETOTOOL", "CURSORAS", "HAVEGUN", "NOHAVEGUN"}) {
    const int op = script::FindKeyword(k);
    // A keyword that was not run would also show no placeholder runs, so the next check means
    // something only if this count is above 0.
    EXPECT_GT(s.executed[op], 0u) << k;
    EXPECT_EQ(s.placeholder_runs[op], 0u) << k;
  }
  const int extra = script::FindKeyword("EXTRA");
  EXPECT_EQ(s.placeholder_runs[extra], 0u);
  // Runs last, since it raises EXTRA's count from 0 to 1 and would spoil the check for zero above.
  Run("EXTRA5");  // a number no action has: counted
  EXPECT_EQ(s.placeholder_runs[extra], 1u);
}

}  // namespace
}  // namespace vv::game
