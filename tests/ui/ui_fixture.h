// The machine the dialog and menu tests run on: the headless platform with
// its virtual clock, the replayed input, the timers, the keyboard poll, a
// display in a window and a patterned scene behind the dialogs. Actions can
// be scheduled at virtual times (to look at the screen while a dialog
// waits), and pictures compared with the golden ones under tests/ui/golden.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "audio/music.h"
#include "audio/sound_device.h"
#include "game/main_menu.h"
#include "game/widgets.h"
#include "gfx/display.h"
#include "gfx/sprites.h"
#include "input/keyboard.h"
#include "io/file.h"
#include "io/pak.h"
#include "platform/headless/headless_backend.h"
#include "platform/platform.h"
#include "platform/png.h"
#include "shell/app.h"
#include "shell/config.h"
#include "shell/timing.h"
#include "shell/window.h"
#include "support/scratch_dir.h"

namespace vv::game::testing {

struct Scheduled {
  uint64_t at_ms = 0;
  std::function<void()> action;
  bool done = false;
};

// What the test pump runs; one machine at a time.
struct PumpSchedule {
  std::vector<Scheduled> actions;
  uint64_t deadline_ms = 60000;  // the pump reports quitting after this
  bool quit = false;
  std::function<void()> every;  // called at every turn of the pump
};

inline PumpSchedule& Schedule() {
  static PumpSchedule s;
  return s;
}

inline uint64_t NowMs() { return platform::Get().NowMicros() / 1000; }

inline int TestPump() {
  PumpSchedule& s = Schedule();
  const uint64_t now = NowMs();
  if (s.every) s.every();
  for (auto& a : s.actions)
    if (!a.done && now >= a.at_ms) {
      a.done = true;
      a.action();
    }
  if (s.quit || now >= s.deadline_ms) return 1;
  return shell::PumpMessages();
}

inline uint16_t SceneColour(int x, int y) {
  // A calm gradient with a grid, so that capture, darkening and tint show.
  const int r = 6 + (x * 12) / 1024, g = 20 + (y * 24) / 480, b = 10 + ((x + y) % 64 < 2 ? 12 : 0);
  return static_cast<uint16_t>((r << 11) | (g << 5) | b);
}

// A slider frame like the game's "RAMA.BM": 200 x 20, a bevelled groove.
inline std::vector<uint16_t> SliderFramePixels() {
  std::vector<uint16_t> p(200 * 20);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 200; ++x) {
      const bool edge = x == 0 || y == 0 || x == 199 || y == 19;
      p[y * 200 + x] = edge ? 0xFEA0 : static_cast<uint16_t>(0x2104 + (y / 4) * 0x0841);
    }
  return p;
}

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Schedule() = PumpSchedule{};
    shell::ResetConfig();
    old_cwd_ = std::filesystem::current_path();
  }

  void TearDown() override {
    // A look at the screen that never came would pass unseen.
    for (const Scheduled& a : Schedule().actions)
      EXPECT_TRUE(a.done) << "the action at " << a.at_ms << " ms never ran";
    ResetWidgets();
    ResetMainMenu();
    shell::StopTimers();
    input::ShutDownInput();
    input::ResetInput();
    audio::ResetSound();
    audio::ResetMusic();
    io::ResetPaks();
    io::ResetFiles();
    gfx::ResetSpriteLayer();
    gfx::ResetDisplay();
    shell::Hooks() = shell::DeviceHooks{};
    shell::ResetWindowState();
    Schedule() = PumpSchedule{};
    std::filesystem::current_path(old_cwd_);
  }

  // Brings the machine up over a replay (lines of docs/replay.md).
  void Start(const std::string& replay, bool sound = false) {
    const std::string replay_path = dir_.path() + "/replay.txt";
    std::ofstream(replay_path) << replay;
    platform::HeadlessOptions options;
    options.replay_path = replay_path;
    options.idle_close_ms = 1000000000;
    options.no_sound = !sound;
    if (sound) options.audio_out = WavPath();
    std::string error;
    auto backend = platform::MakeHeadlessBackend(options, &error);
    ASSERT_TRUE(backend) << error;
    platform::Install(std::move(backend));
    shell::ResetWindowState();
    ASSERT_EQ(shell::StartTimers(&TestPump), 0);
    input::ResetInput();
    input::InitInput(&TestPump);
    input::CreateKeyboard();
    if (sound) {
      ASSERT_EQ(audio::OpenSoundDevice(&TestPump), 0);
      shell::SetConfigWord(shell::kCfgSoundAvailable, 1);
    }
    auto& h = shell::Hooks();
    h.display_busy = &gfx::DisplayBusy;
    h.present_frame = &gfx::PresentFrameHook;
    h.display_restoring = &gfx::DisplayRestoring;
    h.repaint = &gfx::RepaintDisplayList;
    h.full_screen = &gfx::DisplayFullScreen;
    gfx::InitDisplay(&shell::OnDisplayModeSet);
    ASSERT_EQ(gfx::SetScreenMode(gfx::kModeWindow, 640, 480, 16, 1024, 480, 0), 0);
    gfx::ResetSpriteLayer();
    gfx::Sprites().edge_smoothing = false;
    scene_.resize(static_cast<size_t>(gfx::kWorkWidth) * gfx::kWorkHeight);
    for (int y = 0; y < gfx::kWorkHeight; ++y)
      for (int x = 0; x < gfx::kWorkWidth; ++x) scene_[y * gfx::kWorkWidth + x] = SceneColour(x, y);
    gfx::SetSceneBackground({gfx::kWorkWidth, gfx::kWorkHeight, scene_.data()});
    gfx::RedrawScene(0);
    InitWidgets(&TestPump);
    slider_frame_ = SliderFramePixels();
    Widgets().slider_frame = {200, 20, slider_frame_.data()};
    shell::Window().game_cursor_shown = 1;
  }

  // Runs `action` at every turn of the pump.
  void Every(std::function<void()> action) { Schedule().every = std::move(action); }
  // Runs `action` when the virtual clock reaches `ms`.
  void At(uint64_t ms, std::function<void()> action) { Schedule().actions.push_back({ms, std::move(action), false}); }

  // The visible 640 x 480 of the work surface now.
  static std::vector<uint16_t> Screen() {
    std::vector<uint16_t> out(static_cast<size_t>(gfx::kScreenWidth) * gfx::kScreenHeight);
    const auto& d = gfx::Display();
    for (int y = 0; y < gfx::kScreenHeight; ++y)
      std::copy_n(d.work.data() + static_cast<size_t>(y) * gfx::kWorkWidth + d.view_offset_x, gfx::kScreenWidth,
                  out.data() + static_cast<size_t>(y) * gfx::kScreenWidth);
    return out;
  }

  std::string WavPath() const { return dir_.path() + "/capture.wav"; }
  const std::string& Dir() const { return dir_.path(); }

  // Compares a screen with tests/ui/golden/<name>.png. VV_UPDATE_GOLDEN=1
  // writes the golden picture instead; the picture taken is always written
  // to the build folder's ui-golden/ beside a failing comparison.
  static void ExpectGolden(const std::string& name, const std::vector<uint16_t>& screen) {
    const std::string golden = std::string(VV_SOURCE_DIR) + "/tests/ui/golden/" + name + ".png";
    const std::string out_dir = std::string(VV_BINARY_DIR) + "/ui-golden";
    std::filesystem::create_directories(out_dir);
    const std::string actual = out_dir + "/" + name + ".png";
    ASSERT_TRUE(platform::WritePng16(actual, screen.data(), gfx::kScreenWidth, gfx::kScreenWidth,
                                     gfx::kScreenHeight, platform::PixelFormat::Rgb565));
    if (std::getenv("VV_UPDATE_GOLDEN")) {
      std::filesystem::create_directories(std::filesystem::path(golden).parent_path());
      std::filesystem::copy_file(actual, golden, std::filesystem::copy_options::overwrite_existing);
      return;
    }
    std::vector<uint8_t> want, got;
    int ww = 0, wh = 0, gw = 0, gh = 0;
    std::string error;
    ASSERT_TRUE(platform::ReadPngRgba(golden, &want, &ww, &wh, &error))
        << error << " (VV_UPDATE_GOLDEN=1 makes it; see docs/replay.md)";
    ASSERT_TRUE(platform::ReadPngRgba(actual, &got, &gw, &gh, &error)) << error;
    ASSERT_EQ(ww, gw);
    ASSERT_EQ(wh, gh);
    size_t first = want.size();
    for (size_t i = 0; i < want.size(); ++i)
      if (want[i] != got[i]) {
        first = i;
        break;
      }
    EXPECT_EQ(first, want.size()) << name << ": differs first at (" << (first / 4) % gw << ", " << (first / 4) / gw
                                  << "); compare " << golden << " with " << actual;
  }

 private:
  ::vv::testing::ScratchDir dir_;
  std::vector<uint16_t> scene_;
  std::vector<uint16_t> slider_frame_;
  std::filesystem::path old_cwd_;
};

}  // namespace vv::game::testing
