// Ways out of the program while the timer threads run: every one ends with
// its own status, none aborts in the destructor of a running thread.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <thread>

#include "platform/platform.h"
#include "shell/app.h"
#include "shell/timing.h"
#include "support/test_backends.h"

namespace vv::shell {
namespace {

void StartRealTimers() {
  platform::Install(std::make_unique<testing::RealClockBackend>());
  ASSERT_EQ(StartTimers(nullptr), 0);
  ASSERT_EQ(StartWorker(kSlotCredits, 2, [] {}, 0), 0);
}

void ExitFromTimerThread() { std::exit(5); }

TEST(ExitWhileTimersRun, EveryWayOutKeepsItsStatus) {
  EXPECT_EXIT(
      {
        StartRealTimers();
        EndProgram(4);
      },
      ::testing::ExitedWithCode(4), "");
  // A library's exit() on the main thread, as the display library does when
  // the display goes away.
  EXPECT_EXIT(
      {
        StartRealTimers();
        InstallForeignExitGuard();
        std::exit(3);
      },
      ::testing::ExitedWithCode(3), "");
  // The same from a routine on the timer thread.
  EXPECT_EXIT(
      {
        StartRealTimers();
        InstallForeignExitGuard();
        StartWorker(kSlotGameTick, 1, &ExitFromTimerThread, 1);
        for (;;) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      },
      ::testing::ExitedWithCode(5), "");
}

}  // namespace
}  // namespace vv::shell
