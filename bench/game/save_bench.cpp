// A full save of 84 items followed by its load, against the least any save
// costs: one write of the same bytes to a new file and one rename.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "game/inventory.h"
#include "game/saves.h"
#include "scene/scene_state.h"
#include "shell/config.h"

namespace {

using namespace vv::game;

// A data root in a fresh folder with SAVEGAME and a game of 84 items.
class SaveWorld {
 public:
  // The order matters: the old directory is noted before the change, and SAVEGAME is created after
  // it because its path is relative. The benchmarks' own relative paths also depend on this
  // directory.
  SaveWorld() {
    std::string templ = (std::filesystem::temp_directory_path() / "vvbench-XXXXXX").string();
    // mkdtemp writes the final name over the X characters, so the string must be writable and is
    // read only afterwards.
    if (::mkdtemp(templ.data()) == nullptr) std::abort();
    root_ = templ;
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(root_);
    std::filesystem::create_directory("SAVEGAME");
    vv::shell::Config().data_root = ".\\";
    vv::scene::VariableTable& v = vv::scene::Scenes().variables;
    v.count = 400;
    for (int i = 0; i < v.count; ++i) v.variables[i].value = static_cast<int16_t>(i);
    std::vector<uint16_t> pixels(40 * 44);
    // The largest value is 1759 * 31 = 54529, so nothing wraps and all 1760 pixels differ.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint16_t>(i * 31);
    for (int s = 0; s < kInventorySlots; ++s) {
      InventorySlot& slot = Inventory().slots[s];
      slot.picture.Set({40, 44, pixels.data()});
      slot.name.Set("ITEM" + std::to_string(s));
      slot.occupied = true;
    }
    Game().currentScene = "SC035.CCG";
  }
  // Leaves the folder before deleting it, so that the process is not left in a directory that no
  // longer exists.
  ~SaveWorld() {
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(root_);
  }

 private:
  std::filesystem::path root_, old_;
};

// Each load reads the file that the same iteration has just saved. The world is built once,
// outside the timing.
void BM_SaveAndLoad84Items(benchmark::State& state) {
  SaveWorld world;
  for (auto _ : state) {
    if (SaveGame("bench.sav", false).kind != SaveOutcome::Done) state.SkipWithError("save failed");
    if (LoadGame("bench.sav").kind != SaveOutcome::Done) state.SkipWithError("load failed");
  }
  // Counts kMaxSaveBytes once per iteration, although each one both saves and loads.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kMaxSaveBytes));
}
BENCHMARK(BM_SaveAndLoad84Items)->Unit(benchmark::kMicrosecond);

void BM_WriteAndRenameSameBytes(benchmark::State& state) {
  SaveWorld world;
  // Gathering and encoding happen before the loop, so only the file calls are timed.
  const std::vector<uint8_t> bytes = EncodeSave(GatherSave(false), RunningVersion());
  for (auto _ : state) {
    // The rename below takes the temporary name away, so each iteration creates a new file here.
    const int fd = ::open("SAVEGAME/bench.tmp", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    // A short write counts as a failure too. The size is cast to signed so that a result of -1
    // compares correctly.
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
      state.SkipWithError("write failed");
    ::close(fd);
    // From the second iteration on, this replaces the file left by the one before.
    if (std::rename("SAVEGAME/bench.tmp", "SAVEGAME/bench.sav") != 0) state.SkipWithError("rename failed");
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_WriteAndRenameSameBytes)->Unit(benchmark::kMicrosecond);

}  // namespace
