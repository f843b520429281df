// The headless watchdog: a game that keeps waiting without presenting a
// frame for a minute of virtual time ends with its own exit code, so a soak
// tells a hang from a crash or a quit; a game in the background does not.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/headless/headless_backend.h"
#include "support/scratch_dir.h"

namespace vv::platform {
namespace {

constexpr uint64_t kFrameUs = 16667;

class Watchdog : public ::testing::Test {
 protected:
  // A backend that never closes its window by itself.
  std::unique_ptr<Backend> Make(const std::string& replay = "") {
    HeadlessOptions options;
    options.idle_close_ms = 1000000000;
    options.watchdog_ms = kWatchdogProgramMs;
    if (!replay.empty()) {
      options.replay_path = scratch_.path() + "/replay.txt";
      std::ofstream(options.replay_path) << replay;
    }
    std::string error;
    auto backend = MakeHeadlessBackend(options, &error);
    EXPECT_TRUE(backend) << error;
    return backend;
  }

  // The game's frame cycle: waits of one display period, presenting after
  // each until `present_until_us`, then only waiting, up to `end_us`.
  static void Play(Backend& b, uint64_t present_until_us, uint64_t end_us) {
    const std::vector<uint16_t> picture(640 * 480, 0x1234);
    Message m;
    while (b.NowMicros() < end_us) {
      b.WaitUntil(b.NowMicros() + kFrameUs);
      while (b.NextMessage(&m)) {
      }
      if (b.NowMicros() < present_until_us) b.Present(picture.data(), 640, 640, 480);
    }
  }

  testing::ScratchDir scratch_;
};

TEST_F(Watchdog, AFrozenGameEndsWithItsOwnCodeAndSaysSo) {
  EXPECT_EXIT(
      {
        auto b = Make();
        Play(*b, 5000000, 600000000);
      },
      ::testing::ExitedWithCode(kWatchdogExitCode), "no frame was presented for 60 virtual seconds");
}

TEST_F(Watchdog, NeverStartsPresentingIsAHangToo) {
  EXPECT_EXIT(
      {
        auto b = Make();
        Play(*b, 0, 600000000);
      },
      ::testing::ExitedWithCode(kWatchdogExitCode), "the last at 0.000 s");
}

TEST_F(Watchdog, PresentingGamesAndHiddenWindowsRunOn) {
  {
    // Ten virtual minutes of presented frames.
    auto b = Make();
    Play(*b, 600000000, 600000000);
    EXPECT_GE(b->NowMicros(), 600000000u);
  }
  {
    // Two minutes in the background and two minimised show nothing; the
    // watchdog counts again from the moment the window is back.
    auto b = Make("1000 deactivate\n121000 activate\n122000 minimize\n242000 restore\n");
    Play(*b, 1000000, 1000000);
    Play(*b, 0, 242000000 + 59000000);
    EXPECT_GE(b->NowMicros(), 300000000u);
  }
}

}  // namespace
}  // namespace vv::platform
