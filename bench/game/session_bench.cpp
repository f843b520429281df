// The first game session's asset load against reading the same archive
// members raw, and a scene switch of the demo (SC034 to SC035), both over
// the demo's own archives.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/archives.h"
#include "game/game_state.h"
#include "game/global_assets.h"
#include "game/scene_switch.h"
#include "gfx/display.h"
#include "gfx/sprites.h"
#include "io/pak.h"
#include "scene/scene_loader.h"
#include "scene/scene_state.h"

namespace {

using namespace vv;

uint8_t GiveUp(int, const char*) { return 0; }

// The demo's data folder as the current directory; false when it is not built.
bool EnterDemoData(benchmark::State& st) {
  std::error_code ec;
  std::filesystem::current_path(VV_DEMO_DATA, ec);
  if (ec || !std::filesystem::exists("RESOURCE/RESOURCE.PAK")) {
    st.SkipWithError("the demo data is not built (" VV_DEMO_DATA ")");
    return false;
  }
  io::ResetPaks();
  io::Paks().default_handler = &GiveUp;
  return true;
}

std::vector<std::string> AssetNames() {
  game::GlobalAssets scratch;
  std::vector<std::string> names;
  for (const auto& list : {game::SessionAssetFiles(scratch), game::FirstSessionAssetFiles(scratch)})
    for (const game::AssetFile& f : list) names.push_back(f.name);
  return names;
}

void BM_FirstSessionAssetLoad(benchmark::State& st) {
  if (!EnterDemoData(st)) return;
  const int archive = io::OpenPak(io::kResourceArchive);
  scene::PakFileSource source(archive);
  for (auto _ : st) {
    game::ResetAssets();
    const scene::Status s = game::LoadGlobalAssets(source, true);
    if (!s.ok()) {
      st.SkipWithError(s.text.c_str());
      break;
    }
    benchmark::DoNotOptimize(game::Assets().talkBank.bytes.data());
  }
  io::ResetPaks();
}
BENCHMARK(BM_FirstSessionAssetLoad)->Unit(benchmark::kMillisecond);

// The floor: every member of both tables read into a buffer of its size.
void BM_SameMembersReadRaw(benchmark::State& st) {
  if (!EnterDemoData(st)) return;
  const int archive = io::OpenPak(io::kResourceArchive);
  const std::vector<std::string> names = AssetNames();
  std::vector<std::vector<uint8_t>> buffers(names.size());
  for (auto _ : st) {
    for (size_t i = 0; i < names.size(); ++i) {
      const int64_t size = io::PakFileSize(archive, names[i].c_str());
      buffers[i].assign(size > 0 ? size_t(size) : 0, 0);
      if (size > 0) io::LoadPakFile(archive, names[i].c_str(), buffers[i].data(), 0);
    }
    benchmark::DoNotOptimize(buffers.back().data());
  }
  io::ResetPaks();
}
BENCHMARK(BM_SameMembersReadRaw)->Unit(benchmark::kMillisecond);

// SC034 to SC035: the old scene's archives closed, the new ones opened, the
// scene loaded (pictures, sounds, script) and its elements registered.
void BM_SceneSwitchSc034ToSc035(benchmark::State& st) {
  if (!EnterDemoData(st)) return;
  gfx::UseOffscreenWorkSurface(false);
  game::InstallSceneHooks();
  game::OpenSessionArchives();
  scene::LoadVariables();
  game::OpenSceneArchives("SC034.CCG");
  game::LoadSceneNow("SC034.CCG");
  for (auto _ : st) {
    game::RequestSceneChange("SC035.CCG");
    game::PerformSceneSwitch();
    st.PauseTiming();
    game::RequestSceneChange("SC034.CCG");
    game::PerformSceneSwitch();
    st.ResumeTiming();
  }
  game::CloseGameArchives();
  io::ResetPaks();
}
BENCHMARK(BM_SceneSwitchSc034ToSc035)->Unit(benchmark::kMillisecond);

}  // namespace
