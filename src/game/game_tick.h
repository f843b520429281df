// The session's two timer routines: the game tick (5-ms slot: one tick per
// three calls and one more after every eleven ticks) that counts the game's
// countdowns and the game clock, and the 14-ms interface tick: music fades,
// the path search's clock, the waiting cursor while a scene loads,
// scrolling, and whether the pointer is in the window. Both run on the timer thread; everything they share with
// the main thread is atomic.
#pragma once

#include <atomic>
#include <cstdint>

namespace vv::game {

inline constexpr int kCallsPerTick = 3;
inline constexpr int kTicksPerExtraTick = 11;
inline constexpr int kTicksPerClockStep = 64;
inline constexpr int kCursorDelayTicks = 2;
inline constexpr int kWindowTestCalls = 3;  // the interface tick's window test

// The countdowns the actor modules keep, each stepped once per tick by the
// module that owns it. An empty hook does nothing.
struct TickHooks {
  void (*talk_clock)() = nullptr;         // counts up while a face talks
  void (*message_countdown)() = nullptr;  // down while not 0
  void (*hero_step)() = nullptr;          // the hero's step countdown
  void (*anima_countdowns)() = nullptr;
  void (*person_countdowns)() = nullptr;  // each person's while above 0
};

struct TickState {
  std::atomic<int> calls{0};         // calls since the last tick
  std::atomic<int> sinceExtra{0};    // ticks since the last extra tick
  std::atomic<int> clockCounter{0};  // 0..63
  // Clock steps the main thread has still to apply to the clock variable
  // (the timer thread never writes the variable table).
  std::atomic<int> clockSteps{0};
  std::atomic<uint32_t> ticks{0};    // ticks counted (not under GameFrozen)
  std::atomic<int> cursorDelay{0};   // the cursor's animation delay
  std::atomic<uint32_t> interfaceCalls{0};
  TickHooks hooks;
};

TickState& Ticks();
// The counters start again; installed hooks stay.
void ResetTicks();

// The 5-ms slot routine.
void TickGame();
// One game tick (nothing under GameFrozen).
void RunGameTick();
// Main thread: the clock steps counted since the last call go into the
// clock variable, which restarts when it passes its maximum.
void ApplyGameClock();

// The 14-ms slot routine.
void InterfaceTick();

}  // namespace vv::game
