// A game of the demo end to end: the new game's first scene (compared with
// its golden picture), the files a scene start leaves, a quick save and a
// quick load across two runs, the easy version's files, a missing SAVEGAME
// folder, and two runs of one replay agreeing to the byte.
#include "demo_game.h"

namespace {

using vv::testing::e2e::DemoGame;
using vv::testing::e2e::Outcome;
using vv::testing::e2e::kQuickSave;
namespace fs = std::filesystem;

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
  // The first run loads its own save too, so that both pictures come from the
  // same path (once the quick save's name label has faded: F6 waits for
  // it): the sprite layer smooths the hero's outline only when a
  // placement stays inside his clip, which the move from his parked place
  // after a load does not; and the lantern has played as long in both.
  // The mouse rests in the open middle, so that the cursor stands still in
  // both pictures.
  const Outcome first =
      Run("100 move 320 240\n600 key F5\n1400 key F6\n3900 shot a.png whole\n4000 close\n", "--scene SC035 --trace t1.txt");
  EXPECT_EQ(first.exit_code, 1) << first.err;
  const std::string name = std::string(kQuickSave) + ".sav";
  ASSERT_TRUE(fs::exists(dir_ / "SAVEGAME" / name)) << first.err;
  EXPECT_NE(Read(dir_ / "t1.txt").find("save quicksave ok " + name), std::string::npos);

  // A load fades in (2.24 s): both pictures are taken 2.5 s after it.
  const Outcome second = Run("100 move 320 240\n600 key F6\n3100 shot b.png whole\n3200 close\n", "--trace t2.txt");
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
  // F6 once the quick save's name label has faded.
  const std::string replay = "300 move 200 200\n500 key F5\n700 shot a.png\n1300 key F6\n1600 shot b.png\n1800 close\n";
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
