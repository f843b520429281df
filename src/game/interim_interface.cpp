// Interim items, cursor, menus, dialogs and shadows: nothing is
// drawn or asked; each call is counted so tests see the loop reach it.
#include "game/loop_seams_interim.h"
#include "gfx/text.h"
#include "input/keyboard.h"

namespace vv::game::interim {
namespace {
constexpr int kGameOverEntries = 6;
}

bool ActionRingOpen() { return false; }
void OpenToolChooser() { ++InterimCalls().toolChoosers; }
void HandleActionRing() {}
void CloseActionRing() {}

bool HeldItemClick() {
  ++InterimCalls().heldItemClicks;
  return false;
}

bool RunInventoryScreen() {
  ++InterimCalls().inventoryScreens;
  return false;
}

void ShowNameLabel(int, std::string_view text) {
  InterimCallRecord& r = InterimCalls();
  ++r.nameLabels;
  r.lastNameLabel = std::string(text);
}

void StepNameLabel() {}
bool NameLabelShown() { return false; }
void UpdateCursor() {}
bool CursorMorphing() { return false; }
void DrawCursor() {}

MenuOutcome RunIngameMenu() {
  ++InterimCalls().menus;
  return MenuOutcome::Resumed;
}

bool ShowSaveDialog() {
  ++InterimCalls().saveDialogs;
  return false;
}

bool ShowLoadDialog() {
  ++InterimCalls().loadDialogs;
  return false;
}

// GAMEOVER's list on the debug line; the player types the entry's number.
int ChooseGameOverEntry() {
  gfx::DebugPrint(0, 300, "%s",
                  "-Temporary Menu-  1 CONTINUE  2 EPISODE 1  3 EPISODE 2  4 EPISODE 3  5 EPISODE 4  6 EXIT PROGRAM");
  for (;;) {
    const uint8_t c = input::WaitTypedChar();
    if (c == 0) return 0;  // no keyboard: play goes on
    if (c >= '1' && c < '1' + kGameOverEntries) return c - '1';
  }
}

void StampElementShadow(int, int, int, int) { ++InterimCalls().shadowStamps; }

}  // namespace vv::game::interim
