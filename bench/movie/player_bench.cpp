// One playing step of the movie player on a 640 x 480 frame: parsing the
// frame, its palette, the delta's expansion and drawing, the index frame, a
// shown subtitle and the frame's sound decoded into the ring; and the
// headless presentation of the picture. Each reports "x_memcpy".
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "audio/sound_device.h"
#include "bench_support.h"
#include "gfx/display.h"
#include "movie/chunk.h"
#include "movie/encode.h"
#include "movie/player.h"
#include "movie/subtitles.h"
#include "platform/headless/headless_backend.h"
#include "shell/config.h"
#include "shell/timing.h"

namespace {

using namespace vv;
using namespace vv::movie;
using vv::bench::ReportRatio;

void Put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

// A frame as the encoder writes it: palette chunk, picture chunk, 1/25 s of
// sound; with `header`, the sequence header in front.
std::vector<uint8_t> MakeFrame(const std::vector<uint8_t>& picture_chunk, bool header) {
  std::vector<uint8_t> f(4, 0);
  if (header) {
    f.resize(f.size() + kSequenceHeaderBytes);
    WriteSequenceHeader(SequenceHeader{1000, 640, 480, 25, 0}, f.data() + 4);
  }
  f.insert(f.end(), {kChunkPalette, 0});
  Put32(f, uint32_t(kChunkHeaderBytes + kRgbPaletteBytes));
  for (int i = 0; i < 768; ++i) f.push_back(uint8_t(i * 7));
  f.insert(f.end(), picture_chunk.begin(), picture_chunk.end());
  Put32(f, 4 + 1764);
  for (int i = 0; i < 1764; ++i) f.push_back(uint8_t(i * 13));
  const uint32_t size = uint32_t(f.size());
  for (int i = 0; i < 4; ++i) f[size_t(i)] = uint8_t(size >> (8 * i));
  return f;
}

// The player open on a small movie, its set-up done and its sound playing
// on a sound device whose mixer and refill are left alone.
struct OpenPlayer {
  std::string dir;
  std::filesystem::path home;
  MovieBufferSet buffers;

  OpenPlayer() {
    platform::HeadlessOptions options;
    options.idle_close_ms = UINT32_MAX;
    platform::Install(platform::MakeHeadlessBackend(options, nullptr));
    shell::StartTimers(nullptr);
    shell::SetConfigWord(shell::kCfgMusicVol, 40);
    shell::SetConfigWord(shell::kCfgDialogOnOff, 1);
    audio::AudioPort port;
    port.open = [](int, platform::AudioCallback) { return true; };
    port.timers_running = [] { return true; };
    port.start_refill = [](void (*)()) { return true; };
    audio::OpenSoundDeviceOn(port, nullptr);
    gfx::ResetDisplay();
    gfx::InitDisplay(nullptr);
    gfx::SetScreenMode(gfx::kModeWindow, 640, 480, 16, 1024, 480, 0);

    char templ[] = "/tmp/vv_bench_movie_XXXXXX";
    dir = ::mkdtemp(templ);
    std::filesystem::create_directories(dir + "/MOVIES");
    MovieSequenceInput s{640, 480, 25, {{1, 2, 3}}, {std::vector<uint8_t>(640 * 480, 0)}};
    std::vector<uint8_t> avx, dlg;
    std::string error;
    EncodeAvx(std::span<const MovieSequenceInput>(&s, 1), {}, &avx, &error);
    std::ofstream(dir + "/MOVIES/B16.AVX", std::ios::binary).write(reinterpret_cast<const char*>(avx.data()), std::streamsize(avx.size()));
    AppendSubtitle(PictureSubtitle{1, 65535, 20, 440, 600, 22, {}, 0}, std::vector<uint16_t>(600 * 22, 0xFFE0), &dlg);
    std::ofstream(dir + "/MOVIES/B16.DLG", std::ios::binary).write(reinterpret_cast<const char*>(dlg.data()), std::streamsize(dlg.size()));
    home = std::filesystem::current_path();
    std::filesystem::current_path(dir);  // data paths are relative
    OpenMovie("MOVIES\\B16.AVX", MovieMode::Plain, buffers.View());
    while (Player().setup != 0) PlayMovieStep();
    Player().subtitle_shown = true;
    // The sequence header, so that later frames are 640 pixels wide.
    Step(MakeFrame(PictureChunk(BuildDeltaRecord({}, std::vector<uint8_t>(640 * 480, 1))), true));
  }
  ~OpenPlayer() {
    CloseMovie();
    audio::ResetSound();
    gfx::ResetDisplay();
    shell::StopTimers();
    std::filesystem::current_path(home);
    std::filesystem::remove_all(dir);
  }
  // The frame's part of a playing step.
  static void Step(const std::vector<uint8_t>& frame_bytes) {
    MovieFrame frame;
    std::string why;
    ParseMovieFrame(frame_bytes, Player().decode.number == Player().decode.sequence.frame_count, &frame, &why);
    DecodeMovieFrame(frame);
    DrawMovieSubtitles();
    FeedMovieAudio(frame.audio);
  }
};

void RunSteps(benchmark::State& state, const std::vector<uint8_t>& frame) {
  OpenPlayer player;
  vv::bench::MemcpySeconds();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    OpenPlayer::Step(frame);
    benchmark::ClobberMemory();
  }
  ReportRatio(state, start);
  state.counters["frame_bytes"] = double(frame.size());
}

void BM_PlayingStep30PercentChanged(benchmark::State& state) {
  const auto prev = vv::bench::Picture(1);
  RunSteps(state, MakeFrame(PictureChunk(BuildDeltaRecord(prev, vv::bench::Changed(prev))), false));
}
BENCHMARK(BM_PlayingStep30PercentChanged);

void BM_PlayingStepFullEscapeRle(benchmark::State& state) {
  std::vector<uint8_t> chunk = {kChunkRleDelta, 0, 0, 0, 0, 0};
  const auto coded = EncodeEscapeRle(BuildDeltaRecord({}, vv::bench::Picture(2)));
  chunk.insert(chunk.end(), coded.begin(), coded.end());
  const uint32_t size = uint32_t(chunk.size());
  for (int i = 0; i < 4; ++i) chunk[size_t(2 + i)] = uint8_t(size >> (8 * i));
  RunSteps(state, MakeFrame(chunk, false));
}
BENCHMARK(BM_PlayingStepFullEscapeRle);

void BM_HeadlessPresentation(benchmark::State& state) {
  OpenPlayer player;
  vv::bench::MemcpySeconds();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    gfx::PresentFrame(0);
    benchmark::ClobberMemory();
  }
  ReportRatio(state, start);
}
BENCHMARK(BM_HeadlessPresentation);

}  // namespace
