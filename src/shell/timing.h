// Timing services: the 5-ms tick, six periodic slots (timer callbacks or
// worker threads), the pause flag and the pump-turning waits. With a virtual
// clock (headless) every slot runs on the main thread as time is advanced,
// so a run is deterministic.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace vv::shell {

inline constexpr int kTimerSlots = 6;
inline constexpr uint32_t kFreeSlot = 0x12345678;
inline constexpr uint32_t kTickMs = 5;

// Slot numbers the program uses.
inline constexpr int kSlotSoundRefill = 0;   // worker, 50 ms
inline constexpr int kSlotGameTick = 1;      // timer, 5 ms (menu: 17 ms)
inline constexpr int kSlotInterface = 2;     // timer, 14 ms
inline constexpr int kSlotCredits = 3;       // worker, 2 ms
inline constexpr int kSlotInput = 4;         // worker, 40 ms
inline constexpr int kSlotTick = 5;          // timer, 5 ms

using SlotRoutine = void (*)();
using WaitRoutine = int (*)();

// The timer thread reads a slot while the main thread starts or stops it.
struct TimerSlot {
  std::atomic<SlotRoutine> routine{nullptr};
  std::atomic<uint32_t> id{kFreeSlot};
  std::atomic<uint8_t> timer_kind{0};  // 1 timer callback, 0 worker thread
  std::atomic<uint8_t> busy{0};
  std::atomic<uint32_t> period_ms{0};
  uint64_t pass_start = 0;             // the worker's own
  std::atomic<uint64_t> next_due_us{0};  // next run (timer slots; virtual-clock workers)
  std::thread thread;
};

struct TimingState {
  TimerSlot slots[kTimerSlots];
  std::atomic<uint32_t> tick_count{0};
  std::atomic<uint32_t> timers_running{0};
  std::atomic<uint32_t> timers_paused{0};
  uint32_t mark = 0;
  WaitRoutine wait_routine = nullptr;
  bool virtual_clock = false;
  // Real clock: one thread serves every timer-callback slot.
  std::thread timer_thread;
  std::atomic<bool> timer_thread_stop{false};
  std::mutex schedule_mutex;  // guards the timer thread's schedule
  std::condition_variable schedule_cv;
  uint32_t next_thread_id = 1;
  // Real clock: when a wait knows the time it will end, the pump sleeps
  // until then instead of waking at every tick (0: no such wait).
  std::atomic<uint64_t> wake_hint_us{0};
};

TimingState& Timing();

int StartTimers(WaitRoutine wait_routine);
void StopTimers();
int StartWorker(int slot, uint32_t period_ms, SlotRoutine routine, int timer_kind);
int StopWorker(int slot);
void PauseTimers(int mode);
void Wait(uint32_t ms);
void MarkTime();
void WaitSinceMark(uint32_t ms);
uint32_t TickCount();
bool TimersRunning();
bool TimersPaused();

// The counter behind presentation and worker timing: microseconds of the
// platform clock (virtual when headless), so CounterRate is 1,000,000.
uint64_t ReadCycleCounter();
inline constexpr uint64_t kCounterRate = 1'000'000;

// Virtual clock: runs every slot that is due at the clock's present time,
// in time order. Real clock: nothing to do (threads run the slots).
void RunDueSlots();
// The earliest time a slot wants to run (virtual clock), or the next 5-ms
// tick boundary (real clock); the pump sleeps no longer than this.
uint64_t NextSlotDueMicros();

}  // namespace vv::shell
