// The main loop's costs: one idle frame of the demo's courtyard (the whole
// frame cycle, the pump and its presentation included) against copying one
// 640 x 480 16-bit picture, and a click's dispatch over a crowded scene
// (30 areas of 15 triangles, 100 draw objects) in its worst case.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "game/game_tick.h"
#include "game/global_assets.h"
#include "game/hit_tests.h"
#include "game/inventory.h"
#include "game/loop_seams.h"
#include "game/loop_state.h"
#include "game/scene_loop.h"
#include "game/session.h"
#include "gfx/display.h"
#include "gfx/sprites.h"
#include "io/pak.h"
#include "platform/headless/headless_backend.h"
#include "platform/platform.h"
#include "scene/scene_state.h"
#include "script/interpreter.h"
#include "shell/config.h"
#include "shell/timing.h"
#include "shell/window.h"
#include "world/world_state.h"

namespace {

using namespace vv;
namespace fs = std::filesystem;

uint8_t GiveUp(int, const char*) { return 0; }

void ResetGameState() {
  game::ResetGameLayer();
  io::Paks().default_handler = &GiveUp;
}

// The floor: one picture of the view copied.
void BM_CopyOneFrame(benchmark::State& st) {
  std::vector<uint16_t> from(640 * 480, 0x1234), to(640 * 480);
  for (auto _ : st) {
    std::memcpy(to.data(), from.data(), to.size() * sizeof(uint16_t));
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CopyOneFrame);

// SC034 of the demo, nobody touching anything: the cursor, the keys, the
// periodic counter, the macros, the actors and animas, the pump (which
// presents a picture every display period of the virtual clock).
void BM_IdleFrameSc034(benchmark::State& st) {
  std::error_code ec;
  const fs::path data = VV_DEMO_DATA;
  if (!fs::exists(data / "RESOURCE" / "RESOURCE.PAK")) {
    st.SkipWithError("the demo data is not built (" VV_DEMO_DATA ")");
    return;
  }
  // The scene start writes its save files: into a copy, not the build's data.
  const fs::path dir = fs::temp_directory_path() / ("vv_loop_bench_" + std::to_string(::getpid()));
  fs::remove_all(dir, ec);
  fs::copy(data, dir, fs::copy_options::recursive, ec);
  fs::create_directories(dir / "SAVEGAME", ec);
  const fs::path old_cwd = fs::current_path();
  fs::current_path(dir);

  platform::HeadlessOptions options;
  options.idle_close_ms = 1000000000;
  options.no_sound = true;
  platform::Install(platform::MakeHeadlessBackend(options, nullptr));
  ResetGameState();
  shell::StartTimers(&shell::PumpMessages);
  gfx::UseOffscreenWorkSurface(false);
  game::BeginGameSession();
  game::EnterGame();
  game::StartScene();
  for (int i = 0; i < 50; ++i) game::RunFrame();  // the first frame's autosave is behind us
  for (auto _ : st) {
    if (!game::RunFrame()) {
      st.SkipWithError("the frame cycle ended");
      break;
    }
  }
  game::EndGameSession();
  shell::StopTimers();
  io::ResetPaks();
  fs::current_path(old_cwd);
  fs::remove_all(dir, ec);
}
BENCHMARK(BM_IdleFrameSc034)->Unit(benchmark::kMicrosecond);

// 30 areas of 15 triangles, none of them under the click; 100 draw objects
// of which 60 are elements, all covering the click point but only the
// lowest showing a pixel there. The click has to pass everything.
void BM_ClickDispatchWorstCase(benchmark::State& st) {
  platform::HeadlessOptions options;
  options.idle_close_ms = 1000000000;
  platform::Install(platform::MakeHeadlessBackend(options, nullptr));
  ResetGameState();
  scene::AreaTable& areas = scene::Scenes().areas;
  areas.count = scene::kMaxAreas;
  for (int a = 0; a < scene::kMaxAreas; ++a) {
    scene::Area& area = areas.areas[size_t(a)];
    area.name.Set("AREA" + std::to_string(a));
    area.triangleCount = scene::kMaxAreaTriangles;
    for (int t = 0; t < scene::kMaxAreaTriangles; ++t) {
      const int16_t x = static_cast<int16_t>(20 * t), y = static_cast<int16_t>(10 * a);
      area.triangles[size_t(t)] = {{{x, y}, {static_cast<int16_t>(x + 15), y}, {x, static_cast<int16_t>(y + 8)}}};
    }
  }
  // One picture with a hole where the click lands, and one without.
  static std::vector<uint16_t> holed(64 * 64, 0x07E0), solid(64 * 64, 0xF800);
  holed[32 * 64 + 32] = 0;
  const gfx::Image16 with_hole{64, 64, holed.data()}, whole{64, 64, solid.data()};
  scene::SceneDescription& d = scene::Scenes().description;
  d.elementCount = scene::kMaxElements;
  for (int i = 0; i < gfx::kMaxDrawObjects; ++i) {
    const gfx::Image16& picture = i == 0 ? whole : with_hole;
    const int id = gfx::CreateDrawObject(picture, i, 0, 0, 1024, 480, 0);
    gfx::PlaceDrawObject(id, 400, 400, picture);
    if (i < scene::kMaxElements) {
      scene::SceneElement& e = d.elements[size_t(i)];
      e.name.Set("E" + std::to_string(i));
      e.drawObject = e.animaDrawObject = static_cast<int16_t>(id);
    }
  }
  for (auto _ : st) {
    const int area = game::AreaAt(432, 432, 0, game::AreaUse::Click);
    game::CharacterTarget hit;
    const bool sprite = game::SpriteAt(432, 432, &hit);
    const std::string macro = script::ClickMacroName(hit.Name());
    benchmark::DoNotOptimize(area);
    benchmark::DoNotOptimize(sprite);
    benchmark::DoNotOptimize(script::MacroExists(macro));
  }
  game::CharacterTarget hit;
  if (game::AreaAt(432, 432, 0, game::AreaUse::Click) >= 0 || !game::SpriteAt(432, 432, &hit) || hit.Name() != "E0")
    st.SkipWithError("the scene is not the worst case it should be");
}
BENCHMARK(BM_ClickDispatchWorstCase)->Unit(benchmark::kMicrosecond);

}  // namespace
