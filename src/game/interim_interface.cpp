// Interim items and shadows: nothing is drawn or asked; each call is
// counted so tests see the loop reach it.
#include "game/loop_seams_interim.h"

namespace vv::game::interim {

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

void StampElementShadow(int, int, int, int) { ++InterimCalls().shadowStamps; }

}  // namespace vv::game::interim
