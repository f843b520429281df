// The window procedure and the pump: activation pauses and resumes the
// devices, presentation follows the refresh period, the window's close ends
// the program, and the refresh-rate rounding rule.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

#include "shell/app.h"
#include "shell/timing.h"
#include "shell/window.h"
#include "support/test_backends.h"

namespace vv::shell {
namespace {

TEST(RefreshRate, MeasuredRatesAreRoundedDownToFiveOrDistrusted) {
  struct Case {
    int measured, used;
  } cases[] = {{77, 75}, {403, 400}, {407, 120}, {400, 400}, {60, 60}, {59, 55}, {0, 120}, {4, 120}};
  for (const auto& c : cases) EXPECT_EQ(RoundRefreshRate(c.measured), c.used) << c.measured;
}

struct Counters {
  int pause_sound = 0, resume_sound = 0, release_input = 0, acquire_input = 0, presents = 0, repaints = 0;
  bool full_screen = false;
};
Counters g;

void InstallCountingHooks() {
  g = Counters{};
  DeviceHooks& h = Hooks();
  h = DeviceHooks{};
  h.pause_sound = [] { ++g.pause_sound; };
  h.resume_sound = [] { ++g.resume_sound; };
  h.set_input_active = [](int mode) { mode ? ++g.acquire_input : ++g.release_input; };
  h.present_frame = [](int) { ++g.presents; return 0; };
  h.repaint = [] { ++g.repaints; };
  h.full_screen = [] { return g.full_screen; };
  h.display_origin_x = [] { return 384; };
}

// A headless run driven by `replay`, with the pump as every wait's routine.
void StartWithReplay(const std::string& replay) {
  std::string path = ::testing::TempDir() + "pump_replay_" + std::to_string(::getpid()) + ".txt";
  std::ofstream(path) << replay;
  platform::HeadlessOptions options;
  options.replay_path = path;
  options.idle_close_ms = 1000000;
  platform::Install(platform::MakeHeadlessBackend(options, nullptr));
  ResetWindowState();
  InstallCountingHooks();
  ASSERT_EQ(StartTimers(&PumpMessages), 0);
  MeasureRefreshRate();
}

TEST(Pump, PresentsOncePerRefreshPeriodWhileWaiting) {
  StartWithReplay("");
  Wait(1000);
  // 60 Hz headless display: about 60 presentations in a second of waiting.
  EXPECT_GE(g.presents, 55);
  EXPECT_LE(g.presents, 61);
  StopTimers();
}

TEST(Pump, DeactivationPausesDevicesUntilTheWindowIsBack) {
  StartWithReplay("100 deactivate\n600 activate\n");
  Wait(200);  // the window goes inactive at 100 ms: the pump holds the game
  EXPECT_EQ(g.pause_sound, 1);
  EXPECT_EQ(g.release_input, 1);
  EXPECT_GE(platform::Get().NowMicros(), 600000u);  // it only returned once active again
  EXPECT_EQ(g.resume_sound, 1);
  EXPECT_EQ(g.acquire_input, 1);
  EXPECT_FALSE(TimersPaused());
  StopTimers();
}

TEST(Pump, MinimisedFullScreenGameRepaintsOnReturn) {
  StartWithReplay("50 minimize\n300 restore\n");
  g.full_screen = true;
  Wait(100);
  EXPECT_GE(platform::Get().NowMicros(), 300000u);
  EXPECT_EQ(g.repaints, 1);
  StopTimers();
}

TEST(Pump, MouseFollowsTheClientPositionPlusTheScroll) {
  StartWithReplay("10 move 100 200\n20 down left\n");
  Wait(30);
  EXPECT_EQ(Window().pointer_x, 484);
  EXPECT_EQ(Window().pointer_y, 200);
  EXPECT_EQ(Window().client_mouse_x, 100);
  EXPECT_EQ(Window().left_button, 1);
  EXPECT_EQ(Window().mouse_buttons, 1);
  StopTimers();
}

// The game reads the buttons once a frame: a tap whose release comes at once
// must still read as held for a while, a longer click is let go when it ends.
TEST(Pump, AButtonReadsAsHeldForAMinimumTime) {
  struct Case {
    const char* replay;
    uint32_t look_at_ms;
    int left;
  } cases[] = {
      {"10 down left\n11 up left\n", 40, 1},    // a tap: still held
      {"10 down left\n11 up left\n", 100, 0},   // and let go after the minimum
      {"10 down left\n200 up left\n", 210, 0},  // a click: let go when it ends
      {"10 down left\n11 up left\n30 down left\n", 100, 1},  // pressed again: stays held
  };
  for (const Case& c : cases) {
    StartWithReplay(c.replay);
    Wait(c.look_at_ms);
    EXPECT_EQ(Window().left_button, c.left) << c.replay << " at " << c.look_at_ms;
    StopTimers();
  }
}

TEST(PumpDeathTest, ClosingTheWindowEndsWithExitCodeOne) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        StartWithReplay("10 close\n");
        for (;;) Wait(1000);
      },
      ::testing::ExitedWithCode(1), "");
}

}  // namespace
}  // namespace vv::shell
