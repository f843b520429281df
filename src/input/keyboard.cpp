// Keyboard tables and the poll. The tables are bytes written by the poll
// and read by the main thread without locks; a reader may see a state one
// event old, which the game tolerates.
#include "input/keyboard.h"

#include "platform/keys.h"
#include "platform/platform.h"
#include "shell/timing.h"

namespace vv::input {

// Turns the platform's key events into tables that the game can query at its own pace. PollInput
// fills the tables, and KeyDown, KeyPressed and the typed-character calls read them. A poll
// returns at once while `stop` or `released` is set, and `busy` marks one in progress. InitInput
// has to come before CreateKeyboard, and until the latter sets has_keyboard a poll reads no
// events.
InputState::InputState() {
  for (auto& k : key_table) k = 0;
  for (auto& k : press_table) k = 0;
}

InputState& Input() {
  static InputState state;
  return state;
}

void ResetInput() {
  InputState& s = Input();
  for (auto& k : s.key_table) k = 0;
  for (auto& k : s.press_table) k = 0;
  s.typed_char = 0;
  s.initialised = 0;
  s.busy = 0;
  s.stop = 0;
  s.released = 0;
  s.has_keyboard = 0;
  s.deferred_count = 0;
  s.pump = nullptr;
}

namespace {
void ClearKeyTable() {
  for (auto& k : Input().key_table) k = 0;
  Input().deferred_count = 0;
}

// Zeroing press_table arms the key for its next press, but also loses a press KeyPressed has not
// reported yet. That is why PollInput holds back a release that arrives in the same poll as its
// press.
void Release(InputState& s, const platform::KeyEvent& e) {
  s.key_table[e.scan] = e.data;
  s.press_table[e.scan] = 0;
  s.typed_char = e.data ? ScanToChar(e.scan, e.ch) : 0;
}

// Events from before the keyboard existed, or from while the window was
// inactive, are not the game's.
void DiscardKeyEvents() {
  platform::KeyEvent discard[kKeyBufferEvents];
  while (platform::Get().ReadKeyEvents(discard, kKeyBufferEvents) > 0) {
  }
}
}  // namespace

int InitInput(int (*pump)()) {
  InputState& s = Input();
  s.pump = pump;
  s.initialised = 1;
  s.busy = 0;
  s.stop = 0;
  if (shell::TimersRunning()) shell::StartWorker(shell::kSlotInput, kPollPeriodMs, &PollInput, 0);
  return 0;
}

int CreateKeyboard() {
  InputState& s = Input();
  if (!s.initialised || s.has_keyboard) return 1;
  PauseInputPolling();
  ClearKeyTable();
  DiscardKeyEvents();
  // Set only after the old events are drained, so that the first poll to read the buffer finds
  // none of them.
  s.has_keyboard = 1;
  ResumeInputPolling();
  return 0;
}

void SetInputActive(int mode) {
  InputState& s = Input();
  // Mode 0 only stops the polls and leaves the tables as they were. Modes 1 and 2 clear them
  // before polling goes on, or a key let go in the meantime would still count as held. Other
  // values do nothing.
  if (mode == 0) {
    s.released = 1;
  } else if (mode == 1 || mode == 2) {
    ClearKeyTable();
    DiscardKeyEvents();
    for (auto& p : s.press_table) p = 0;
    s.released = 0;
  }
}

void ShutDownInput() {
  InputState& s = Input();
  if (!s.initialised) return;
  PauseInputPolling();
  shell::StopWorker(shell::kSlotInput);
  s.has_keyboard = 0;
  ResumeInputPolling();
  s.initialised = 0;
}

int KeyDown(int key) {
  InputState& s = Input();
  // The special keys are negative, so they must be handled before the range check, which would
  // answer 0 for them.
  switch (key) {
    case kEitherAlt: return s.key_table[platform::kScanLAlt] | s.key_table[platform::kScanRAlt];
    case kEitherShift: return s.key_table[platform::kScanLShift] | s.key_table[platform::kScanRShift];
    case kEitherControl: return s.key_table[platform::kScanLControl] | s.key_table[platform::kScanRControl];
    default: break;
  }
  if (key < 0 || key >= kKeyCount) return 0;
  return s.key_table[key];
}

// press_table holds 0 for a key that is up, 2 for a press not yet reported and 1 for one already
// reported. Moving 2 to 1 here makes a held key count once, until its release sets 0 again.
int KeyPressed(int key) {
  if (key < 0 || key >= kKeyCount) return 0;
  InputState& s = Input();
  if (s.press_table[key] != 2) return 0;
  s.press_table[key] = 1;
  return KeyDown(key);
}

uint8_t LastTypedChar() { return Input().typed_char; }

uint8_t WaitTypedChar() {
  InputState& s = Input();
  s.typed_char = 0;
  if (!s.initialised) return 0;
  // The character comes from PollInput on the worker while this loop runs the pump. A nonzero
  // answer from the pump ends the wait with 0, and without a pump there is no waiting at all.
  while (s.typed_char == 0) {
    if (s.pump && s.pump()) return 0;
    if (!s.pump) break;
  }
  return s.typed_char;
}

void PauseInputPolling() {
  InputState& s = Input();
  while (s.busy) {
    if (s.pump) s.pump();
  }
  s.stop = 1;
}

void ResumeInputPolling() { Input().stop = 0; }

uint8_t ScanToChar(uint8_t scan, uint8_t platform_char) {
  switch (scan) {
    case platform::kScanNumpadDivide: return '/';
    case platform::kScanNumpadEnter: return 13;
    default: return platform_char;
  }
}

void PollInput() {
  InputState& s = Input();
  if (s.stop || s.released) return;
  s.busy = 1;
  if (s.has_keyboard) {
    // Last poll's held releases are applied before new events are read, so a fresh press of the
    // same key lands on top of its release and not under it.
    const int deferred = s.deferred_count;
    s.deferred_count = 0;
    for (int i = 0; i < deferred; ++i) Release(s, s.deferred_release[i]);
    platform::KeyEvent events[kKeyBufferEvents];
    bool pressed_now[kKeyCount] = {};
    int n = platform::Get().ReadKeyEvents(events, kKeyBufferEvents);
    for (int i = 0; i < n; ++i) {
      const auto& e = events[i];
      if (!(e.data & 0x80)) {
        // A tap that goes down and up within one poll keeps its key down until the next poll,
        // which leaves the game time to see it. With the list full, the release takes effect at
        // once.
        if (const int held = s.deferred_count; pressed_now[e.scan] && held < kKeyBufferEvents) {
          s.deferred_release[held] = e;
          s.deferred_count = held + 1;
          continue;
        }
        Release(s, e);
        continue;
      }
      pressed_now[e.scan] = true;
      // Pressed again: a release held back for it no longer holds.
      int kept = 0;
      // Packs the list in place; `kept` never passes k. For down, up, down in one poll the held
      // release is removed and the key stays down.
      for (int k = 0, held = s.deferred_count; k < held; ++k)
        if (s.deferred_release[k].scan != e.scan) s.deferred_release[kept++] = s.deferred_release[k];
      s.deferred_count = kept;
      s.key_table[e.scan] = e.data;
      // Only a key at 0 becomes 2, so repeated press events from a held key do not report it
      // again.
      if (s.press_table[e.scan] == 0) s.press_table[e.scan] = 2;
      s.typed_char = ScanToChar(e.scan, e.ch);
    }
  }
  s.busy = 0;
}

}  // namespace vv::input
