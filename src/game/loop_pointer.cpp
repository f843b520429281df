// The pointer's part of a frame: the click point, new button presses, the
// cursor frame, and the idle frames with the hero's idle animations.
#include "game/game_state.h"
#include "game/loop_seams.h"
#include "game/loop_state.h"
#include "game/loop_steps.h"
#include "gfx/sprites.h"
#include "scene/scene_state.h"
#include "scene/variables.h"
#include "script/interpreter.h"
#include "shell/window.h"

namespace vv::game {
namespace {

// Turns the window's pointer and button state into what the rest of a frame works with, keeping
// its results in the shared LoopState. The click point also goes to two script variables, and the
// cursor frame's draw object is moved or parked to suit. Presses and idle time come from comparing
// the window with values stored at the previous call, so a second ReadMouseButtons in one frame
// would wipe out that frame's new presses.
constexpr int kFrameLeft = 24;  // the cursor frame's corner from the cursor
constexpr int kFrameAbove = 20;
constexpr int kParkX = 0;
constexpr int kParkY = 500;
constexpr int kLastToolMode = 4;

bool EvenDraw() { return script::NextRandom() % 2 == 0; }

}  // namespace

// Modes without an entry click exactly at the pointer. In mode 0 a pointer at (100, 100) gives the
// click point (91, 88).
PointOffset ClickPointOffset(int cursor_mode) {
  switch (cursor_mode) {
    case 0: case 10: case 11: case 13: case 14: case 15: case 17: return {-9, -12};
    case 1: return {-4, -4};
    case 2: return {-7, -10};
    case 4: return {-10, 8};
    default: return {0, 0};
  }
}

void UpdateCursorPoint() {
  LoopState& l = Loop();
  // During a morph the last point stays in force, and the variables below still receive it.
  if (!Seams().cursor_morphing()) {
    const shell::WindowState& w = shell::Window();
    const PointOffset o = ClickPointOffset(Game().cursorMode);
    l.cursorPointX = static_cast<int16_t>(w.pointer_x + o.dx);
    l.cursorPointY = static_cast<int16_t>(w.pointer_y + o.dy);
  }
  scene::VariableTable& v = scene::Scenes().variables;
  scene::SetVariableAt(v, v.builtIn.mouseX, l.cursorPointX);
  scene::SetVariableAt(v, v.builtIn.mouseY, l.cursorPointY);
}

void ReadMouseButtons() {
  LoopState& l = Loop();
  const shell::WindowState& w = shell::Window();
  const bool left = w.left_button != 0, right = w.right_button != 0, middle = w.middle_button != 0;
  // The presses must be worked out before the WasDown marks are overwritten. A button held for
  // three frames counts as pressed in the first one only.
  l.leftPressed = left && !l.leftWasDown;
  l.rightPressed = right && !l.rightWasDown;
  l.middlePressed = middle && !l.middleWasDown;
  l.leftWasDown = left;
  l.rightWasDown = right;
  l.middleWasDown = middle;
}

void ParkCursorFrame() {
  LoopState& l = Loop();
  if (l.cursorFrameParked) return;
  gfx::MoveDrawObject(Game().cursorFrameObject, kParkX, kParkY);
  l.cursorFrameParked = true;
}

void PlaceCursorFrame() {
  const GameState& g = Game();
  LoopState& l = Loop();
  const shell::WindowState& w = shell::Window();
  const TalkShown talk = Seams().talk_shown();
  const bool cursor_shown = w.game_cursor_shown != 0 && !l.cursorHidden && g.playerControl;
  const bool framed = (g.cursorMode < 0 || g.cursorMode > kLastToolMode) && !Seams().action_ring_open() &&
                      !talk.choice && !talk.line && cursor_shown;
  if (!framed) {
    ParkCursorFrame();
    return;
  }
  const int x = w.pointer_x - kFrameLeft, y = w.pointer_y - kFrameAbove;
  // The stored position is the last one shown, not the parking place. Without the parked test, a
  // frame returning to that same spot would stay parked.
  if (!l.cursorFrameParked && x == l.cursorFrameX && y == l.cursorFrameY) return;
  gfx::MoveDrawObject(g.cursorFrameObject, x, y);
  l.cursorFrameParked = false;
  l.cursorFrameX = x;
  l.cursorFrameY = y;
}

void CountIdleFrames() {
  const GameState& g = Game();
  LoopState& l = Loop();
  const shell::WindowState& w = shell::Window();
  if (!g.gameFrozen) ++l.idleFrames;
  const bool moved = w.client_mouse_x != l.lastPointerX || w.client_mouse_y != l.lastPointerY;
  l.lastPointerX = w.client_mouse_x;
  l.lastPointerY = w.client_mouse_y;
  if (w.mouse_buttons != 0 || moved || script::BlockingMacroRuns()) l.idleFrames = 0;
  // The count keeps growing while a scene or a walk holds the animation back. The first animation
  // needs a count of 1501, a later one 801 more frames from 700.
  if (l.idleFrames <= kIdleFramesFirst || g.noWalkScene || Seams().hero_walking()) return;
  if (const char* name = IdleAnimationName()) Seams().play_hero_animation(name);
  l.idleFrames = kIdleFramesAfter;
}

// In the second outfit only the three-quarter view has an idle animation;
// otherwise the hero turns to his left ("LD") or right ("RD").
const char* IdleAnimationName() {
  const HeroPose pose = Seams().hero_pose();
  if (Seams().hero_outfit() == 1) {
    if (pose.view == 3) return "MOW34";
    // A mirrored view 4 gives -4 and so "LD", unmirrored it gives 4 and "RD".
    const int product = pose.view * pose.sign;
    if (pose.view == 0 || product == 1 || product == 2 || product == -4) return "LD";
    if (product == 4 || product == -1) return "RD";
    return nullptr;
  }
  switch (pose.view) {
    case 0: {
      // Drawn before "GUN" is looked at, so this view uses up one random number either way.
      const bool even = EvenDraw();
      return even && scene::GetVariable(scene::Scenes().variables, "GUN") != 0 ? "KOLT" : "KLFR";
    }
    case 1: return "KLPRO";
    case 2: return "KLTYL";
    case 3: return EvenDraw() ? "MONETA" : "34PKL";
    case 4: return "34TKL";
    default: return nullptr;
  }
}

}  // namespace vv::game
