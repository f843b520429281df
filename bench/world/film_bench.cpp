// Film frames and the cross-fade's step: a 316 x 316 circular film (mask,
// tinted frame, every frame read, composed and clipped) and a 160 x 120
// framed one, played whole with no delay, reported per frame; one
// 640 x 480 fade step drawn to the screen. Each against a memcpy of the
// screen (640 x 480 x 2 bytes). Targets: a film frame <= 1 ms, a fade
// step <= 1 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "gfx/display.h"
#include "gfx/pixels.h"
#include "gfx/sprites.h"
#include "gfx/surface.h"
#include "scene/file_source.h"
#include "scene/scene_state.h"
#include "support/memcpy_ratio.h"
#include "world/films.h"
#include "world/world_state.h"

using namespace vv;

namespace {

constexpr int kFrames = 20;
constexpr size_t kScreenBytes = 640 * 480 * 2;

void Put16(std::vector<uint8_t>& b, size_t at, int v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// A picture with some structure, so the packer makes runs and literals.
std::vector<uint8_t> Picture(int w, int h, int seed) {
  std::vector<uint8_t> b(gfx::kImage8HeaderBytes, 0);
  Put16(b, 0, w);
  Put16(b, 2, h);
  for (int i = 1; i < 128; ++i) Put16(b, 4 + 2 * i, i * 0x0841 + seed);
  std::vector<uint8_t> px;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) px.push_back(static_cast<uint8_t>(2 * (1 + ((x / 7 + y / 5 + seed) % 120))));
  const std::vector<uint8_t> s = gfx::PackImage8Pixels(px.data(), px.size());
  b.insert(b.end(), s.begin(), s.end());
  return b;
}

std::vector<uint8_t> g_ring;
bool Mask(int, gfx::CircleMask* m) {
  const float r = 316 / 2.0f;
  for (int row = 0; row < gfx::kCircleMaskRows; ++row) {
    const float dy = r - (row + 0.5f);
    m->rows[row] = static_cast<uint16_t>(std::fabs(dy) < r ? std::ceil(r - std::sqrt(r * r - dy * dy)) : 158);
  }
  return true;
}
std::span<const uint8_t> Ring(int) { return g_ring; }

struct Setup {
  scene::MemoryFileSource files;
  std::vector<uint8_t> background;
  Setup() {
    gfx::ResetDisplay();
    gfx::UseOffscreenWorkSurface(false);
    gfx::ResetSpriteLayer();
    world::ResetWorld();
    scene::ResetScene();
    background.assign(4 + 1024 * 480 * 2, 0x21);
    Put16(background, 0, 1024);
    Put16(background, 2, 480);
    gfx::Image16 bg;
    gfx::ViewImage16(background, "bg", &bg, nullptr);
    gfx::SetSceneBackground(bg);
    scene::Scenes().sceneFiles = &files;
    g_ring = Picture(332, 332, 3);
    world::FilmHooks& h = world::Films().hooks;
    h = world::FilmHooks{};
    h.circle_mask = &Mask;
    h.frame_picture = &Ring;
  }
  void AddFilm(const std::string& name, int w, int h) {
    scene::FilmTable& t = scene::Scenes().films;
    scene::Film& f = t.films[size_t(t.count)];
    f.name.Set(name);
    f.firstFrame = t.frameCount;
    f.frameCount = kFrames + 1;
    for (int i = 0; i <= kFrames; ++i) {
      const std::string file = name + std::to_string(i % 4) + ".PBM";
      if (i < 4) files.Add(file, Picture(w, h, i));
      t.frames[size_t(t.frameCount++)].image.Set(file);
    }
    ++t.count;
  }
};

template <typename Play>
void PerFrame(benchmark::State& state, Play play) {
  const double copy = bench::MemcpySeconds(kScreenBytes);
  const double t0 = bench::CpuSeconds();
  for (auto _ : state) play();
  const double per_frame = (bench::CpuSeconds() - t0) / static_cast<double>(state.iterations()) / kFrames;
  state.counters["frame_us"] = per_frame * 1e6;
  state.counters["memcpy_us"] = copy * 1e6;
  state.counters["ratio"] = per_frame / copy;
}

void BM_CircularFilmFrame316(benchmark::State& state) {
  Setup s;
  s.AddFilm("MOND", 316, 316);
  PerFrame(state, [] { world::PlayFilmAt("MOND", 400, 240, world::kFilmCircularMirrored, false); });
}
BENCHMARK(BM_CircularFilmFrame316)->Unit(benchmark::kMicrosecond);

void BM_FramedFilmFrame160x120(benchmark::State& state) {
  Setup s;
  s.AddFilm("OKNO", 160, 120);
  PerFrame(state, [] { world::PlayFilm("OKNO", 400, 240, false); });
}
BENCHMARK(BM_FramedFilmFrame160x120)->Unit(benchmark::kMicrosecond);

// The cross-fade's step: the old screen one step toward the new and drawn.
void BM_FadeStep640x480(benchmark::State& state) {
  gfx::ResetDisplay();
  gfx::UseOffscreenWorkSurface(false);
  std::vector<uint16_t> a(640 * 480), b(640 * 480);
  for (size_t i = 0; i < a.size(); ++i) a[i] = static_cast<uint16_t>(i * 7), b[i] = static_cast<uint16_t>(i * 13 + 5);
  const gfx::Image16 target{640, 480, b.data()};
  gfx::Image16 image{640, 480, a.data()};
  bench::Measure(state, kScreenBytes, [&] {
    gfx::FadeStep(target, image);
    gfx::RestoreRect(0, 0, 640, 480, 640, 0, 0, a.data());
    benchmark::ClobberMemory();
  });
}
BENCHMARK(BM_FadeStep640x480)->Unit(benchmark::kMicrosecond);

}  // namespace
