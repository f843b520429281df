// Window procedure and message pump. Unlike a plain busy loop, the pump
// sleeps when it has nothing to do: until the next message, the next
// presentation or the next timer slot, whichever comes first. Waits keep
// their contract (presentation goes on, ticks are counted) without burning
// a core, and with a virtual clock this is what moves time forward.
#include "shell/window.h"

#include <algorithm>

#include "shell/app.h"
#include "shell/timing.h"

namespace vv::shell {
namespace {

// Turns platform messages into shared window state and keeps frames, timer slots and devices going
// while the game waits. PumpMessages is the hub: it hands a message to WindowProc, runs due slots,
// lets go of held-back buttons and asks PresentIfDue for a frame. Losing focus releases the
// devices at once in WindowProc, while gaining it sets a flag that the pump acts on after its
// loop. MeasureRefreshRate sets the frame period that PresentIfDue and Idle both work from, so a
// display mode change has to pass through OnDisplayModeSet.
bool FullScreen() { return Hooks().full_screen && Hooks().full_screen(); }
bool DisplayUp() { return Hooks().present_frame != nullptr; }

void ReleaseDevices() {
  PauseTimers(0);
  if (Hooks().set_input_active) Hooks().set_input_active(0);
  if (Hooks().pause_sound) Hooks().pause_sound();
}

void AcquireDevices() {
  if (Hooks().set_input_active) Hooks().set_input_active(1);
  if (Hooks().resume_sound) Hooks().resume_sound();
  PauseTimers(1);
}

void SleepFor(int ms) {
  auto& backend = platform::Get();
  backend.WaitUntil(backend.NowMicros() + static_cast<uint64_t>(ms) * 1000);
  RunDueSlots();
}

// Nothing to do: let time pass until something will be.
void Idle() {
  WindowState& w = Window();
  uint64_t due = NextSlotDueMicros();
  // PresentIfDue wants strictly more than one period to have passed, hence the + 1: with a last
  // present at 1000 and a period of 8000, the first tick that presents is 9001. Waking at 9000
  // would find nothing due.
  if (DisplayUp() && w.frame_period_ticks) due = std::min(due, w.last_present_ticks + w.frame_period_ticks + 1);
  platform::Get().WaitUntil(due);
  RunDueSlots();
}

// Scene coordinates: the client position plus the display's scroll.
void SetPointer(int x, int y) {
  WindowState& w = Window();
  const int ox = Hooks().display_origin_x ? Hooks().display_origin_x() : 0;
  // The scroll is added to x alone; the client_mouse pair keeps the position without it.
  w.pointer_x = x + ox;
  w.pointer_y = y;
  w.client_mouse_x = static_cast<int16_t>(x);
  w.client_mouse_y = static_cast<int16_t>(y);
}

}  // namespace

WindowState& Window() {
  static WindowState state;
  return state;
}

void ResetWindowState() {
  WindowState& w = Window();
  w.window_active = 1;
  w.resume_pending = 0;
  w.window_shown = 1;
  w.pump_busy = 0;
  w.quit_flag = 0;
  w.mouse_buttons = 0;
  w.left_button = w.right_button = w.middle_button = 0;
  w.pending_release = 0;
  for (uint64_t& t : w.press_ticks) t = 0;
  w.pointer_x = w.pointer_y = 0;
  w.client_mouse_x = w.client_mouse_y = 0;
  w.refresh_rate = kDefaultRefreshRate;
  // The struct itself starts with a period of 0, which makes Idle leave presentation out of its
  // wake-up time.
  w.frame_period_ticks = kCounterRate / kDefaultRefreshRate;
  w.last_present_ticks = 0;
  w.system_cursor_mode = 0;
  w.game_cursor_shown = 0;
  w.sound_available = 0;
  w.movies_on_data_root = 0;
  w.main_menu_result = 0;
  w.mode_sets_seen = 0;
}

namespace {
// Stores the bit itself, not 1, so a held right button reads 2 and a held middle button 4.
void SetButton(WindowState& w, int bit, bool down) {
  const int value = down ? bit : 0;
  if (bit == 1) w.left_button = value;
  else if (bit == 2) w.right_button = value;
  else w.middle_button = value;
}

// Lets go of the buttons whose release was held back, once they were held long enough.
void ReleaseHeldBackButtons(WindowState& w) {
  if (!w.pending_release) return;
  const uint64_t now = ReadCycleCounter();
  for (int index = 0; index < 3; ++index) {
    const int bit = 1 << index;
    // Uses the same threshold as the ButtonUp case. A tap released after 5 ms is let go here by
    // the first pump turn at 60 ms or more after the press.
    if ((w.pending_release & bit) && now - w.press_ticks[index] >= kMinPressMicros * kCounterRate / 1'000'000) {
      w.pending_release &= ~bit;
      SetButton(w, bit, false);
    }
  }
}
}  // namespace

void WindowProc(const platform::Message& msg) {
  WindowState& w = Window();
  DeviceHooks& h = Hooks();
  using platform::MsgKind;
  switch (msg.kind) {
    case MsgKind::Size:
      if (msg.param == 1) {
        w.window_active = 0;
        w.window_shown = 0;
      } else {
        w.window_shown = 1;
        w.window_active = 1;
        w.resume_pending = 1;
      }
      break;
    case MsgKind::Activate:
      if (msg.param == 0) {
        // A second deactivation in a row finds the flag cleared and does not release the devices
        // again.
        if (w.window_active) {
          ReleaseDevices();
          w.window_active = 0;
        }
      } else {
        w.window_active = 1;
        w.resume_pending = 1;
      }
      break;
    case MsgKind::Paint:
      if (DisplayUp() && w.window_shown) PresentIfDue();
      break;
    case MsgKind::DisplayChange:
      if (w.window_shown && h.mark_display_lost) h.mark_display_lost();
      break;
    case MsgKind::MouseMove:
      SetPointer(msg.x, msg.y);
      break;
    case MsgKind::ButtonDown:
    case MsgKind::ButtonUp: {
      bool down = msg.kind == MsgKind::ButtonDown;
      // Numbers above 2 count as the middle button and negative ones as the left, which keeps
      // index inside press_ticks.
      const int index = std::clamp(msg.button, 0, 2);
      int bit = 1 << index;
      // A negative coordinate leaves the pointer where it was.
      if (msg.x >= 0 && msg.y >= 0) SetPointer(msg.x, msg.y);
      // mouse_buttons follows the messages at once; the per-button values set by SetButton may
      // stay down longer after a short press.
      if (down) w.mouse_buttons |= bit;
      else w.mouse_buttons &= ~bit;
      const uint64_t now = ReadCycleCounter();
      if (down) {
        w.press_ticks[index] = now;
        // A new press cancels the release still held back from the previous one, which would
        // otherwise end this press too.
        w.pending_release &= ~bit;
      } else if (now - w.press_ticks[index] < kMinPressMicros * kCounterRate / 1'000'000) {
        w.pending_release |= bit;
        break;
      }
      SetButton(w, bit, down);
      break;
    }
    case MsgKind::ToggleFullScreen:
      if (h.toggle_full_screen) h.toggle_full_screen();
      break;
    case MsgKind::Screenshot:
      if (h.screenshot) h.screenshot();
      break;
    case MsgKind::Quit:
    case MsgKind::None:
      break;
  }
}

int PumpMessages() {
  WindowState& w = Window();
  // A hook or timer slot that pumps again from inside the loop returns here at once, without
  // taking a message.
  if (w.quit_flag || w.pump_busy) return w.quit_flag;
  w.pump_busy = 1;
  auto& backend = platform::Get();
  for (;;) {
    bool handled = false;
    platform::Message msg;
    if (backend.NextMessage(&msg)) {
      if (msg.kind == platform::MsgKind::Quit) {
        w.quit_flag = 1;
        ExitWithMessage("OK. Bye!");
      }
      WindowProc(msg);
      handled = true;
    }
    RunDueSlots();
    ReleaseHeldBackButtons(w);
    if (!w.window_active) {
      if (!FullScreen() && DisplayUp()) PresentIfDue();
      SleepFor(kInactiveSleepMs);
      // The call does not return while the window is inactive: it goes on taking one message per
      // turn until one activates the window.
      continue;
    }
    uint64_t before = w.last_present_ticks;
    if (PresentIfDue() == 0) {
      // A result of 0 means either presented or not yet due, so the time stamp tells them apart.
      // Idle waits just when the turn had neither a message nor a frame.
      if (!handled && w.last_present_ticks == before) Idle();
      break;
    }
    // A nonzero result means the display was busy or the present failed; the loop pauses and tries
    // again.
    SleepFor(kInactiveSleepMs);
  }
  if (w.resume_pending && w.window_active) {
    AcquireDevices();
    w.resume_pending = 0;
    if (FullScreen() && Hooks().repaint) Hooks().repaint();
  }
  w.pump_busy = 0;
  return w.quit_flag;
}

int PresentIfDue() {
  WindowState& w = Window();
  DeviceHooks& h = Hooks();
  if (!h.present_frame) return 0;
  if (h.display_busy && h.display_busy()) return 1;
  uint64_t now = ReadCycleCounter();
  bool restoring = h.display_restoring && h.display_restoring();
  int result = 0;
  bool presented = false;
  if (now - w.last_present_ticks > w.frame_period_ticks || restoring) {
    result = h.present_frame(FullScreen() ? 0 : 1);
    // The stamp is taken before the present and kept even if it fails, so drawing time counts
    // towards the next period.
    w.last_present_ticks = now;
    presented = true;
  }
  if (presented && result != 0 && h.display_restoring && h.display_restoring()) result = h.present_frame(0);
  return result;
}

int RoundRefreshRate(int measured_hz) {
  // Rounds down before the range check: 144 gives 140, 404 gives 400 and is accepted, 4 gives 0
  // and falls back to 120.
  int rate = measured_hz - measured_hz % 5;
  if (rate > 400 || rate <= 0) rate = kDefaultRefreshRate;
  return rate;
}

void MeasureRefreshRate() {
  // The platform knows the monitor's rate; the rounding rule still applies.
  WindowState& w = Window();
  w.refresh_rate = RoundRefreshRate(platform::Get().RefreshRateHz());
  w.frame_period_ticks = kCounterRate / static_cast<uint64_t>(w.refresh_rate);
  w.last_present_ticks = ReadCycleCounter();
}

void OnDisplayModeSet() {
  MeasureRefreshRate();
  ++Window().mode_sets_seen;
  if (Hooks().repaint) Hooks().repaint();
}

}  // namespace vv::shell
