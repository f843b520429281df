// Headless backend: no window and no sound card. Time is virtual and moves
// only while the main thread waits, input comes from a replay, presented
// frames can be saved as PNG and everything played is captured as WAV.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/platform.h"

namespace vv::platform {

inline constexpr uint64_t kWatchdogProgramMs = 60000;
// Distinct from 1 (a fatal error or the closed window), 2 (usage) and 128+N
// (a signal), so a soak tells a hang from the rest.
inline constexpr int kWatchdogExitCode = 3;

struct HeadlessOptions {
  std::string replay_path;     // "" = no input
  std::string frames_dir;      // "" = do not save every frame
  std::string audio_out;       // "" = mix and discard
  std::string frame_times;     // "" = none; else a line per presented frame: number, virtual microseconds
  // "" = none; else a line per presented frame: its number, the process CPU
  // time used since the previous presentation and the wall time since the
  // backend was made (both microseconds), and `frame_label`'s text. A
  // measurement of the program, not game input: it reads the real clocks.
  std::string frame_cpu;
  // What the game is showing ("menu", "game 123", ...), for `frame_cpu`.
  std::function<std::string()> frame_label;
  bool no_sound = false;       // behave as a machine without a sound card
  int refresh_hz = 60;
  // When the replay runs out, the window is closed this much later; without
  // a replay, at this time after the start.
  uint64_t idle_close_ms = 2000;
  // The run fails (exit code kWatchdogExitCode) when no frame was presented
  // for this much virtual time while the window was shown: the game hangs
  // in a loop that waits without pumping. 0 (tests without a display) turns
  // the watchdog off; the program uses kWatchdogProgramMs.
  uint64_t watchdog_ms = 0;
  // The calendar date at virtual time 0 ("--clock"); it moves with the clock.
  LocalTime clock_start = kVirtualClockStart;
  // Saves the whole work surface for "shot FILE whole" (the display sets it).
  std::function<bool(const std::string& path)> save_work_surface;
};

// Null with *error when the replay cannot be read.
std::unique_ptr<Backend> MakeHeadlessBackend(const HeadlessOptions& options, std::string* error);

}  // namespace vv::platform
