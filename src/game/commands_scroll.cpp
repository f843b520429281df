// SETSHIFTX, SETSCROLLX1, SETSCROLLX2, SCROLLLEFT, SCROLLRIGHT, SETSCROLL,
// SETPOSSCROLL, SCROLLMARGINL, SCROLLMARGINR and REFRESHSCREEN.
#include "game/game_state.h"
#include "game/loop_commands.h"
#include "game/loop_state.h"
#include "game/scene_switch.h"
#include "shell/window.h"

namespace vv::game {
namespace {

// The view jumps: the pointer's scene position moves with it.
void SetShift(script::Step& step) {
  const int x = ShiftScrollX(step.cmd.Arg(1));
  SetScrollX(x);
  shell::WindowState& w = shell::Window();
  // The mouse has not moved in the window, only the scene under it, so the scene position is
  // rebuilt from the window position. A mouse at 200 with x at 160 gives 360.
  w.pointer_x = w.client_mouse_x + x;
}

void SetScrollX1(script::Step& step) { Game().minScrollX = static_cast<int16_t>(LeftScrollLimit(step.cmd.Arg(1))); }
void SetScrollX2(script::Step& step) { Game().maxScrollX = static_cast<int16_t>(RightScrollLimit(step.cmd.Arg(1))); }
void ScrollLeft(script::Step&) { Game().scrollRequest = -1; }
void ScrollRight(script::Step&) { Game().scrollRequest = 1; }
// Does not move the view: it only switches the wide scene on for any nonzero operand, or off for
// zero.
void SetScroll(script::Step& step) { Game().wideScene = step.cmd.Arg(1) != 0; }

void SetPosScroll(script::Step& step) {
  const scene::Point16 p{step.cmd.Arg(1), step.cmd.Arg(2)};
  // Operand 3 picks the side: 0 sets the left point, any other value the right one.
  if (step.cmd.Arg(3) == 0) Loop().scrollPointLeft = p;
  else Loop().scrollPointRight = p;
}

void ScrollMarginL(script::Step& step) { Loop().scrollMarginLeft = step.cmd.Arg(1); }
void ScrollMarginR(script::Step& step) { Loop().scrollMarginRight = step.cmd.Arg(1); }
void RefreshScreen(script::Step&) { Loop().crossFadeRequested = true; }

}  // namespace

int ShiftScrollX(int x) {
  // Both ends are tested before the rounding, so the largest position is returned exactly, even if
  // it were not a multiple of the step. Values between are rounded down to a whole step.
  if (x < 0) return 0;
  if (x > kNormalMaxScrollX) return kNormalMaxScrollX;
  return x / kScrollStep * kScrollStep;
}

// Only the lower end is held here; a large operand is rounded down but not capped.
int LeftScrollLimit(int x) { return x < 0 ? 0 : x / kScrollStep * kScrollStep; }

// The counterpart of LeftScrollLimit: only the upper end is held, and the rest is rounded to a
// step by integer division.
int RightScrollLimit(int x) { return x > kNormalMaxScrollX ? kNormalMaxScrollX : x / kScrollStep * kScrollStep; }

void InstallScrollCommands() {
  InstallCommand("SETSHIFTX", &SetShift);
  InstallCommand("SETSCROLLX1", &SetScrollX1);
  InstallCommand("SETSCROLLX2", &SetScrollX2);
  InstallCommand("SCROLLLEFT", &ScrollLeft);
  InstallCommand("SCROLLRIGHT", &ScrollRight);
  InstallCommand("SETSCROLL", &SetScroll);
  InstallCommand("SETPOSSCROLL", &SetPosScroll);
  InstallCommand("SCROLLMARGINL", &ScrollMarginL);
  InstallCommand("SCROLLMARGINR", &ScrollMarginR);
  InstallCommand("REFRESHSCREEN", &RefreshScreen);
}

}  // namespace vv::game
