// The demo game run end to end, headless, in a copy of the demo's data
// folder with its own settings, lock and output; screenshots compared with
// golden pictures.
//
// Golden pictures: see support/golden.h.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/png.h"
#include "support/demo_data.h"
#include "support/golden.h"
#include "support/run_command.h"
#include "support/scratch_dir.h"

namespace vv::testing::e2e {

namespace fs = std::filesystem;

constexpr const char* kClock = "--clock 2026-03-14T09:26";
constexpr const char* kQuickSave = "Schnellspeichern 2026-03-14 09-26";

struct Outcome {
  int exit_code = -1;
  std::string out, err;
};

struct Capture {
  Outcome outcome;
  std::string trace, wav;
  std::vector<std::string> shots;
};

class DemoGame : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(scratch_.path()) / "game";
    if (!vv::testing::CopyDemoData(dir_)) GTEST_SKIP() << "the demo data is not built";
  }

  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void Write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }

  void Settings(const std::string& args) {
    const std::string cmd = "VASK_REGISTRY='" + (dir_ / "registry.ini").string() + "' '" + VV_BINARY_DIR +
                            "/bin/vvtool' settings " + args + " > /dev/null 2>&1";
    ASSERT_EQ(vv::testing::RunCommand(cmd).status, 0) << args;
  }

  // Runs the program on `replay` in the data folder with its own settings,
  // lock and output: `options` come before the replay, `args` after the clock.
  Outcome Launch(const std::string& replay, const std::string& options, const std::string& args = "") {
    Write("replay.txt", replay);
    const std::string cmd = "cd '" + dir_.string() + "' && VASK_REGISTRY='" + (dir_ / "registry.ini").string() +
                            "' VASK_LOCK_FILE='" + (dir_ / "lock").string() + "' '" + VV_BINARY_DIR +
                            "/bin/VaskVeltrix' --headless " + options + "--replay replay.txt " + kClock + " " + args +
                            " > out.txt 2> err.txt";
    const int status = std::system(cmd.c_str());
    Outcome r;
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = Read(dir_ / "out.txt");
    r.err = Read(dir_ / "err.txt");
    return r;
  }

  // A new game, without `sound` as on a machine without a sound card.
  Outcome Run(const std::string& replay, const std::string& args = "", bool sound = false) {
    return Launch(replay, std::string("--new-game ") + (sound ? "" : "--no-sound "), args);
  }

  std::set<std::string> Saves() {
    std::set<std::string> names;
    if (!fs::exists(dir_ / "SAVEGAME")) return names;
    for (const auto& e : fs::directory_iterator(dir_ / "SAVEGAME")) names.insert(e.path().filename().string());
    return names;
  }

  void ExpectGolden(const fs::path& shot, const std::string& golden_name) {
    vv::testing::ExpectGoldenPicture(shot, golden_name);
  }

  // Two runs of the replay from the same start; both must agree to the byte.
  Capture RunTwice(const std::string& replay, const std::vector<std::string>& shots, bool sound = false,
                   const std::string& args = "") {
    Capture first;
    for (int run = 0; run < 2; ++run) {
      for (const auto& e : fs::directory_iterator(dir_ / "SAVEGAME")) fs::remove(e.path());
      for (const std::string& s : shots) fs::remove(dir_ / s);
      Capture c;
      c.outcome = Run(replay, "--trace trace.txt" + std::string(sound ? " --audio-out out.wav " : " ") + args, sound);
      c.trace = Read(dir_ / "trace.txt");
      if (sound) c.wav = Read(dir_ / "out.wav");
      for (const std::string& s : shots) c.shots.push_back(Read(dir_ / s));
      if (run == 0) {
        first = c;
        continue;
      }
      EXPECT_EQ(c.trace, first.trace);
      EXPECT_TRUE(c.wav == first.wav) << "the sound differs between two runs";
      for (size_t i = 0; i < shots.size(); ++i) EXPECT_TRUE(c.shots[i] == first.shots[i]) << shots[i] << " differs";
    }
    return first;
  }

  // Where the trace has the line "frame N " + rest, from `from` on; npos
  // when it has none.
  static size_t Find(const std::string& trace, const std::string& rest, size_t from = 0) {
    for (size_t at = trace.find(rest, from); at != std::string::npos; at = trace.find(rest, at + 1))
      if (at > 0 && trace[at - 1] == ' ' && (at + rest.size() == trace.size() || trace[at + rest.size()] == '\n'))
        return at;
    return std::string::npos;
  }

  vv::testing::ScratchDir scratch_;
  fs::path dir_;
};

}  // namespace vv::testing::e2e
