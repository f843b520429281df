// The interface's picture work, each next to a memcpy of the same output
// bytes ("ratio" = time / memcpy time): a 440 x 380 dialog built with its
// nine controls (goal under 10), one logo fade step of 640 x 480 (under 5)
// and one grow step of the main menu's panel (under 3; also given against a
// memcpy of the bytes the step really reads and writes).
#include <benchmark/benchmark.h>

#include "support/memcpy_ratio.h"

#include <time.h>

#include <cstring>
#include <span>
#include <vector>

#include "game/main_menu.h"
#include "game/widgets.h"
#include "gfx/display.h"
#include "gfx/pixels.h"
#include "gfx/sprites.h"

using namespace vv;

namespace {

using vv::bench::CpuSeconds;
using vv::bench::MemcpySeconds;
using vv::bench::Measure;

// A scene on the work surface for dialogs to capture.
class Scene {
 public:
  Scene() : background_(static_cast<size_t>(gfx::kWorkWidth) * gfx::kWorkHeight) {
    gfx::ResetDisplay();
    gfx::UseOffscreenWorkSurface(false);
    gfx::ResetSpriteLayer();
    for (size_t i = 0; i < background_.size(); ++i) background_[i] = static_cast<uint16_t>(0x1000 + i % 4093);
    gfx::SetSceneBackground({gfx::kWorkWidth, gfx::kWorkHeight, background_.data()});
    gfx::RedrawScene(0);
    game::InitWidgets(nullptr);
  }
  ~Scene() {
    game::ResetWidgets();
    gfx::ResetSpriteLayer();
    gfx::ResetDisplay();
  }

 private:
  std::vector<uint16_t> background_;
};

void BM_InGameMenuDialog(benchmark::State& state) {
  Scene scene;
  Measure(state, 440 * 380 * 2, [] {
    const int d = game::CreateDialog(0, 0, 440, 380, true);
    game::AddLabel(d, true, 0, 14, game::kLabelOutline, game::kTitleBody, 0, "/2- Vask Veltrix -");
    static const char* names[] = {"NewGame", "Load", "Save", "GameCtrl", "AudioCtrl", "About", "Quit", "Resume"};
    for (int i = 0; i < 8; ++i) game::AddButton(d, 34, 55 + 37 * i, 370, 33, game::kButtonFramed, 0, names[i], names[i]);
    game::AddSlider(d, 34, 340, 64, 32, "MusicVol");
    benchmark::DoNotOptimize(game::GetDialog(d)->picture.data());
    game::CloseDialog(d);
  });
}
BENCHMARK(BM_InGameMenuDialog)->Unit(benchmark::kMicrosecond);

void BM_LogoFadeStep(benchmark::State& state) {
  const size_t n = 640 * 480;
  std::vector<uint16_t> logo(n), picture(n);
  for (size_t i = 0; i < n; ++i) logo[i] = static_cast<uint16_t>(i * 2654435761u >> 16);
  const gfx::Image16 target{640, 480, logo.data()};
  gfx::Image16 image{640, 480, picture.data()};
  int step = 0;
  Measure(state, n * 2, [&] {
    // A fade reaches its target in 32 steps; start again after them.
    if (++step % 32 == 0) std::fill(picture.begin(), picture.end(), 0);
    gfx::FadeStep(target, image);
    benchmark::ClobberMemory();
  });
}
BENCHMARK(BM_LogoFadeStep)->Unit(benchmark::kMicrosecond);

void BM_PanelGrowStep(benchmark::State& state) {
  Scene scene;
  const int d = game::CreateDialog(game::kMenuPanelX, game::kMenuPanelY, game::kMenuPanelWidth,
                                   game::kMenuPanelHeight, false);
  gfx::Image16 panel = game::GetDialog(d)->Picture();
  const size_t n = static_cast<size_t>(panel.width) * panel.height;
  std::vector<uint16_t> copy(panel.pixels, panel.pixels + n);
  const gfx::Image16 finished{panel.width, panel.height, copy.data()};
  int level = 0;
  Measure(state, n * 2, [&] {
    gfx::ComposeRegion(game::kMenuPanelX, game::kMenuPanelY, panel.width, panel.height, game::kPanelComposeDepth, 0,
                       0, panel.width, panel.pixels, -1, false);
    gfx::Translucent16(level, finished, std::span<uint16_t>(panel.pixels, n));
    level = (level + game::kGrowLevelStep) % 33;
    benchmark::ClobberMemory();
  });
  // The step reads the title under the panel and writes the panel, then
  // reads the panel and the finished copy and writes the panel again: five
  // pictures' worth of traffic, where a memcpy of one picture moves two.
  const double touched = MemcpySeconds(n * 2 * 5 / 2);
  state.counters["ratio_touched"] = state.counters["ratio"].value * state.counters["memcpy_us"].value * 1e-6 / touched;
}
BENCHMARK(BM_PanelGrowStep)->Unit(benchmark::kMicrosecond);

}  // namespace
