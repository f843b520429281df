// Interim answers of the interface's seams (see ui_seams.h).
#include "game/ui_seams.h"

#include "platform/platform.h"

namespace vv::game {
namespace {

SeamCalls g_calls;

}  // namespace

SeamCalls& UiSeamCalls() { return g_calls; }

void DialogPointer(bool waiting) {
  ++g_calls.dialog_pointer;
  if (waiting) platform::Get().SetSystemCursorVisible(true);
}

}  // namespace vv::game
