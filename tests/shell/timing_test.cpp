// Timing services on both clocks: the waits' tick arithmetic, the worker
// rhythm, pausing, and that a stopped routine never runs again.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "shell/timing.h"
#include "support/test_backends.h"

namespace vv::shell {
namespace {

// Most tests here run on a virtual clock that moves when something waits on it, so times can be
// compared exactly and due worker routines run during a Wait. The fixture starts the timer
// services before each test and stops them afterwards. The last test uses the real clock and
// threads to check what happens around StopWorker.
class VirtualTiming : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::InstallVirtualClock();
    ASSERT_EQ(StartTimers(nullptr), 0);
  }
  void TearDown() override { StopTimers(); }
  uint64_t Now() { return platform::Get().NowMicros(); }
};

// 4 / 5 is 0 whole ticks, so neither wait moves the clock.
TEST_F(VirtualTiming, WaitsBelowOneTickReturnAtOnce) {
  uint64_t t0 = Now();
  Wait(4);
  MarkTime();
  WaitSinceMark(4);
  EXPECT_EQ(Now(), t0);
}

TEST_F(VirtualTiming, WaitEndsAfterTheSecondTickFollowingTheCall) {
  for (uint32_t ms : {5u, 10u, 100u}) {
    uint32_t ticks0 = TickCount();
    uint64_t t0 = Now();
    Wait(ms);
    // Wait(10) ends 10 / 5 + 1 = 3 ticks on. The extra tick is needed because the first may come
    // at once: without it the wait could end before its 10 ms are over.
    EXPECT_EQ(TickCount(), ticks0 + ms / 5 + 1) << ms;
    uint64_t took = Now() - t0;
    EXPECT_GE(took, ms * 1000ull) << ms;
    EXPECT_LE(took, (ms + 5) * 1000ull) << ms;
  }
}

TEST_F(VirtualTiming, WaitSinceMarkCountsFromTheMark) {
  MarkTime();
  Wait(20);
  uint64_t t0 = Now();
  WaitSinceMark(30);  // 25 of the 30 ms have already passed
  // A wait counted from the call would take at least 30 ms, so this bound fails if the mark is
  // ignored.
  EXPECT_LE(Now() - t0, 15000u);
}

std::vector<uint64_t> g_starts;
uint64_t g_pass_us = 0;
// Notes when the pass began, then uses up g_pass_us of clock time to stand in for work.
void TimedPass() {
  g_starts.push_back(platform::Get().NowMicros());
  platform::Get().WaitUntil(platform::Get().NowMicros() + g_pass_us);
}

TEST_F(VirtualTiming, WorkerSleepsWhatIsLeftOfItsPeriod) {
  struct Case {
    uint64_t pass_ms;
    uint64_t expected_gap_ms;
  } cases[] = {{30, 50}, {60, 60}, {0, 50}};
  for (const auto& c : cases) {
    g_starts.clear();
    g_pass_us = c.pass_ms * 1000;
    ASSERT_EQ(StartWorker(kSlotCredits, 50, &TimedPass, 0), 0);
    while (g_starts.size() < 4) Wait(5);
    // The slot must be free before the next case can start its worker in it.
    StopWorker(kSlotCredits);
    for (size_t i = 1; i < g_starts.size(); ++i) {
      EXPECT_EQ(g_starts[i] - g_starts[i - 1], c.expected_gap_ms * 1000) << c.pass_ms;
    }
  }
}

int g_calls = 0;
void CountCall() { ++g_calls; }

TEST_F(VirtualTiming, PauseStopsTicksAndSlots) {
  g_calls = 0;
  StartWorker(kSlotGameTick, 5, &CountCall, 1);
  Wait(50);
  int before = g_calls;
  EXPECT_GT(before, 5);
  PauseTimers(0);
  uint32_t ticks = TickCount();
  // Ticks stand still during a pause, so the clock is moved by hand to each due time and the slots
  // are offered a run; neither the tick count nor the routine may advance.
  for (int i = 0; i < 20; ++i) {
    platform::Get().WaitUntil(NextSlotDueMicros());
    RunDueSlots();
  }
  EXPECT_EQ(TickCount(), ticks);
  EXPECT_EQ(g_calls, before);
  PauseTimers(1);
  Wait(20);
  EXPECT_GT(g_calls, before);
  EXPECT_EQ(StopWorker(kSlotGameTick), 0);
  EXPECT_EQ(StopWorker(kSlotGameTick), 1);  // already free
}

TEST(Timing, NothingStartsWhileTheServicesAreStopped) {
  testing::InstallVirtualClock();
  StopTimers();
  EXPECT_EQ(StartWorker(kSlotCredits, 10, &CountCall, 0), 1);
  EXPECT_EQ(StopWorker(kSlotCredits), 1);
  uint64_t t0 = platform::Get().NowMicros();
  Wait(100);  // returns at once
  EXPECT_EQ(platform::Get().NowMicros(), t0);
}

// Real threads: after StopWorker returns, the routine never runs again, so
// its owner may free what it used.
std::atomic<int> g_real_calls{0};
// Stands for the owner freeing its data. The flags are atomic because the test and the timer
// threads share them.
std::atomic<bool> g_freed{false};
std::atomic<bool> g_ran_after_free{false};
void RealRoutine() {
  // Read on entry, so it catches a call that begins after the stop.
  if (g_freed) g_ran_after_free = true;
  ++g_real_calls;
  std::this_thread::sleep_for(std::chrono::microseconds(300));
}

TEST(RealClockTiming, StoppedRoutinesNeverRunAgain) {
  platform::Install(std::make_unique<testing::RealClockBackend>());
  ASSERT_EQ(StartTimers(nullptr), 0);
  for (int round = 0; round < 20; ++round) {
    // Cleared before the worker starts, or its first call would count as a late one.
    g_freed = false;
    // Rounds alternate between the two slots, each with its own kind and period.
    int kind = round % 2;
    int slot = kind ? kSlotGameTick : kSlotCredits;
    ASSERT_EQ(StartWorker(slot, kind ? 1 : 2, &RealRoutine, kind), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(8));
    StopWorker(slot);
    g_freed = true;
    // Gives a late call time to show itself before the flag is cleared again.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_FALSE(g_ran_after_free);
  EXPECT_GT(g_real_calls, 0);  // a loaded machine may starve some rounds
  // The 5-ms tick runs on the real clock too.
  uint32_t t0 = TickCount();
  Wait(50);
  EXPECT_GE(TickCount(), t0 + 10);
  StopTimers();
}

}  // namespace
}  // namespace vv::shell
