// The key events a backend has seen and the game has not read yet. The
// backend fills it from its event source; the 40-ms keyboard poll drains it
// from the timer thread, hence the lock.
#pragma once

#include <cstddef>
#include <deque>
#include <mutex>

#include "platform/platform.h"

namespace vv::platform {

class KeyQueue {
 public:
  // Events beyond this many unread ones are dropped, as a full hardware
  // buffer drops them.
  static constexpr size_t kCapacity = 256;

  void Push(const KeyEvent& event) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (events_.size() < kCapacity) events_.push_back(event);
  }

  int Read(KeyEvent* out, int max) {
    std::lock_guard<std::mutex> lock(mutex_);
    int n = 0;
    while (n < max && !events_.empty()) {
      out[n++] = events_.front();
      events_.pop_front();
    }
    return n;
  }

 private:
  std::mutex mutex_;
  std::deque<KeyEvent> events_;
};

}  // namespace vv::platform
