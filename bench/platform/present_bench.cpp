// What a presentation costs the SDL backend on the CPU when it draws into
// the window's own pixels, next to a memcpy of the picture ("ratio"): the
// comparison with the last picture that every presentation pays, an idle
// scene's change (the pointer and a fountain) found and redrawn, and a
// whole redraw (exposure, mode change) at 1x and in a 1920 x 1080 screen.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/sdl/frame_changes.h"
#include "platform/sdl/picture_fit.h"
#include "support/memcpy_ratio.h"

using namespace vv::platform;

namespace {

constexpr int kW = 640, kH = 480, kPitch = 1024;
constexpr size_t kPictureBytes = size_t(kW) * kH * 2;

uint32_t Rgb(uint8_t r, uint8_t g, uint8_t b) { return uint32_t(r) << 16 | uint32_t(g) << 8 | b; }

std::vector<uint16_t> Picture() {
  std::vector<uint16_t> p(size_t(kPitch) * kH);
  for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<uint16_t>(i * 2654435761u >> 16);
  return p;
}

void BM_CompareUnchanged(benchmark::State& state) {
  std::vector<uint16_t> picture = Picture();
  FrameHistory history;
  history.Update(picture.data(), kPitch, kW, kH);
  vv::bench::Measure(state, kPictureBytes, [&] { benchmark::DoNotOptimize(history.Update(picture.data(), kPitch, kW, kH)); });
}
BENCHMARK(BM_CompareUnchanged);

void BM_IdleSceneChange(benchmark::State& state) {
  std::vector<uint16_t> picture = Picture();
  FrameHistory history;
  history.Update(picture.data(), kPitch, kW, kH);
  ScaledPicture scaled;
  scaled.SetColours(false, Rgb);
  scaled.SetLayout({0, 0, kW, kH}, kW, kH);
  std::vector<uint32_t> window(size_t(kW) * kH);
  const SurfacePixels target{reinterpret_cast<uint8_t*>(window.data()), kW * 4, kW, kH, 4};
  uint16_t step = 0;
  vv::bench::Measure(state, kPictureBytes, [&] {
    ++step;
    for (int y = 0; y < 32; ++y) picture[size_t(200 + y) * kPitch + 300] = step;           // the pointer
    for (int y = 0; y < 80; ++y) picture[size_t(380 + y) * kPitch + 40 + y % 60] = step;  // a fountain
    const FrameChanges& changes = history.Update(picture.data(), kPitch, kW, kH);
    for (int i = 0; i < changes.count; ++i) scaled.Draw(picture.data(), kPitch, changes.rects[size_t(i)], target);
  });
}
BENCHMARK(BM_IdleSceneChange);

void BM_WholeRedraw(benchmark::State& state) {
  const int window_w = static_cast<int>(state.range(0)), window_h = static_cast<int>(state.range(1));
  std::vector<uint16_t> picture = Picture();
  ScaledPicture scaled;
  scaled.SetColours(false, Rgb);
  scaled.SetLayout(FitPicture(window_w, window_h, kW, kH, false), kW, kH);
  std::vector<uint32_t> window(size_t(window_w) * window_h);
  const SurfacePixels target{reinterpret_cast<uint8_t*>(window.data()), window_w * 4, window_w, window_h, 4};
  vv::bench::Measure(state, kPictureBytes, [&] { scaled.Draw(picture.data(), kPitch, {0, 0, kW, kH}, target); });
}
BENCHMARK(BM_WholeRedraw)->Args({640, 480})->Args({1920, 1080});

}  // namespace
