// The game tick and the interface tick.
#include "game/game_tick.h"

#include <algorithm>

#include "audio/music.h"
#include "game/game_state.h"
#include "platform/platform.h"
#include "scene/scene_state.h"
#include "script/interpreter.h"
#include "shell/window.h"
#include "world/world.h"

namespace vv::game {
namespace {

// Counts time on the timer thread and leaves the results in atomics for the main thread. TickGame
// thins its calls to game ticks, which run the hooks and count clock steps; ApplyGameClock later
// moves those steps into the scene's clock variable on the main thread. InterfaceTick runs beside
// it and shares only the cursor delay, which the game tick counts down.
TickState g_ticks;

void Call(void (*hook)()) {
  if (hook) hook();
}

void CycleLoadingCursor() {
  GameState& g = Game();
  TickState& t = Ticks();
  if (!g.sceneLoading || t.cursorDelay > 0) return;
  t.cursorDelay = kCursorDelayTicks;
  g.loadingCursorFrame = (g.loadingCursorFrame + 1) % 10;
}

void StepScroll() {
  GameState& g = Game();
  shell::WindowState& w = shell::Window();
  const int request = g.scrollRequest;
  const int x = g.scrollX;
  int moved = 0;
  // The last step is cut to end exactly on the limit: at 374 with a maximum of 376 the view moves
  // 2, not 4.
  if (request > 0 && g.wideScene && x < g.maxScrollX) moved = std::min<int>(kScrollStep, g.maxScrollX - x);
  else if (request < 0 && x > g.minScrollX) moved = -std::min<int>(kScrollStep, x - g.minScrollX);
  if (moved != 0) {
    g.scrollX = static_cast<int16_t>(x + moved);
    // The pointer moves along with the view, so its distance from the view's left edge stays the
    // same.
    w.pointer_x += moved;
  }
  g.scrolling = moved != 0;
}

// Outside the window the game's cursor is hidden and no button counts as
// held, or a button released outside would stay down.
void TestPointerInWindow() {
  shell::WindowState& w = shell::Window();
  if (Game().fullScreen || platform::Get().PointerInWindow()) {
    w.game_cursor_shown = 1;
    return;
  }
  w.game_cursor_shown = 0;
  w.mouse_buttons = 0;
  w.left_button = 0;
  w.right_button = 0;
  w.middle_button = 0;
}

}  // namespace

TickState& Ticks() { return g_ticks; }

void ResetTicks() {
  TickState& t = g_ticks;
  t.calls = 0;
  t.sinceExtra = 0;
  t.clockCounter = 0;
  t.clockSteps = 0;
  t.ticks = 0;
  t.cursorDelay = 0;
  t.interfaceCalls = 0;
}

void TickGame() {
  TickState& t = Ticks();
  if (++t.calls < kCallsPerTick) return;
  t.calls = 0;
  RunGameTick();
  // Eleven ticks take 33 calls, 165 ms; the extra one makes twelve, 13.75 ms each on average.
  if (++t.sinceExtra >= kTicksPerExtraTick) {
    t.sinceExtra = 0;
    RunGameTick();
  }
}

void RunGameTick() {
  TickState& t = Ticks();
  // Counted before the freeze test, so the waiting cursor goes on cycling while the game is
  // frozen.
  if (t.cursorDelay > 0) --t.cursorDelay;
  if (Game().gameFrozen) return;
  ++t.ticks;
  if (++t.clockCounter >= kTicksPerClockStep) {
    t.clockCounter = 0;
    ++t.clockSteps;
  }
  Call(t.hooks.talk_clock);
  Call(t.hooks.message_countdown);
  Call(t.hooks.hero_step);
  Call(t.hooks.anima_countdowns);
  Call(t.hooks.person_countdowns);
  script::TickPeriodicCounter();
}

void ApplyGameClock() {
  // Reading and zeroing are one atomic step, so a clock step counted meanwhile waits for the next
  // call.
  const int steps = Ticks().clockSteps.exchange(0);
  scene::VariableTable& v = scene::Scenes().variables;
  if (v.clockVariable < 0 || v.clockVariable >= scene::kMaxVariables) return;
  int16_t& value = v.variables[static_cast<size_t>(v.clockVariable)].value;
  for (int i = 0; i < steps; ++i) {
    value = static_cast<int16_t>(value + 1);
    // Tested after each single step: with maximum 23 and restart 0, three steps from 22 give 23,
    // 0, 1.
    if (value > v.clockMaximum) value = v.clockRestart;
  }
}

void InterfaceTick() {
  if (shell::Window().sound_available) audio::MusicInterfaceTick();
  world::TickPathClock();
  CycleLoadingCursor();
  StepScroll();
  if (++Ticks().interfaceCalls % kWindowTestCalls == 0) TestPointerInWindow();
}

}  // namespace vv::game
