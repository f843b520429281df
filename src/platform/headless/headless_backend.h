// Headless backend: no window and no sound card. Time is virtual and moves
// only while the main thread waits, input comes from a replay, presented
// frames can be saved as PNG and everything played is captured as WAV.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/platform.h"

namespace vv::platform {

struct HeadlessOptions {
  std::string replay_path;     // "" = no input
  std::string frames_dir;      // "" = do not save every frame
  std::string audio_out;       // "" = mix and discard
  bool no_sound = false;       // behave as a machine without a sound card
  int refresh_hz = 60;
  // When the replay runs out, the window is closed this much later; without
  // a replay, at this time after the start.
  uint64_t idle_close_ms = 2000;
  // The calendar date at virtual time 0 ("--clock"); it moves with the clock.
  LocalTime clock_start = kVirtualClockStart;
  // Saves the whole work surface for "shot FILE whole" (the display sets it).
  std::function<bool(const std::string& path)> save_work_surface;
};

// Null with *error when the replay cannot be read.
std::unique_ptr<Backend> MakeHeadlessBackend(const HeadlessOptions& options, std::string* error);

}  // namespace vv::platform
