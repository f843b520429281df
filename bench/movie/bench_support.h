// What the movie benchmarks share: their yardstick, one memcpy of a 640 x 480
// 16-bit picture (each reports "x_memcpy", its time over that copy's), and
// the index pictures they decode.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace vv::bench {

inline constexpr int kPictureW = 640, kPictureH = 480;
inline constexpr size_t kPictureBytes = size_t{kPictureW} * kPictureH * 2;

inline double MemcpySeconds() {
  static const double seconds = [] {
    std::vector<uint16_t> a(kPictureW * kPictureH, 1), b(kPictureW * kPictureH);
    for (int i = 0; i < 20; ++i) std::memcpy(b.data(), a.data(), kPictureBytes);
    const int n = 400;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) {
      std::memcpy(b.data(), a.data(), kPictureBytes);
      benchmark::DoNotOptimize(b.data());
      benchmark::ClobberMemory();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / n;
  }();
  return seconds;
}

// Wall time per iteration of the loop that just ran, over one memcpy.
inline void ReportRatio(benchmark::State& state, std::chrono::steady_clock::time_point start) {
  const double per = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                     static_cast<double>(state.iterations());
  state.counters["x_memcpy"] = per / MemcpySeconds();
}

// A picture with smooth bands (what escape-RLE is for) and some noise.
inline std::vector<uint8_t> Picture(unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> p(size_t{kPictureW} * kPictureH);
  for (int y = 0; y < kPictureH; ++y)
    for (int x = 0; x < kPictureW; ++x) p[size_t(y) * kPictureW + x] = uint8_t((y / 8 + x / 64) % 200 + (rng() % 16 == 0 ? rng() % 40 : 0));
  return p;
}

// The next picture with about 30% of the pixels changed, in runs.
inline std::vector<uint8_t> Changed(const std::vector<uint8_t>& prev) {
  std::mt19937 rng(7);
  std::vector<uint8_t> cur = prev;
  size_t changed = 0;
  while (changed < cur.size() * 3 / 10) {
    const size_t at = rng() % cur.size(), len = 4 + rng() % 60;
    for (size_t i = at; i < at + len && i < cur.size(); ++i, ++changed) cur[i] = uint8_t(rng());
  }
  return cur;
}

}  // namespace vv::bench
