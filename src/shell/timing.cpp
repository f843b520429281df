// Timing services. Real clock: one thread runs every timer-callback slot on
// its own schedule and each worker slot has a thread. Virtual clock
// (headless): no threads at all; RunDueSlots runs whatever is due, in time
// order, whenever the main thread lets time pass.
#include "shell/timing.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/platform.h"
#include "shell/crash.h"

namespace vv::shell {
namespace {

uint64_t Now() { return platform::Get().NowMicros(); }

void TickRoutine() {
  if (!Timing().timers_paused.load()) Timing().tick_count.fetch_add(1);
}

// Runs one timer-callback slot as the common callback does: never twice at
// once, never while paused.
void RunTimerSlot(TimerSlot& slot) {
  if (slot.busy.load() || Timing().timers_paused.load()) return;
  slot.busy = 1;
  // Checked after marking busy: StopWorker frees the slot, then waits for
  // busy to clear, so a stopped routine is never entered again.
  SlotRoutine routine = slot.routine.load();
  if (slot.id.load() != kFreeSlot && routine) routine();
  slot.busy = 0;
}

void TimerThreadLoop() {
  InstallCrashStackForThread();
  TimingState& t = Timing();
  std::unique_lock<std::mutex> lock(Timing().schedule_mutex);
  while (!t.timer_thread_stop.load()) {
    uint64_t now = Now();
    uint64_t next = now + 100000;
    for (int i = 0; i < kTimerSlots; ++i) {
      TimerSlot& s = t.slots[i];
      if (s.id.load() == kFreeSlot || s.timer_kind != 1) continue;
      if (s.next_due_us.load() <= now) {
        lock.unlock();
        RunTimerSlot(s);
        lock.lock();
        uint64_t due = s.next_due_us.load() + s.period_ms * 1000ull;
        // Far behind (a stalled machine): pick up the beat instead of bursting.
        if (due + 4ull * s.period_ms * 1000 < now) due = now + s.period_ms * 1000ull;
        s.next_due_us = due;
      }
      next = std::min(next, s.next_due_us.load());
    }
    now = Now();
    if (next > now) {
      Timing().schedule_cv.wait_for(lock, std::chrono::microseconds(next - now));
    }
  }
}

void WorkerLoop(int slot_number) {
  InstallCrashStackForThread();
  TimingState& t = Timing();
  TimerSlot& s = t.slots[slot_number];
  while (s.id.load() != kFreeSlot) {
    if (t.timers_paused.load()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      continue;
    }
    s.pass_start = ReadCycleCounter();
    // One load: a slot stopped between a test and a second load would hand
    // back a null routine.
    if (SlotRoutine routine = s.routine.load()) routine();
    uint64_t elapsed_ms = (ReadCycleCounter() - s.pass_start) * 1000 / kCounterRate;
    if (elapsed_ms < s.period_ms) {
      // Sleep in short steps so StopWorker never waits a whole long period.
      uint64_t until = Now() + (s.period_ms - elapsed_ms) * 1000;
      while (s.id.load() != kFreeSlot) {
        uint64_t now = Now();
        if (now >= until) break;
        std::this_thread::sleep_for(std::chrono::microseconds(std::min<uint64_t>(until - now, 10000)));
      }
    }
  }
}

void StopTimerThread() {
  TimingState& t = Timing();
  if (!t.timer_thread.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(Timing().schedule_mutex);
    t.timer_thread_stop = true;
  }
  Timing().schedule_cv.notify_all();
  // A routine on the timer thread may itself end the program.
  if (std::this_thread::get_id() == t.timer_thread.get_id()) t.timer_thread.detach();
  else t.timer_thread.join();
}

// The wait routine used when the caller gives none: lets time pass until
// the next slot is due, so waits still end with a virtual clock.
int IdleWaitRoutine() {
  platform::Get().WaitUntil(NextSlotDueMicros());
  RunDueSlots();
  return 0;
}

}  // namespace

TimingState& Timing() {
  static TimingState state;
  return state;
}

uint64_t ReadCycleCounter() { return Now(); }

int StartTimers(WaitRoutine wait_routine) {
  TimingState& t = Timing();
  if (t.timers_running.load()) StopTimers();
  for (auto& s : t.slots) {
    s.id = kFreeSlot;
    s.busy = 0;
    s.timer_kind = 0;
    s.routine = nullptr;
    s.period_ms = 0;
  }
  t.timers_paused = 0;
  t.tick_count = 0;
  t.mark = 0;
  t.wait_routine = wait_routine ? wait_routine : &IdleWaitRoutine;
  t.virtual_clock = platform::Get().VirtualTime();
  t.timers_running = 1;
  if (StartWorker(kSlotTick, kTickMs, &TickRoutine, 1) != 0) {
    t.timers_running = 0;
    return 1;
  }
  return 0;
}

void StopTimers() {
  TimingState& t = Timing();
  if (!t.timers_running.load()) return;
  for (int i = 0; i < kTimerSlots; ++i) StopWorker(i);
  StopTimerThread();
  t.timers_running = 0;
}

int StartWorker(int slot, uint32_t period_ms, SlotRoutine routine, int timer_kind) {
  TimingState& t = Timing();
  if (!t.timers_running.load() || slot < 0 || slot >= kTimerSlots || period_ms == 0) return 1;
  TimerSlot& s = t.slots[slot];
  if (s.id.load() != kFreeSlot) StopWorker(slot);
  const uint64_t now = Now();
  std::lock_guard<std::mutex> lock(Timing().schedule_mutex);
  s.routine = routine;
  s.period_ms = period_ms;
  s.busy = 0;
  s.timer_kind = timer_kind == 1 ? 1 : 0;
  // A timer fires first after one period; a worker runs its first pass at once.
  s.next_due_us = s.timer_kind == 1 ? now + period_ms * 1000ull : now;
  s.id = t.next_thread_id++;
  if (t.next_thread_id == kFreeSlot) t.next_thread_id = 1;
  if (t.virtual_clock) return 0;
  if (s.timer_kind == 1) {
    if (!t.timer_thread.joinable()) {
      t.timer_thread_stop = false;
      t.timer_thread = std::thread(TimerThreadLoop);
    }
    Timing().schedule_cv.notify_all();
    return 0;
  }
  s.thread = std::thread(WorkerLoop, slot);
  return 0;
}

int StopWorker(int slot) {
  TimingState& t = Timing();
  if (slot < 0 || slot >= kTimerSlots) return 1;
  TimerSlot& s = t.slots[slot];
  if (s.id.load() == kFreeSlot || !t.timers_running.load()) return 1;
  {
    std::lock_guard<std::mutex> lock(Timing().schedule_mutex);
    s.id = kFreeSlot;
  }
  if (s.timer_kind == 1) {
    // A call already under way finishes before the routine may be freed.
    if (!t.virtual_clock && std::this_thread::get_id() != t.timer_thread.get_id()) {
      while (s.busy.load()) std::this_thread::yield();
    }
  } else if (s.thread.joinable()) {
    if (std::this_thread::get_id() != s.thread.get_id()) s.thread.join();
    else s.thread.detach();
  }
  s.timer_kind = 0;
  s.busy = 0;
  s.period_ms = 0;
  s.routine = nullptr;
  return 0;
}

void PauseTimers(int mode) {
  if (mode == 0) Timing().timers_paused = 1;
  else if (mode == 1 || mode == 2) Timing().timers_paused = 0;
}

void Wait(uint32_t ms) {
  TimingState& t = Timing();
  uint32_t n = ms / kTickMs;
  if (n == 0 || !t.timers_running.load()) return;
  uint32_t target = t.tick_count.load() + n;
  const uint64_t hint = t.wake_hint_us.load();
  t.wake_hint_us = Now() + (n + 1) * kTickMs * 1000ull;
  while (t.tick_count.load() <= target) {
    if (t.wait_routine()) break;
  }
  t.wake_hint_us = hint;  // an outer wait's hint, if this wait was nested
}

void MarkTime() { Timing().mark = Timing().tick_count.load(); }

void WaitSinceMark(uint32_t ms) {
  TimingState& t = Timing();
  uint32_t n = ms / kTickMs;
  if (n == 0 || !t.timers_running.load()) return;
  const uint64_t hint = t.wake_hint_us.load();
  uint32_t passed = t.tick_count.load() - t.mark;
  t.wake_hint_us = Now() + (passed > n ? 0 : (n + 1 - passed) * kTickMs * 1000ull);
  while (t.tick_count.load() - t.mark <= n) {
    if (t.wait_routine()) break;
  }
  t.wake_hint_us = hint;
}

uint32_t TickCount() { return Timing().tick_count.load(); }
bool TimersRunning() { return Timing().timers_running.load() != 0; }
bool TimersPaused() { return Timing().timers_paused.load() != 0; }

void RunDueSlots() {
  TimingState& t = Timing();
  if (!t.virtual_clock || !t.timers_running.load()) return;
  const uint64_t now = Now();
  // Bounded: each pass runs one slot and moves it one period on.
  for (int guard = 0; guard < 100000; ++guard) {
    int best = -1;
    uint64_t best_due = now + 1;
    for (int i = 0; i < kTimerSlots; ++i) {
      TimerSlot& s = t.slots[i];
      if (s.id.load() == kFreeSlot) continue;
      uint64_t due = s.next_due_us.load();
      if (due <= now && due < best_due) {
        best = i;
        best_due = due;
      }
    }
    if (best < 0) return;
    TimerSlot& s = t.slots[best];
    uint32_t id = s.id.load();
    uint64_t next;
    if (s.timer_kind == 1) {
      RunTimerSlot(s);
      next = best_due + s.period_ms * 1000ull;
    } else if (t.timers_paused.load()) {
      next = best_due + 5000;  // a paused worker looks again 5 ms later
    } else {
      // A worker sleeps for what is left of its period after a pass, or
      // runs again at once when the pass took longer than the period.
      uint64_t start = Now();
      s.pass_start = start;
      if (SlotRoutine routine = s.routine.load()) routine();
      uint64_t end = Now();
      next = end - start < s.period_ms * 1000ull ? start + s.period_ms * 1000ull : end;
    }
    if (s.id.load() == id) s.next_due_us = next;
  }
}

uint64_t NextSlotDueMicros() {
  TimingState& t = Timing();
  uint64_t now = Now();
  uint64_t next = now + kTickMs * 1000;
  if (!t.timers_running.load()) return next;
  if (!t.virtual_clock) {
    // Threads run the slots; the main thread only needs to wake for the
    // end of a wait (or, in a plain polling loop, at the next tick).
    uint64_t hint = t.wake_hint_us.load();
    if (hint > now && !t.timers_paused.load()) return hint;
    return next;
  }
  for (const auto& s : t.slots) {
    if (s.id.load() == kFreeSlot) continue;
    if (!t.virtual_clock && s.timer_kind != 1) continue;
    next = std::min(next, std::max(now, s.next_due_us.load()));
  }
  return next;
}

}  // namespace vv::shell
