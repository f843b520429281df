// F12 saves the visible picture for the player: by date and time, a second
// one in the same minute beside the first, into the folder asked for; a
// headless run without one writes nothing and says so once per press.
#include "demo_game.h"

namespace {

using vv::testing::e2e::DemoGame;
namespace fs = std::filesystem;

TEST_F(DemoGame, F12SavesTheVisiblePictureByDateAndTime) {
  const std::string replay = "1500 key F12\n1700 key F12\n2000 close\n";
  const vv::testing::e2e::Outcome run = Run(replay, "--pictures-dir pics");
  EXPECT_EQ(run.exit_code, 1) << run.err;
  EXPECT_EQ(run.err, "");
  for (const char* name : {"VaskVeltrix-2026-03-14-0926.png", "VaskVeltrix-2026-03-14-0926-2.png"}) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    std::string error;
    ASSERT_TRUE(vv::platform::ReadPngRgba((dir_ / "pics" / name).string(), &rgba, &w, &h, &error)) << name << error;
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
  }
}

TEST_F(DemoGame, F12WithoutAFolderInAHeadlessRunWritesNothing) {
  const vv::testing::e2e::Outcome run = Run("1500 key F12\n2000 close\n");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err, "VaskVeltrix: screenshot: a headless run writes pictures only with --pictures-dir\n");
}

}  // namespace
