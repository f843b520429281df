// The keyboard: a 40-ms poll on a worker slot drains the platform's key
// buffer into a table of key states, a table of unreported presses and the
// character of the last key event. The game reads them from the main thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/platform.h"

namespace vv::input {

inline constexpr int kKeyCount = 256;
inline constexpr int kKeyBufferEvents = 16;
inline constexpr uint32_t kPollPeriodMs = 40;

// Special arguments of KeyDown: either of the two keys.
inline constexpr int kEitherAlt = -6;
inline constexpr int kEitherShift = -5;
inline constexpr int kEitherControl = -4;

struct InputState {
  std::atomic<uint8_t> key_table[kKeyCount];    // `KeyTable`
  std::atomic<uint8_t> press_table[kKeyCount];  // `PressTable`
  std::atomic<uint8_t> typed_char{0};           // the current typed character
  std::atomic<int> initialised{0};
  std::atomic<int> busy{0};
  std::atomic<int> stop{0};
  std::atomic<int> released{0};
  std::atomic<int> has_keyboard{0};
  // Keys pressed and released within one poll: let go at the next poll, so
  // that the game, which reads the tables, sees a quick tap (poll thread only).
  platform::KeyEvent deferred_release[kKeyBufferEvents] = {};
  std::atomic<int> deferred_count{0};
  int (*pump)() = nullptr;
  InputState();
};

InputState& Input();
void ResetInput();

int InitInput(int (*pump)());
int CreateKeyboard();
void SetInputActive(int mode);
void ShutDownInput();
int KeyDown(int key);
int KeyPressed(int key);
uint8_t LastTypedChar();
uint8_t WaitTypedChar();
void PauseInputPolling();
void ResumeInputPolling();

// One poll: drains the platform's key buffer (the 40-ms slot's routine).
void PollInput();

// The character a key event gives, with the keypad rules applied over what
// the platform translated with the user's layout.
uint8_t ScanToChar(uint8_t scan, uint8_t platform_char);

}  // namespace vv::input
