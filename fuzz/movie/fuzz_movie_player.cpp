// Plays arbitrary bytes as a movie and its subtitle file through the step
// player (OpenMovie, PlayMovieStep, CloseMovie) on the virtual clock, with an
// offscreen work surface and no sound, in the plain or the outro mode. Every
// movie must end within a number of steps bounded by the bytes it is made of.
//
// Input: byte 0 chooses the mode (bits 0-2 all set: outro, see below) and the screen
// format (bit 3: 5-5-5); bytes 1-2 give the length of the subtitle file that follows; the
// rest is the movie without its 110,272-byte sound prologue (its 4-byte
// header, then the blocks), which the target supplies.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "gfx/display.h"
#include "gfx/image.h"
#include "io/file.h"
#include "movie/encode.h"
#include "movie/player.h"
#include "movie/subtitles.h"
#include "platform/headless/headless_backend.h"
#include "shell/timing.h"

namespace {

using namespace vv;

char g_scratch[64];

void Remove() {
  for (const char* f : {"F16.AVX", "F16.DLG", "F16.BM", "credits.pbm", "cykl1.bm", "cykl2.bm", "cykl3.bm"})
    ::unlink((std::string(g_scratch) + "/MOVIES/" + f).c_str());
  ::rmdir((std::string(g_scratch) + "/MOVIES").c_str());
  ::rmdir(g_scratch);
}

void WriteFile(const std::string& name, const uint8_t* a, size_t na, const uint8_t* b = nullptr, size_t nb = 0) {
  std::FILE* f = std::fopen(name.c_str(), "wb");
  if (!f) std::abort();
  if (na) std::fwrite(a, 1, na, f);
  if (nb) std::fwrite(b, 1, nb, f);
  std::fclose(f);
}

std::vector<uint8_t> Image8(int w, int h, bool packed) {
  std::vector<uint8_t> b = {uint8_t(w), uint8_t(w >> 8), uint8_t(h), uint8_t(h >> 8)};
  for (int i = 0; i < 128; ++i) b.insert(b.end(), {uint8_t(i * 2), uint8_t(i)});
  std::vector<uint8_t> pixels(size_t(w) * h);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t((i % 37) * 2);
  if (packed) {
    const auto p = gfx::PackImage8Pixels(pixels.data(), pixels.size());
    b.insert(b.end(), p.begin(), p.end());
  } else {
    b.insert(b.end(), pixels.begin(), pixels.end());
  }
  return b;
}

struct Bench {
  std::unique_ptr<movie::MovieBufferSet> buffers = std::make_unique<movie::MovieBufferSet>();
  // The file's first bytes: the input's header, then the prologue it lacks.
  std::vector<uint8_t> head = std::vector<uint8_t>(movie::kAvxHeaderBytes + movie::kSoundPrologueBytes, 0);

