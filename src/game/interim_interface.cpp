// Interim items, cursor, action ring and shadows: nothing is drawn or
// asked; each call is counted so tests see the loop reach it.
#include "game/loop_seams_interim.h"

namespace vv::game::interim {

bool ActionRingOpen() { return false; }
void OpenActionRing() { ++InterimCalls().actionRings; }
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

void StampElementShadow(int, int, int, int) { ++InterimCalls().shadowStamps; }

}  // namespace vv::game::interim
