// The game window's state, its window procedure and the message pump that
// every waiting loop turns: one message per call, and a presentation
// whenever a display period has passed.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/platform.h"

namespace vv::shell {

inline constexpr int kDefaultRefreshRate = 120;
inline constexpr int kInactiveSleepMs = 10;
// The shortest time a button reads as held. The game samples the buttons once
// a frame, so a touchpad tap, whose press and release arrive together, would
// otherwise never be seen; a player's click lasts longer than this anyway.
inline constexpr uint64_t kMinPressMicros = 60'000;

struct WindowState {
  std::atomic<int> window_active{1};   // `WindowActive`
  std::atomic<int> resume_pending{0};  // `ResumePending`
  std::atomic<int> window_shown{1};    // `WindowShown`
  int pump_busy = 0;                   // `PumpBusy`
  std::atomic<int> quit_flag{0};       // `QuitFlag`
  std::atomic<int> mouse_buttons{0};   // `MouseButtons`
  std::atomic<int> left_button{0}, right_button{0}, middle_button{0};
  // Releases held back until their press has lasted kMinPressMicros (main thread only).
  uint64_t press_ticks[3] = {};
  int pending_release = 0;
  std::atomic<int> pointer_x{0}, pointer_y{0};              // `PointerX`, `PointerY`
  std::atomic<int16_t> client_mouse_x{0}, client_mouse_y{0};
  int refresh_rate = kDefaultRefreshRate;  // `RefreshRate`
  uint64_t frame_period_ticks = 0;         // `FramePeriodTicks`
  uint64_t last_present_ticks = 0;         // `LastPresentTicks`
  int system_cursor_mode = 0;              // `SystemCursorMode`
  std::atomic<int> game_cursor_shown{0};   // `GameCursorShown` (the interface tick writes it)
  // Start-up results the rest of the game reads.
  uint16_t sound_available = 0;            // `SoundAvailable`
  int movies_on_data_root = 0;             // `MoviesOnDataRoot`
  int main_menu_result = 0;                // `MainMenuResult`
  // Set by the display's OnDisplayModeSet callback path; a test can count.
  int mode_sets_seen = 0;
};

WindowState& Window();
void ResetWindowState();

// Handles one window message as the window procedure does.
void WindowProc(const platform::Message& msg);

int PumpMessages();
int PresentIfDue();
void MeasureRefreshRate();
void OnDisplayModeSet();

// The rule that turns a measured rate into the one used: down to a multiple
// of 5; above 400 or 0 means the measurement is not to be trusted (120).
int RoundRefreshRate(int measured_hz);

}  // namespace vv::shell
