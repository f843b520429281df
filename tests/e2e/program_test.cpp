// The game program end to end, headless: a replay drives it, its exit code,
// output and screenshots are checked, and two runs must agree to the byte.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/png.h"
#include "support/demo_data.h"

namespace {

namespace fs = std::filesystem;

// Runs the built game binary through the shell in a scratch folder and judges it by what it leaves
// behind: exit code, the two output streams and the screenshots. A test writes its replay with
// Write, Start runs the program to its end and returns an Outcome, and Read fetches the files for
// comparison. The folder is shared by the runs within one test, so a later run overwrites the
// output of an earlier one. An exit_code of -1 means that no normal exit was seen.
struct Outcome {
  int exit_code = -1;
  std::string out, err;
};

class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep tests that run at the same time out of each other's
    // folders.
    dir_ = fs::path(::testing::TempDir()) / ("vv_e2e_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    // The program opens on the main menu: it runs in a copy of the demo's data.
    have_data_ = vv::testing::CopyDemoData(dir_);
    // Tests that need no demo data still write their replay and lock here, so the folder must
    // exist even when nothing was copied.
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The temporary stream closes at the end of the statement, so the text is on disk before Start
  // launches the program.
  void Write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }
  // A file that cannot be opened reads as an empty string, not as an error.
  std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Runs the program in the test's folder with its own settings and lock.
  Outcome Start(const std::string& args, const std::string& env = "") {
    // env comes first on the line because its -u options must stand before the assignments. args
    // stays unquoted so that the shell splits it into words.
    std::string cmd = "cd '" + dir_.string() + "' && env " + env + " VASK_REGISTRY='" + (dir_ / "registry.ini").string() +
                      "' VASK_LOCK_FILE='" + (dir_ / "lock").string() + "' '" + VV_BINARY_DIR +
                      "/bin/VaskVeltrix' " + args + " > out.txt 2> err.txt";
    int status = std::system(cmd.c_str());
    Outcome r;
    // std::system returns a wait status, not the exit code: an exit with 2 has to be unpacked
    // before it compares equal to 2.
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = Read(dir_ / "out.txt");
    r.err = Read(dir_ / "err.txt");
    return r;
  }

  fs::path dir_;
  bool have_data_ = false;
};


TEST_F(Program, ReplayEndsWithTheWindowClosedAndAScreenshot) {
  if (!have_data_) GTEST_SKIP() << "the demo data is not built";
  Write("r.txt", "300 move 320 240\n500 shot a.png\n800 key ESCAPE\n1000 close\n");
  Outcome r = Start("--headless --replay r.txt");
  // A run ended by the replay's close exits with 1, not 0; the farewell on stdout tells it from a
  // failed start.
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "OK. Bye!\n");
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  std::string error;
  ASSERT_TRUE(vv::platform::ReadPngRgba((dir_ / "a.png").string(), &rgba, &w, &h, &error)) << error;
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
}

TEST_F(Program, WholeWorkSurfaceShot) {
  if (!have_data_) GTEST_SKIP() << "the demo data is not built";
  Write("r.txt", "500 shot w.png whole\n600 close\n");
  ASSERT_EQ(Start("--headless --replay r.txt").exit_code, 1);
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  std::string error;
  ASSERT_TRUE(vv::platform::ReadPngRgba((dir_ / "w.png").string(), &rgba, &w, &h, &error)) << error;
  // With "whole" the shot is 1024 pixels wide instead of the visible 640; the height stays 480.
  EXPECT_EQ(w, 1024);
  EXPECT_EQ(h, 480);
}

TEST_F(Program, TwoRunsOfOneReplayGiveIdenticalScreenshots) {
  if (!have_data_) GTEST_SKIP() << "the demo data is not built";
  Write("r.txt", "100 click 10 10\n700 shot a.png\n1500 shot b.png\n2000 close\n");
  ASSERT_EQ(Start("--headless --replay r.txt").exit_code, 1);
  // Both pictures are read into memory now, since the second run writes to the same names.
  std::string a1 = Read(dir_ / "a.png"), b1 = Read(dir_ / "b.png");
  ASSERT_EQ(Start("--headless --replay r.txt").exit_code, 1);
  // Two missing files would both read as empty and compare equal.
  EXPECT_FALSE(a1.empty());
  EXPECT_EQ(Read(dir_ / "a.png"), a1);
  EXPECT_EQ(Read(dir_ / "b.png"), b1);
}

TEST_F(Program, SecondCopyEndsAtOnceSilently) {
  int fd = ::open((dir_ / "lock").c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  // The lock belongs to this open file, so the program's own open of the same path conflicts with
  // it. It must be held until Start has returned.
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);  // the first copy
  Write("r.txt", "100 shot never.png\n");
  Outcome r = Start("--headless --replay r.txt");
  ::close(fd);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  EXPECT_FALSE(fs::exists(dir_ / "never.png"));
}

TEST_F(Program, AnswersLikeALinuxProgram) {
  Outcome help = Start("--help");
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.out.find("--headless"), std::string::npos);
  Outcome version = Start("--version");
  EXPECT_EQ(version.exit_code, 0);
  // rfind with position 0 matches only at the very start, which makes this a prefix test.
  EXPECT_EQ(version.out.rfind("VaskVeltrix ", 0), 0u);
  Outcome bad = Start("--no-such-option");
  EXPECT_EQ(bad.exit_code, 2);
  Outcome nodisplay = Start("", "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
  EXPECT_EQ(nodisplay.exit_code, 1);
  EXPECT_NE(nodisplay.err.find("--headless"), std::string::npos);
}

// Without DISPLAY the user may still have chosen an SDL video driver; the
// program hands the choice to SDL, which names what it cannot use.
TEST_F(Program, AnExplicitVideoDriverNeedsNoDisplay) {
  Outcome r = Start("", "-u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=no-such-driver");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err.find("no display found"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("no-such-driver"), std::string::npos) << r.err;
}

TEST_F(Program, BadReplayIsReportedWithItsLine) {
  // The first line is valid and the second has an unknown command, so the count in the message has
  // to start at 1.
  Write("r.txt", "100 move 1 2\n200 jump\n");
  Outcome r = Start("--headless --replay r.txt");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("line 2"), std::string::npos);
}

}  // namespace
