// The replay file that drives a headless run: one event a line,
// "TIME_MS VERB ARGS...". See docs/replay.md.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace vv::platform {

struct ReplayEvent {
  enum class Kind : uint8_t {
    Message,   // a window message (mouse, activation, close)
    KeyDown,   // scan, ch
    KeyUp,     // scan
    Shot,      // text: PNG path
    Answer,    // answer for the next message box
    Pointer,   // the pointer leaves (inside false) or enters the window
  };
  uint64_t time_ms = 0;
  Kind kind = Kind::Message;
  Message message;
  uint8_t scan = 0;
  uint8_t ch = 0;
  MsgBoxAnswer answer = MsgBoxAnswer::Ok;
  std::string text;
  bool whole = false;  // Shot: the whole work surface, not the visible window
  bool inside = true;  // Pointer
};

// Parses a replay; events come out sorted by time (stable for equal times).
// False with *error ("line N: ...") on a malformed line.
bool ParseReplay(const std::string& text, std::vector<ReplayEvent>* events, std::string* error);

// How long a "key" or "type" press is held, so a 40-ms keyboard poll sees it.
inline constexpr uint64_t kReplayKeyHoldMs = 60;
inline constexpr uint64_t kReplayTypeSpacingMs = 120;

}  // namespace vv::platform
