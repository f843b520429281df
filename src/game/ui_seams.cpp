// Interim answers of the interface's seams (see ui_seams.h).
#include "game/ui_seams.h"

#include "game/loop_seams.h"
#include "platform/platform.h"

namespace vv::game {
namespace {

SeamCalls g_calls;

void DrawNoCursor() {}

}  // namespace

SeamCalls& UiSeamCalls() { return g_calls; }

void DialogPointer(bool waiting) {
  ++g_calls.dialog_pointer;
  if (waiting) platform::Get().SetSystemCursorVisible(true);
}

void HeroToFirstOutfit() {
  ++g_calls.hero_outfit;
  HeroStandIn().outfit = 0;
}

CursorRoutine GameCursorRoutine() { return &DrawNoCursor; }

}  // namespace vv::game
