// vvtool talk as a writer of the game's lines runs it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/run_command.h"

namespace {

// Runs the built vvtool through the shell and checks its exit status and printed text, and for the
// box also the picture file. Each test is skipped when the binary does not exist. Arguments go
// into the command line as they are, so texts with spaces need their own quotes, and error output
// is dropped.
class VvtoolTalk : public ::testing::Test {
 protected:
  void SetUp() override {
    tool_ = std::string(VV_BINARY_DIR) + "/bin/vvtool";
    if (!std::filesystem::exists(tool_)) GTEST_SKIP() << "vvtool not built";
  }
  vv::testing::CommandResult Tool(const std::string& args) {
    return vv::testing::RunCommand(tool_ + " talk " + args + " 2>/dev/null");
  }
  std::string tool_;
};

TEST_F(VvtoolTalk, Mouth) {
  auto r = Tool("mouth 'Tak.' --speech 1");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("shapes 18: 0 0 1 4 4 1 0 0 0 0 0 0 0 0 0 0 0 0\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("interval 3.968 ticks"), std::string::npos) << r.out;
  r = Tool("mouth 'Tak.'");
  // Both intervals fit a tick of 14 ms: 0.400 s over 4 shapes is 100 ms or 7.143 ticks, and one
  // second over 18 shapes is 55.6 ms or 3.968 ticks.
  EXPECT_NE(r.out.find("shapes 4: 0 2 4 0\nseconds 0.400\ninterval 7.143 ticks"), std::string::npos) << r.out;
  EXPECT_EQ(Tool("mouth 'Tak.' --speech soon").status, 1);
}

TEST_F(VvtoolTalk, Box) {
  // The process id in the name keeps test runs at the same time from sharing a file.
  const std::filesystem::path png =
      std::filesystem::temp_directory_path() / ("vv_talk_box_" + std::to_string(::getpid()) + ".png");
  auto r = Tool("box 'Wer bist du denn eigentlich?' --width 120 --at 50 140 --scroll 100 --png " + png.string());
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("box 120 x 75 at 101 68\nline 1: Wer bist du\nline 2: denn\nline 3: eigentlich?\n"), std::string::npos)
      << r.out;
  EXPECT_TRUE(std::filesystem::exists(png));
  std::filesystem::remove(png);
  // In turn: no position, no width, a width that is not a number, no text, and a position with one
  // coordinate.
  for (const char* bad : {"box Hallo --width 100", "box Hallo --at 1 2", "box Hallo --width x --at 1 2",
                          "box --width 100 --at 1 2", "box Hallo --width 100 --at 1"})
    EXPECT_EQ(Tool(bad).status, 1) << bad;
}

}  // namespace
