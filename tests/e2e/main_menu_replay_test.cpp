// The program from its main menu, headless, in a copy of the demo's data:
// "Quit" ends it normally, "Start" plays the first scene, "Load" opens the
// chooser on the game's first frame and Esc leaves the player in the scene;
// in the game, F4's menu turns the subtitles off and the settings keep it.
// The menu waits for a choice from about 11 s (logos, title, panel).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/png.h"
#include "platform/settings.h"
#include "support/demo_data.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int exit_code = -1;
  std::string out, err;
};

class MenuReplay : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(scratch_.path()) / "game";
    if (!vv::testing::CopyDemoData(dir_)) GTEST_SKIP() << "the demo data is not built";
  }

  std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  Outcome Run(const std::string& replay) {
    std::ofstream(dir_ / "replay.txt") << replay;
    const std::string cmd = "cd '" + dir_.string() + "' && VASK_REGISTRY='" + (dir_ / "registry.ini").string() +
                            "' VASK_LOCK_FILE='" + (dir_ / "lock").string() + "' '" + VV_BINARY_DIR +
                            "/bin/VaskVeltrix' --headless --no-sound --replay replay.txt --trace trace.txt"
                            " > out.txt 2> err.txt";
    const int status = std::system(cmd.c_str());
    Outcome r;
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = Read(dir_ / "out.txt");
    r.err = Read(dir_ / "err.txt");
    return r;
  }

  // The centre of a screenshot, as 8-bit RGB.
  std::vector<uint8_t> Pixel(const std::string& shot, int x, int y) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    std::string error;
    EXPECT_TRUE(vv::platform::ReadPngRgba((dir_ / shot).string(), &rgba, &w, &h, &error)) << error;
    if (rgba.empty()) return {};
    const size_t i = (static_cast<size_t>(y) * w + x) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
  }

  vv::testing::ScratchDir scratch_;
  fs::path dir_;
};

TEST_F(MenuReplay, QuitEndsTheProgramNormally) {
  const Outcome r = Run("12500 shot menu.png\n13000 click 320 381\n");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_FALSE(fs::exists(dir_ / "SAVEGAME" / "tempjs")) << "no game was played";
  // The panel's "Quit" button stood where it was clicked.
  EXPECT_NE(Pixel("menu.png", 320, 381), Pixel("menu.png", 320, 440));
}

TEST_F(MenuReplay, StartPlaysTheFirstScene) {
  const Outcome r = Run("13000 click 320 305\n17000 close\n");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "OK. Bye!\n");
  EXPECT_NE(Read(dir_ / "trace.txt").find("SC034"), std::string::npos);
  EXPECT_TRUE(fs::exists(dir_ / "SAVEGAME" / "tempjs"));
}

TEST_F(MenuReplay, LoadOpensTheChooserOnTheFirstFrameAndEscStaysInTheScene) {
  const Outcome r =
      Run("13000 click 320 343\n15500 shot chooser.png\n16000 keydown ESCAPE\n16300 keyup ESCAPE\n"
          "17500 shot scene.png\n18000 close\n");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "OK. Bye!\n");
  EXPECT_NE(Read(dir_ / "trace.txt").find("SC034"), std::string::npos);
  // The chooser's panel covered the middle of the scene, and went.
  EXPECT_NE(Pixel("chooser.png", 320, 240), Pixel("scene.png", 320, 240));
}

TEST_F(MenuReplay, F4TurnsTheSubtitlesOffAndTheSettingsKeepIt) {
  // The in-game menu (centred 440 x 380): "GameCtrl" at y 166; its dialog
  // (500 x 306): the "DialogOnOff" switch at (253, 154), "MainMenu" at y 252;
  // then the menu's "Resume" at y 325.
  // An installed game: the settings name its folder, and the defaults follow.
  std::ofstream(dir_ / "registry.ini") << "[" << vv::platform::kSettingsKeyName << "]\n"
                                       << "Directory = string:" << dir_.string() << "\n";
  const Outcome r = Run("13000 click 320 305\n17000 keydown F4\n17100 keyup F4\n18000 click 320 232\n"
                        "19000 shot controls.png\n19500 click 349 255\n20500 click 320 355\n21500 click 320 391\n"
                        "22500 close\n");
  EXPECT_EQ(r.exit_code, 1) << r.err;
  const std::string settings = Read(dir_ / "registry.ini");
  const size_t at = settings.find("Config = hex:");
  ASSERT_NE(at, std::string::npos) << settings;
  // The block's bytes as "xx," each: the subtitles' word is at byte 4.
  const std::string block = settings.substr(at + 13, 38 * 3 - 1);
  EXPECT_EQ(block.substr(4 * 3, 5), "00,00") << block;
  EXPECT_EQ(block.substr(2 * 3, 5), "01,00") << "the talk interruption is left as it was: " << block;
  EXPECT_NE(Pixel("controls.png", 320, 240), Pixel("controls.png", 320, 20)) << "the dialog was up";
}

}  // namespace
