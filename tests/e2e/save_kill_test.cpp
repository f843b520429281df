// Saves survive the game being killed: a replay saves again and again (F5
// and the chooser under new names) while the test kills the program with
// SIGKILL at seeded random moments. After every kill each file in SAVEGAME
// is a whole save the game would load (as "vvtool save dump" reads it) or a
// temporary file the chooser does not list; the next start loads the newest
// quick save and clears what killed games left behind.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <thread>

#include "e2e/demo_game.h"
#include "game/saves.h"

namespace vv::testing::e2e {
namespace {

constexpr int kKills = 50;
// The kill comes within this many milliseconds after the game's first frame;
// instrumented builds run several times slower and get a longer window, so
// that their runs, too, reach their saves before most kills.
#if defined(__SANITIZE_ADDRESS__)
constexpr unsigned kKillWindowMs = 1200;
#else
constexpr unsigned kKillWindowMs = 300;
#endif

// From the scene's start on: F5 every 300 ms, and every 2.5 s the chooser
// (F2) saving under a new typed name, for ten virtual minutes (quick saves
// get a new name every virtual minute and are overwritten in between).
std::string SavingReplay(int run) {
  std::string replay;
  int chosen = 0;
  for (int t = 1000; t < 600000; t += 300) {
    if (t % 2500 < 300) {
      replay += std::to_string(t) + " key F2\n";
      const std::string name = "Kill " + std::to_string(run) + "-" + std::to_string(++chosen);
      replay += std::to_string(t + 600) + " type " + name + "\n";
      t += 600 + 120 * static_cast<int>(name.size()) + 200;
      replay += std::to_string(t) + " key RETURN\n";
      t += 300;
    }
    replay += std::to_string(t) + " key F5\n";
  }
  return replay;
}

class SaveKill : public DemoGame {
 protected:
  // Starts the game on the replay in the data folder; its process id.
  pid_t Start(const std::string& args) {
    const std::string binary = std::string(VV_BINARY_DIR) + "/bin/VaskVeltrix";
    std::vector<std::string> words = {binary, "--headless", "--new-game", "--no-sound", "--replay", "replay.txt"};
    std::istringstream more(args);
    for (std::string w; more >> w;) words.push_back(w);
    const std::string registry = (dir_ / "registry.ini").string(), lock = (dir_ / "lock").string();
    const pid_t pid = ::fork();
    if (pid == 0) {
      if (::chdir(dir_.c_str()) != 0) ::_exit(126);
      ::setenv("VASK_REGISTRY", registry.c_str(), 1);
      ::setenv("VASK_LOCK_FILE", lock.c_str(), 1);
      const int out = ::open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int err = ::open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out < 0 || err < 0) ::_exit(126);
      ::dup2(out, 1);
      ::dup2(err, 2);
      std::vector<char*> argv;
      for (std::string& w : words) argv.push_back(w.data());
      argv.push_back(nullptr);
      ::execv(binary.c_str(), argv.data());
      ::_exit(127);
    }
    return pid;
  }

  // Saves written under the runs' own names: not the autosave, the
  // scene-start file or a temporary one.
  size_t OwnSaves() {
    size_t n = 0;
    for (const std::string& name : Saves())
      if (!name.starts_with(game::kTemporaryPrefix) && name != "AUTOSAVE.sav" && name != "tempjs") ++n;
    return n;
  }

