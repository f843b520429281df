// Interim cursor, action ring and shadows: nothing is drawn or
// asked; each call is counted so tests see the loop reach it.
#include "game/loop_seams_interim.h"

namespace vv::game::interim {

bool ActionRingOpen() { return false; }
void OpenActionRing() { ++InterimCalls().actionRings; }
void HandleActionRing() {}
void CloseActionRing() {}

void UpdateCursor() {}
bool CursorMorphing() { return false; }
void DrawCursor() {}

void StampElementShadow(int, int, int, int) { ++InterimCalls().shadowStamps; }

}  // namespace vv::game::interim
