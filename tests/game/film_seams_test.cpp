// The scene refresh behind the loop's slot: a requested cross-fade takes
// its 32 steps of 70 ms and ends on exactly the picture the plain drawing
// makes (also outside the view of a wide scene); scene 201 shows a FIR
// picture a step; the request is used up.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/film_seams.h"
#include "game/loop_seams.h"
#include "game/scene_loop.h"
#include "game/session.h"
#include "game_fixture.h"

namespace vv::game {
namespace {

class Refresh : public testing::GameTest {
 protected:
  void TearDown() override {
    EndGameSession();
    GameTest::TearDown();
  }

  // The scene's part of the work surface.
  std::vector<uint16_t> Screen(int width = 640) {
    const gfx::DisplayState& d = gfx::Display();
    std::vector<uint16_t> out;
    for (int y = 0; y < 480; ++y)
      out.insert(out.end(), d.surface_pixels + y * d.surface_pitch, d.surface_pixels + y * d.surface_pitch + width);
    return out;
  }

  // The scene's plain first drawing, then the same scene started again
  // with a cross-fade from a screen painted over.
  void FadeAgainstPlain(const std::string& scene, int width) {
    WriteResources();
    std::map<std::string, std::vector<uint8_t>> global = {{"INV_C.BM", testing::Picture16(2, 2, 1)}};
    for (int i = 0; i < kCrossFadeSteps; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "FIR%02d.BM", i);
      global[name] = testing::Picture16(8, 8, uint16_t(0x0800 * (i % 31 + 1)));
    }
    WritePak("GLOBAL.PAK", global);
    WriteScene({scene, "[PRE]\nLET MENU 1\n", width, 0x07E0});
    SessionOptions options;
    options.startScene = scene;
    SetSessionOptions(options);
    BeginGameSession();
    EnterGame();
    StartScene();
    const std::vector<uint16_t> plain = Screen(width);

    const gfx::DisplayState& d = gfx::Display();
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 1024; ++x) d.surface_pixels[y * d.surface_pitch + x] = uint16_t(x * 31 + y);
    Loop().crossFadeRequested = true;
    const uint32_t before = shell::TickCount();
    Seams().refresh_scene();
    EXPECT_GE(shell::TickCount() - before, uint32_t(kCrossFadeSteps * kCrossFadeStepMs / shell::kTickMs));
    EXPECT_EQ(CrossFade().steps, kCrossFadeSteps);
    EXPECT_FALSE(Loop().crossFadeRequested);
    EXPECT_FALSE(gfx::Sprites().snapshot_mode);
    EXPECT_TRUE(Screen(width) == plain) << scene << ": the fade ends on the plain drawing";
  }
};

TEST_F(Refresh, CrossFadeEndsOnThePlainDrawing) {
  FadeAgainstPlain("SC034", 640);
  EXPECT_EQ(CrossFade().firePictures, 0);
}

TEST_F(Refresh, WideSceneFadesToThePlainDrawingOutsideTheViewToo) {
  FadeAgainstPlain("SC035", 1016);
}

TEST_F(Refresh, SceneTwoHundredOneShowsAFirePictureEachStep) {
  FadeAgainstPlain("SC201", 640);
  EXPECT_EQ(CrossFade().firePictures, kCrossFadeSteps);
}

TEST_F(Refresh, WithoutARequestTheSceneIsDrawnAtOnce) {
  WriteGame();
  BeginGameSession();
  EnterGame();
  StartScene();
  CrossFade().steps = 0;
  const uint32_t before = shell::TickCount();
  Seams().refresh_scene();
  EXPECT_EQ(CrossFade().steps, 0);
  EXPECT_LT(shell::TickCount() - before, 2u);
  Loop().crossFadeRequested = true;
  RefreshScenePlain();
  EXPECT_EQ(CrossFade().steps, 0) << "the plain drawing never fades";
  EXPECT_FALSE(Loop().crossFadeRequested);
}

}  // namespace
}  // namespace vv::game