  // Each file in SAVEGAME: a whole save, or a temporary file. Returns the
  // number of temporary files.
  int ExpectOnlyWholeSaves(int kill) {
    int temporaries = 0;
    std::set<std::string> whole;
    for (const std::string& name : Saves()) {
      if (name.starts_with(game::kTemporaryPrefix)) {
        ++temporaries;
        continue;
      }
      // A file read whole before and not written since needs no new look.
      std::error_code ec;
      const fs::path path = dir_ / "SAVEGAME" / name;
      const auto stamp = std::make_pair(fs::last_write_time(path, ec), fs::file_size(path, ec));
      auto [known, fresh] = checked_.try_emplace(name, stamp);
      if (!fresh && known->second == stamp) {
        whole.insert(name);
        continue;
      }
      known->second = stamp;
      const auto r = vv::testing::RunCommand("'" + std::string(VV_BINARY_DIR) + "/bin/vvtool' save dump '" +
                                             (dir_ / "SAVEGAME" / name).string() + "' 2>&1");
      EXPECT_EQ(r.status, 0) << "after kill " << kill << ": " << name << ": " << r.out;
      if (r.status == 0) whole.insert(name);
      if (r.status != 0) checked_.erase(name);
    }
    // The chooser lists only those (and never "tempjs").
    const auto list = vv::testing::RunCommand("'" + std::string(VV_BINARY_DIR) + "/bin/vvtool' save list '" +
                                              (dir_ / "SAVEGAME").string() + "' --json");
    EXPECT_EQ(list.status, 0);
    for (size_t at = list.out.find("\"name\": \""); at != std::string::npos;
         at = list.out.find("\"name\": \"", at + 1)) {
      const size_t from = at + 9;
      const std::string listed = list.out.substr(from, list.out.find('"', from) - from);
      EXPECT_TRUE(whole.contains(listed) && listed != "tempjs") << "after kill " << kill << ": listed " << listed;
    }
    return temporaries;
  }

  std::map<std::string, std::pair<fs::file_time_type, uintmax_t>> checked_;
};

TEST_F(SaveKill, EveryFileIsAWholeSaveAfterEachKillAndTheNextStartIsUndisturbed) {
  std::mt19937 dice(23);
  int temporaries_seen = 0, saves_seen = 0;
  pid_t last = 0;
  for (int kill = 1; kill <= kKills; ++kill) {
    // A run of its own: new names in the chooser, quick saves of other minutes.
    Write("replay.txt", SavingReplay(kill));
    char clock[40];
    std::snprintf(clock, sizeof clock, "--clock 2026-03-14T%02d:%02d", 10 + kill / 60, kill % 60);
    // The kill comes at a random moment once the run has written its
    // first save of its own, however long the start takes (instrumented
    // builds on a busy machine are slow); the saves then come quickly on
    // the virtual clock, one every few milliseconds.
    const fs::path autosave = dir_ / "SAVEGAME" / "AUTOSAVE.sav";
    fs::remove(autosave);
    const size_t own_before = OwnSaves();
    const pid_t pid = Start(clock);
    ASSERT_GT(pid, 0);
    for (int waited = 0; waited < 4000 && OwnSaves() <= own_before; ++waited)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(dice() % kKillWindowMs));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the game ended before its kill " << kill << ": " << Read(dir_ / "out.txt") << Read(dir_ / "err.txt");
    last = pid;
    temporaries_seen += ExpectOnlyWholeSaves(kill);
    saves_seen = static_cast<int>(Saves().size());
    if (HasFailure()) return;
  }
  EXPECT_GT(saves_seen, kKills) << "the runs saved under names of their own";
  RecordProperty("temporaries_left_by_kills", temporaries_seen);

  // Half a save left by a killed game beside the whole ones.
  const fs::path stale = dir_ / "SAVEGAME" / (std::string(game::kTemporaryPrefix) + std::to_string(last) + "-7.tmp");
  std::ofstream(stale, std::ios::binary) << std::string(500, 'x');

  // The next start: the newest quick save loads, nothing a kill left stays.
  const Outcome r = Run("500 key F6\n3000 close\n", "--trace trace.txt");
  EXPECT_EQ(r.exit_code, 1) << r.err;
  EXPECT_EQ(r.out, "OK. Bye!\n");
  const std::string trace = Read(dir_ / "trace.txt");
  EXPECT_NE(trace.find(" load ok Schnellspeichern 2026-03-14 "), std::string::npos) << trace;
  EXPECT_EQ(ExpectOnlyWholeSaves(kKills + 1), 0) << "temporary files of killed games are removed";
}

}  // namespace
}  // namespace vv::testing::e2e
