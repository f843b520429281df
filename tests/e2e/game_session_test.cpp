// A game of the demo end to end, headless, in a copy of the demo's data
// folder: the new game's first scene (compared with its golden picture),
// the files a scene start leaves, a quick save and a quick load across two
// runs, the easy version's files, a missing SAVEGAME folder, and two runs
// of one replay agreeing to the byte.
//
// Golden pictures live in tests/e2e/golden/. After a change that is meant
// to alter one, look at the old and the new picture, then rewrite them with
//   VV_UPDATE_GOLDEN=1 build/tests/e2e/test_e2e --gtest_filter='DemoGame.*'
#include <gtest/gtest.h>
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
#include "support/run_command.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kClock = "--clock 2026-03-14T09:26";
constexpr const char* kQuickSave = "Schnellspeichern 2026-03-14 09-26";

struct Outcome {
  int exit_code = -1;
  std::string out, err;
};

class DemoGame : public ::testing::Test {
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
  void Write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }

  void Settings(const std::string& args) {
    const std::string cmd = "VASK_REGISTRY='" + (dir_ / "registry.ini").string() + "' '" + VV_BINARY_DIR +
                            "/bin/vvtool' settings " + args + " > /dev/null 2>&1";
    ASSERT_EQ(vv::testing::RunCommand(cmd).status, 0) << args;
  }

  // Runs the game in the data folder with its own settings, lock and output.
  Outcome Run(const std::string& replay, const std::string& args = "") {
    Write("replay.txt", replay);
    const std::string cmd = "cd '" + dir_.string() + "' && VASK_REGISTRY='" + (dir_ / "registry.ini").string() +
                            "' VASK_LOCK_FILE='" + (dir_ / "lock").string() + "' '" + VV_BINARY_DIR +
                            "/bin/VaskVeltrix' --headless --no-sound --new-game --replay replay.txt " + kClock + " " + args +
                            " > out.txt 2> err.txt";
    const int status = std::system(cmd.c_str());
    Outcome r;
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = Read(dir_ / "out.txt");
    r.err = Read(dir_ / "err.txt");
    return r;
  }

  std::set<std::string> Saves() {
    std::set<std::string> names;
    if (!fs::exists(dir_ / "SAVEGAME")) return names;
    for (const auto& e : fs::directory_iterator(dir_ / "SAVEGAME")) names.insert(e.path().filename().string());
    return names;
  }

  // Compares a screenshot with its golden picture pixel by pixel; on a
  // difference both pictures are written side by side for a person to see.
  void ExpectGolden(const fs::path& shot, const std::string& golden_name) {
    const fs::path golden = fs::path(VV_SOURCE_DIR) / "tests" / "e2e" / "golden" / golden_name;
    if (std::getenv("VV_UPDATE_GOLDEN")) {
      fs::create_directories(golden.parent_path());
      fs::copy_file(shot, golden, fs::copy_options::overwrite_existing);
      return;
    }
    std::vector<uint8_t> got, want;
    int gw = 0, gh = 0, ww = 0, wh = 0;
    std::string error;
    ASSERT_TRUE(vv::platform::ReadPngRgba(shot.string(), &got, &gw, &gh, &error)) << error;
    ASSERT_TRUE(vv::platform::ReadPngRgba(golden.string(), &want, &ww, &wh, &error))
        << error << " (VV_UPDATE_GOLDEN=1 writes it)";
    ASSERT_EQ(gw, ww);
    ASSERT_EQ(gh, wh);
    if (got == want) return;
    std::vector<uint16_t> both(size_t(gw) * 2 * gh);
    auto to565 = [](const std::vector<uint8_t>& rgba, size_t i) {
      return uint16_t((rgba[4 * i] >> 3) << 11 | (rgba[4 * i + 1] >> 2) << 5 | rgba[4 * i + 2] >> 3);
    };
    for (int y = 0; y < gh; ++y)
      for (int x = 0; x < gw; ++x) {
        both[size_t(y) * 2 * gw + x] = to565(got, size_t(y) * gw + x);
        both[size_t(y) * 2 * gw + gw + x] = to565(want, size_t(y) * gw + x);
      }
    const std::string diff = ::testing::TempDir() + "/" + golden_name + "-" + std::to_string(::getpid()) + "-diff.png";
    vv::platform::WritePng16(diff, both.data(), 2 * gw, 2 * gw, gh, vv::platform::PixelFormat::Rgb565);
    ADD_FAILURE() << shot << " differs from " << golden << "; both pictures (new left) in " << diff;
  }

  vv::testing::ScratchDir scratch_;
  fs::path dir_;
};

TEST_F(DemoGame, ANewGameShowsTheCourtyardAndLeavesItsStartFiles) {
  const Outcome r = Run("1000 shot sc034.png\n1100 close\n");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "OK. Bye!\n");
  ExpectGolden(dir_ / "sc034.png", "new_game_sc034.png");

  const std::string snapshot = Read(dir_ / "SAVEGAME" / "tempjs");
  const std::string autosave = Read(dir_ / "SAVEGAME" / "AUTOSAVE.sav");
  ASSERT_EQ(snapshot.size(), 1135u);  // no items
  ASSERT_EQ(autosave.size(), snapshot.size());
  EXPECT_EQ(snapshot.substr(0, 25), "Vask Veltrix - normal ver");
  EXPECT_EQ(snapshot[15], 'n');
  EXPECT_EQ(std::string(snapshot.c_str() + 93), "SC034.CCG");
  EXPECT_EQ(snapshot[1112 + 6], 0);  // a scene start restores no hero
  EXPECT_EQ(autosave.substr(80), snapshot.substr(80));
  EXPECT_EQ(Saves(), (std::set<std::string>{"tempjs", "AUTOSAVE.sav"}));
}

