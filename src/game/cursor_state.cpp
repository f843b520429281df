// The cursor's state, the verb it shares with the item commands, and the
// loop's slots that the cursor and the tool chooser fill.
#include "game/cursor_state.h"

#include "game/action_ring.h"

namespace vv::game {
namespace {

CursorState g_cursor;

}  // namespace

CursorState& Cursor() { return g_cursor; }
void ResetCursor() { g_cursor = CursorState{}; }

void FillCursorSlots(LoopSeams& s) {
  s.action_ring_open = &ActionRingOpen;
  s.open_tool_chooser = &OpenToolChooser;
  s.handle_action_ring = &HandleActionRing;
  s.close_action_ring = &CloseActionRing;
  s.update_cursor = &UpdateCursor;
  s.cursor_morphing = &CursorMorphing;
  s.draw_cursor = &DrawGameCursor;
}

}  // namespace vv::game
