// The item commands: TAKE, HAVETOOL, NOHAVETOOL, NOHAVE, MOUSETOTOOL,
// CURSORAS, HAVEGUN, NOHAVEGUN, and EXTRA's numbered actions that belong to
// items and tools.
#include "game/commands_items.h"

#include <iterator>

#include "audio/music.h"
#include "game/game_state.h"
#include "game/global_assets.h"
#include "game/inventory.h"
#include "game/loop_commands.h"
#include "gfx/sprites.h"
#include "scene/scene_state.h"
#include "script/interpreter.h"
#include "script/opcodes.h"
#include "world/gesture.h"

namespace vv::game {
namespace {

constexpr int kShootTool = 3;
constexpr int kItemMode = 5;

// TAKE keeps the interpreter's mark that its macro holds the element, so
// that the F-keys wait for it (see the placeholder it replaces).
void MarkTaken(const script::Step& step) {
  script::InterpreterState& s = script::Interp();
  s.macros[step.macro].took_item = true;
  s.taken_element_holder = static_cast<int16_t>(step.macro);
}

void Take(script::Step& step) {
  const int element = step.cmd.Arg(2);
  if (element < 0) return;
  MarkTaken(step);
  TakeElement(element, step.cmd.Arg(1));
}

void HaveTool(script::Step& step) { AddItem(step.cmd.Arg(1)); }

void NoHaveTool(script::Step& step) { RemoveItem(script::FieldView(step.cmd.text1)); }

void NoHave(script::Step&) { DropHeldItem(); }

void MouseToTool(script::Step&) { PutBackHeldItem(); }

void CursorAs(script::Step&) { SetVerbOfTool(kShootTool); }

void HaveGun(script::Step&) { LoadCursorSet(true); }

void NoHaveGun(script::Step&) {
  LoadCursorSet(false);
  GameState& g = Game();
  if (g.cursorMode == kShootTool || g.selectedTool == kShootTool) {
    g.cursorMode = g.selectedTool = 0;
    SetVerbOfTool(0);
  }
}

void Extra(script::Step& step) {
  if (const ExtraAction action = FindExtraAction(step.cmd.Arg(1))) action();
  else ++script::Interp().placeholder_runs[step.cmd.opcode];
}

void ExtraSecondCursorSet() { LoadCursorSet(true); }
void ExtraNothing() {}
void ExtraIdle7() { world::ExtraIdleGesture(7); }
void ExtraIdle9() { world::ExtraIdleGesture(9); }
void ExtraStopMusic() { audio::StopMusic(); }

struct ExtraEntry {
  int number;
  ExtraAction action;
};
// The numbers another part gives an effect join this table.
constexpr ExtraEntry kExtraActions[] = {
    {1, &ExtraSecondCursorSet},
    {4, &ExtraNothing},
    {6, &world::WearSecondOutfit},
    {7, &ExtraIdle7},
    {8, &world::WearFirstOutfit},
    {9, &ExtraIdle9},
    {10, &ExtraStopMusic},
    {11, &CompactActiveHalf},
};

}  // namespace

ExtraAction FindExtraAction(int number) {
  for (const ExtraEntry& e : kExtraActions)
    if (e.number == number) return e.action;
  return nullptr;
}

void TakeElement(int element, int draw_object) {
  InventoryState& inv = Inventory();
  const scene::SceneDescription& scene = scene::Scenes().description;
  if (element < 0 || element >= scene.elementCount) return;
  ItemPicture picture;
  if (!ElementItemPicture(element, &picture)) return;
  // A second TAKE does not lose the item already on the cursor.
  if (inv.heldItem) PutBackHeldItem();
  gfx::HideDrawObject(draw_object);
  inv.heldPicture = picture;
  inv.heldItemName.Set(scene.elements[element].name.view());
  inv.heldItem = true;
  Game().cursorMode = kItemMode;
  script::InterpreterState& s = script::Interp();
  s.item_held = true;
  script::SetField(s.held_item_name, inv.heldItemName.view());
}

void InstallItemCommands() {
  InstallCommand("TAKE", &Take);
  InstallCommand("HAVETOOL", &HaveTool);
  InstallCommand("NOHAVETOOL", &NoHaveTool);
  InstallCommand("NOHAVE", &NoHave);
  InstallCommand("MOUSETOTOOL", &MouseToTool);
  InstallCommand("CURSORAS", &CursorAs);
  InstallCommand("HAVEGUN", &HaveGun);
  InstallCommand("NOHAVEGUN", &NoHaveGun);
  InstallCommand("EXTRA", &Extra);
}

}  // namespace vv::game