TEST_F(DemoGame, AQuickSaveInTheAlleyIsLoadedBackByTheNextRun) {
  const Outcome first = Run("600 key F5\n900 shot a.png whole\n1000 close\n", "--scene SC035 --trace t1.txt");
  EXPECT_EQ(first.exit_code, 1) << first.err;
  const std::string name = std::string(kQuickSave) + ".sav";
  ASSERT_TRUE(fs::exists(dir_ / "SAVEGAME" / name)) << first.err;
  EXPECT_NE(Read(dir_ / "t1.txt").find("save quicksave ok " + name), std::string::npos);

  const Outcome second = Run("600 key F6\n900 shot b.png whole\n1000 close\n", "--trace t2.txt");
  EXPECT_EQ(second.exit_code, 1) << second.err;
  const std::string trace = Read(dir_ / "t2.txt");
  EXPECT_EQ(trace.find("frame 0 scene SC034.CCG\n"), 0u) << trace;
  const size_t load = trace.find("load ok " + name);
  ASSERT_NE(load, std::string::npos) << trace;
  EXPECT_NE(trace.find("scene SC035.CCG", load), std::string::npos) << trace;
  // The same scene, drawn the same way.
  EXPECT_EQ(Read(dir_ / "b.png"), Read(dir_ / "a.png"));
}

TEST_F(DemoGame, TheEasyVersionWritesLightFiles) {
  Settings("create --directory '" + dir_.string() + "'");
  Settings("set EasyVer int 1");
  const Outcome r = Run("600 key F5\n1000 close\n");
  EXPECT_EQ(r.exit_code, 1) << r.err;
  EXPECT_EQ(Saves(), (std::set<std::string>{"tempjs", "AUTOSAVE.svl", std::string(kQuickSave) + ".svl"}));
  const std::string autosave = Read(dir_ / "SAVEGAME" / "AUTOSAVE.svl");
  EXPECT_EQ(autosave.substr(0, 24), "Vask Veltrix - light ver");
  EXPECT_EQ(autosave[15], 'l');
}

TEST_F(DemoGame, WithoutASaveFolderTheGameSaysSoAndWritesNothing) {
  fs::remove_all(dir_ / "SAVEGAME");
  std::set<std::string> before;
  for (const auto& e : fs::recursive_directory_iterator(dir_)) before.insert(e.path().string());
  const Outcome r = Run("600 key F5\n1000 close\n");
  EXPECT_EQ(r.exit_code, 1);
  // The quick save the player asked for: a message box (printed headless).
  EXPECT_NE(r.err.find("FEHLER BEIM \xC3\x96""FFNEN DER DATEI:"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(kQuickSave), std::string::npos) << r.err;
  // The automatic ones: a line each, and play went on.
  EXPECT_NE(r.err.find("scene-start snapshot"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("autosave"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir_ / "SAVEGAME"));
  std::set<std::string> after;
  for (const auto& e : fs::recursive_directory_iterator(dir_)) after.insert(e.path().string());
  for (const char* f : {"replay.txt", "out.txt", "err.txt", "lock", "registry.ini"})
    before.insert((dir_ / f).string());
  for (const std::string& p : after) EXPECT_TRUE(before.count(p)) << "stray file " << p;
}

TEST_F(DemoGame, TwoRunsOfOneReplayAgreeToTheByte) {
  const std::string replay = "300 move 200 200\n500 key F5\n700 shot a.png\n900 key F6\n1200 shot b.png\n1400 close\n";
  struct Result {
    std::string a, b, trace, snapshot, autosave, quick;
  };
  auto once = [&] {
    for (const std::string& f : Saves()) fs::remove(dir_ / "SAVEGAME" / f);
    const Outcome r = Run(replay, "--trace trace.txt");
    EXPECT_EQ(r.exit_code, 1) << r.err;
    return Result{Read(dir_ / "a.png"),        Read(dir_ / "b.png"),
                Read(dir_ / "trace.txt"),    Read(dir_ / "SAVEGAME" / "tempjs"),
                Read(dir_ / "SAVEGAME" / "AUTOSAVE.sav"), Read(dir_ / "SAVEGAME" / (std::string(kQuickSave) + ".sav"))};
  };
  const Result one = once();
  const Result two = once();
  EXPECT_FALSE(one.a.empty());
  EXPECT_FALSE(one.quick.empty());
  EXPECT_NE(one.trace.find("load ok"), std::string::npos) << one.trace;
  EXPECT_EQ(one.a, two.a);
  EXPECT_EQ(one.b, two.b);
  EXPECT_EQ(one.trace, two.trace);
  EXPECT_EQ(one.snapshot, two.snapshot);
  EXPECT_EQ(one.autosave, two.autosave);
  EXPECT_EQ(one.quick, two.quick);
}

}  // namespace
