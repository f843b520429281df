// Frame decoding against a plain copy of a 640 x 480 16-bit picture, and
// drawing a 60-character line of text. Each decode reports "x_memcpy": its
// time over the time of one memcpy of 640 x 480 x 2 bytes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <random>
#include <vector>

#include "bench_support.h"
#include "gfx/font.h"
#include "gfx/text.h"
#include "movie/avx.h"
#include "movie/encode.h"
#include "movie/frame_coding.h"

namespace {

using namespace vv::movie;

using vv::bench::MemcpySeconds;
using vv::bench::ReportRatio;

constexpr int kW = vv::bench::kPictureW, kH = vv::bench::kPictureH;
constexpr size_t kBytes = vv::bench::kPictureBytes;

using vv::bench::Changed;
using vv::bench::Picture;

void BM_Memcpy640x480(benchmark::State& state) {
  std::vector<uint16_t> a(kW * kH, 1), b(kW * kH);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), kBytes);
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}
BENCHMARK(BM_Memcpy640x480);

// What the player does with a raw delta frame: draw it and keep the index frame.
void BM_DeltaFrame30Percent(benchmark::State& state) {
  const auto prev = Picture(1);
  const auto cur = Changed(prev);
  const auto record = BuildDeltaRecord(prev, cur);
  DeltaRecord r;
  ViewDeltaRecord(record, &r);
  std::vector<uint16_t> screen(1024 * kH), pal(kPaletteEntries, 0x1234);
  std::vector<uint8_t> index(kIndexFrameBytes);
  MemcpySeconds();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    DrawDelta(kW, r, 0, 0, PixelTarget{screen.data(), 1024, kH}, pal.data());
    ApplyDeltaToIndexFrame(r, index);
    benchmark::ClobberMemory();
  }
  ReportRatio(state, start);
  state.counters["record_bytes"] = static_cast<double>(record.size());
}

// A whole picture coded with escape-RLE: expand, draw, keep the index frame.
void BM_FullFrameEscapeRle(benchmark::State& state) {
  const auto pic = Picture(2);
  const auto record = BuildDeltaRecord({}, pic);
  const auto coded = EncodeEscapeRle(record);
  std::vector<uint8_t> work(kMovieDeltaBufferBytes);
  std::vector<uint16_t> screen(1024 * kH), pal(kPaletteEntries, 0x4321);
  std::vector<uint8_t> index(kIndexFrameBytes);
  MemcpySeconds();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    const size_t len = ExpandEscapeRle(coded, work);
    DeltaRecord r;
    ViewDeltaRecord(std::span<const uint8_t>(work).first(len), &r);
    DrawDelta(kW, r, 0, 0, PixelTarget{screen.data(), 1024, kH}, pal.data());
    ApplyDeltaToIndexFrame(r, index);
    benchmark::ClobberMemory();
  }
  ReportRatio(state, start);
  state.counters["coded_bytes"] = static_cast<double>(coded.size());
}

void BM_DrawText60(benchmark::State& state) {
  std::vector<uint16_t> screen(1024 * kH);
  const vv::gfx::TextTarget t{screen.data(), 1024, 1024, kH};
  const char* line = "Zobaczmy, co jest za tymi drzwiami. Moze klucz lezy w szafie";
  for (auto _ : state) {
    vv::gfx::DrawText(20, 400, 0x0000, 0xFFFF, t, static_cast<int>(state.range(0)), line);
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(BM_DeltaFrame30Percent);
BENCHMARK(BM_FullFrameEscapeRle);
BENCHMARK(BM_DrawText60)->Arg(0)->Arg(1);
