// --frame-cpu: a line for every presented frame, matching --frame-times,
// written out also when the game ends through the closed window.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "demo_game.h"

namespace vv::testing::e2e {
namespace {

struct CpuLine {
  unsigned long long frame = 0, cpu_us = 0, wall_us = 0;
  std::string label;
  long game_frame = -1;  // N of "game N"
};

std::vector<CpuLine> ParseCpu(const std::string& text) {
  std::vector<CpuLine> lines;
  std::istringstream in(text);
  for (std::string row; std::getline(in, row);) {
    std::istringstream r(row);
    CpuLine l;
    r >> l.frame >> l.cpu_us >> l.wall_us >> l.label;
    if (l.label == "game") r >> l.game_frame;
    lines.push_back(l);
  }
  return lines;
}

TEST_F(DemoGame, FrameCpuHasALinePerPresentedFrameLabelledWithWhatWasShown) {
  // No input: the window is closed two seconds in ("OK. Bye!", exit code 1).
  const Outcome r = Run("", "--frame-cpu cpu.txt --frame-times times.txt");
  ASSERT_EQ(r.exit_code, 1) << r.err;
  const std::vector<CpuLine> cpu = ParseCpu(Read(dir_ / "cpu.txt"));
  std::vector<unsigned long long> presented;
  std::istringstream times(Read(dir_ / "times.txt"));
  for (unsigned long long n, us; times >> n >> us;) presented.push_back(n);
  ASSERT_GT(presented.size(), 60u);
  ASSERT_EQ(cpu.size(), presented.size());

  unsigned long long cpu_total = 0, wall = 0;
  long game = -1;
  bool playing = false;
  for (size_t i = 0; i < cpu.size(); ++i) {
    const CpuLine& l = cpu[i];
    SCOPED_TRACE("line " + std::to_string(i + 1));
    EXPECT_EQ(l.frame, presented[i]);
    EXPECT_GE(l.wall_us, wall);
    wall = l.wall_us;
    cpu_total += l.cpu_us;
    // The session loads, then plays: no loading frame comes after play began.
    if (l.label == "game") {
      EXPECT_GE(l.game_frame, game);
      game = l.game_frame;
      playing = true;
    } else {
      EXPECT_EQ(l.label, "loading");
      EXPECT_FALSE(playing);
    }
  }
  EXPECT_TRUE(playing);
  EXPECT_GT(game, 60);
  EXPECT_GT(cpu_total, 0u);
}

}  // namespace
}  // namespace vv::testing::e2e