  Bench() {
    platform::HeadlessOptions options;
    options.idle_close_ms = UINT32_MAX;
    platform::Install(platform::MakeHeadlessBackend(options, nullptr));
    shell::StartTimers(nullptr);
    head[movie::kAvxHeaderBytes] = 51;  // two-channel ADPCM
    gfx::UseOffscreenWorkSurface(false);
    char shm[] = "/dev/shm/vv_fuzz_movie_XXXXXX";
    char tmp[] = "/tmp/vv_fuzz_movie_XXXXXX";
    for (char* dir : {shm, tmp})
      if (::mkdtemp(dir)) {
        std::snprintf(g_scratch, sizeof g_scratch, "%s", dir);
        break;
      }
    if (!g_scratch[0]) std::abort();
    std::atexit(&Remove);
    const std::string m = std::string(g_scratch) + "/MOVIES/";
    ::mkdir(m.c_str(), 0700);
    const auto credits = Image8(200, 90, true), cycle = Image8(60, 40, false);
    WriteFile(m + "credits.pbm", credits.data(), credits.size());
    for (const char* c : {"cykl1.bm", "cykl2.bm", "cykl3.bm"}) WriteFile(m + c, cycle.data(), cycle.size());
    std::vector<uint8_t> back = {64, 0, 48, 0};  // smaller than the screen: the rest stays black
    back.resize(4 + 64 * 48 * 2, 0x21);
    WriteFile(m + "F16.BM", back.data(), back.size());
  }
};

Bench& Setup() {
  static Bench bench;
  return bench;
}

// Lets the virtual clock run, as the pump's waits do: to just before the
// next frame is due, or one tick when it is (nearly) due.
void LetTimePass() {
  auto& b = platform::Get();
  const int64_t due = movie::FrameDue();
  const uint64_t ticks = due > 2 ? uint64_t(due - 1) : 1;
  b.WaitUntil(b.NowMicros() + ticks * shell::kTickMs * 1000);
  shell::RunDueSlots();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Bench& bench = Setup();
  if (size < 3) return 0;
  // Opening the outro costs some twenty plain runs (2 MB of side pictures
  // mapped and freed): it is taken for one outro-marked input in eight, those
  // whose length is a multiple of 8.
  const bool outro = (data[0] & 7) == 7 && size % 8 == 0;
  gfx::Display().format555 = data[0] & 8;
  const size_t dlg = std::min<size_t>(data[1] | data[2] << 8, size - 3);
  const uint8_t* avx = data + 3 + dlg;
  const size_t avx_size = size - 3 - dlg;

  const int home = ::open(".", O_RDONLY | O_DIRECTORY);
  if (::chdir(g_scratch) != 0) std::abort();
  const size_t header = std::min(avx_size, movie::kAvxHeaderBytes);
  std::memcpy(bench.head.data(), avx, header);
  const size_t first = avx_size >= movie::kAvxHeaderBytes ? bench.head.size() : header;
  WriteFile("MOVIES/F16.AVX", bench.head.data(), first, avx + header, avx_size - header);
  if (dlg) WriteFile("MOVIES/F16.DLG", data + 3, dlg);
  else ::unlink("MOVIES/F16.DLG");

  if (movie::OpenMovie("MOVIES\\F16.AVX", outro ? movie::MovieMode::Outro : movie::MovieMode::Plain,
                       bench.buffers->View()) == 1) {
    // A frame takes at least 14 bytes and a few steps (the wait, the frame);
    // a stall step reads or gives way to the next frame.
    const uint64_t most = 8 * uint64_t(size) + 2000;
    uint64_t steps = 0;
    while (movie::PlayMovieStep() == 1) {
      if (++steps > most) __builtin_trap();
      if (steps % 97 == 0) movie::RedrawMovieFrame();
      LetTimePass();
    }
  }
  movie::CloseMovie();
  if (::fchdir(home) != 0) std::abort();
  ::close(home);
  return 0;
}

// Valid inputs to start from: a two-sequence movie with subtitles, plain and
// outro, on both screen formats.
extern "C" size_t VvFuzzSeedCount() { return 4; }

extern "C" size_t VvFuzzSeed(size_t index, uint8_t* out, size_t max) {
  std::vector<movie::MovieSequenceInput> sequences(2);
  for (int k = 0; k < 2; ++k) {
    auto& s = sequences[size_t(k)];
    s.width = 256;
    s.height = 12;
    s.fps = k ? 200 : 25;
    s.palette = {{1, 2, 3}, {200, 100, 50}, {0, 0, 0}};
    for (int f = 0; f < 5; ++f) {
      std::vector<uint8_t> pic(256 * 12, 0);
      for (int i = 0; i < 60; ++i) pic[size_t(f * 31 + i * 7 + k) % pic.size()] = uint8_t(1 + (f + i) % 2);
      s.frames.push_back(pic);
    }
  }
  std::vector<uint8_t> avx, dlg;
  std::string error;
  movie::EncodeAvx(sequences, {}, &avx, &error);
  const std::vector<uint16_t> px(8 * 3, 0xF800);
  movie::AppendSubtitle(movie::PictureSubtitle{1, 3, 10, 20, 8, 3, {}, 0}, px, &dlg);
  movie::AppendSubtitle(movie::PictureSubtitle{3, 5, 600, 470, 8, 3, {}, 0}, px, &dlg);
  const uint8_t modes[] = {0, 7, 8, 15};
  std::vector<uint8_t> bytes = {modes[index % 4], uint8_t(dlg.size()), uint8_t(dlg.size() >> 8)};
  bytes.insert(bytes.end(), dlg.begin(), dlg.end());
  bytes.insert(bytes.end(), avx.begin(), avx.begin() + movie::kAvxHeaderBytes);
  bytes.insert(bytes.end(), avx.begin() + movie::kAvxHeaderBytes + movie::kSoundPrologueBytes, avx.end());
  bytes.resize((bytes.size() + 7) / 8 * 8, 0);  // so that the outro seeds play the outro
  const size_t n = std::min(max, bytes.size());
  std::memcpy(out, bytes.data(), n);
  return n;
}
