// The player's test bench: a virtual clock with the timer slots on it, an
// offscreen work surface, a data folder of the test's own, the headless
// sound device (its mixer and refill worker run as the clock passes), and
// small movies, subtitle files and outro pictures made in a few lines.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "audio/sound_device.h"
#include "gfx/display.h"
#include "gfx/image.h"
#include "io/file.h"
#include "movie/avx.h"
#include "movie/encode.h"
#include "movie/player.h"
#include "movie/subtitles.h"
#include "movie/test_bytes.h"
#include "platform/headless/headless_backend.h"
#include "shell/config.h"
#include "shell/timing.h"
#include "shell/window.h"
#include "support/scratch_dir.h"

namespace vv::movie::test {

// A sequence of `frames` pictures `width` x `height`: a bar that moves one
// step a frame over a fixed pattern, so every frame changes a little.
inline MovieSequenceInput MovingBar(int frames, int fps, int width = 256, int height = 16) {
  MovieSequenceInput s;
  s.width = width;
  s.height = height;
  s.fps = fps;
  for (int i = 0; i < 256; ++i) s.palette.push_back({uint8_t(i), uint8_t(255 - i), uint8_t(i * 7)});
  for (int f = 0; f < frames; ++f) {
    std::vector<uint8_t> pic(size_t(width) * height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) pic[size_t(y) * width + x] = uint8_t(x == (f % width) ? 255 : (x / 8 + y) % 200 + 1);
    s.frames.push_back(std::move(pic));
  }
  return s;
}

inline std::vector<uint8_t> EncodeMovie(const std::vector<MovieSequenceInput>& sequences,
                                        const std::vector<int16_t>& sound = {}) {
  std::vector<uint8_t> out;
  std::string error;
  EXPECT_TRUE(EncodeAvx(sequences, sound, &out, &error)) << error;
  return out;
}

// Files of the outro's side pictures.
inline std::vector<uint8_t> Image8File(int w, int h, uint16_t colour, uint8_t pixel) {
  std::vector<uint8_t> b;
  Put16(b, uint16_t(w));
  Put16(b, uint16_t(h));
  for (int i = 0; i < gfx::kPaletteColours; ++i) Put16(b, i == pixel / 2 ? colour : 0);
  b.resize(b.size() + size_t(w) * h, pixel);
  return b;
}
inline std::vector<uint8_t> PackedImage8File(int w, int h, uint16_t colour, uint8_t pixel) {
  std::vector<uint8_t> b = Image8File(w, h, colour, pixel);
  const std::vector<uint8_t> packed = gfx::PackImage8Pixels(b.data() + gfx::kImage8HeaderBytes, size_t(w) * h);
  b.resize(gfx::kImage8HeaderBytes);
  b.insert(b.end(), packed.begin(), packed.end());
  return b;
}
inline std::vector<uint8_t> Image16File(int w, int h, uint16_t colour) {
  std::vector<uint8_t> b;
  Put16(b, uint16_t(w));
  Put16(b, uint16_t(h));
  for (int i = 0; i < w * h; ++i) Put16(b, colour);
  return b;
}

inline std::vector<uint8_t> Subtitle(uint16_t first, uint16_t end, uint16_t x, uint16_t y, uint16_t w, uint16_t h,
                                     uint16_t colour) {
  std::vector<uint8_t> b;
  AppendSubtitle(PictureSubtitle{first, end, x, y, w, h, {}, 0}, std::vector<uint16_t>(size_t(w) * h, colour), &b);
  return b;
}

class PlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::HeadlessOptions options;
    options.idle_close_ms = 1000000000;
    platform::Install(platform::MakeHeadlessBackend(options, nullptr));
    shell::ResetWindowState();
    shell::ResetConfig();
    shell::SetConfigWord(shell::kCfgMusicVol, 50);
    shell::SetConfigWord(shell::kCfgDialogOnOff, 1);
    ASSERT_EQ(shell::StartTimers(nullptr), 0);
    audio::ResetSound();
    gfx::ResetDisplay();
    gfx::UseOffscreenWorkSurface(false);
    io::ResetFiles();
    io::SetFileErrorHandler(nullptr);
    ResetPlayer();
    old_dir_ = std::filesystem::current_path();
    std::filesystem::create_directories(std::filesystem::path(dir_.path()) / "MOVIES");
    std::filesystem::current_path(dir_.path());
  }
  void TearDown() override {
    ResetPlayer();
    audio::ResetSound();
    shell::StopTimers();
    gfx::ResetDisplay();
    io::ResetFiles();
    std::filesystem::current_path(old_dir_);
  }

  // The headless sound device: channel 1 is heard as the clock runs.
  void WithSound() { ASSERT_EQ(audio::OpenSoundDevice(nullptr), 0); }

  void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream(std::filesystem::path(dir_.path()) / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  void WriteOutroPictures(const std::string& stem) {
    Write("MOVIES/credits.pbm", PackedImage8File(300, 100, 0x07E0, 4));
    Write("MOVIES/cykl1.bm", Image8File(64, 32, 0xF800, 2));
    Write("MOVIES/cykl2.bm", Image8File(64, 32, 0x001F, 2));
    Write("MOVIES/cykl3.bm", Image8File(64, 32, 0xFFE0, 2));
    Write("MOVIES/" + stem + "16.BM", Image16File(640, 480, 0x4208));
  }

  int Open(const std::string& stem, MovieMode mode = MovieMode::Plain) {
    return OpenMovie("MOVIES\\" + stem + "16.AVX", mode, buffers_.View());
  }
  // One step and one turn of the pump, as the movie loop does.
  int Step() {
    const int r = PlayMovieStep();
    shell::PumpMessages();
    return r;
  }
  // Steps until the movie ends; the result of the last step.
  int PlayToEnd(int most_steps = 200000) {
    for (int i = 0; i < most_steps; ++i) {
      const int r = Step();
      if (r != 1) return r;
    }
    ADD_FAILURE() << "the movie did not end within " << most_steps << " steps";
    return 1;
  }
  // Lets the clock run without the player, as a machine that stalls.
  void Freeze(uint64_t ms) {
    auto& b = platform::Get();
    const uint64_t until = b.NowMicros() + ms * 1000;
    while (b.NowMicros() < until) {
      b.WaitUntil(std::min(until, shell::NextSlotDueMicros()));
      shell::RunDueSlots();
    }
  }
  uint16_t Pixel(int x, int y) const { return gfx::Display().surface_pixels[size_t(y) * gfx::kWorkWidth + x]; }
  static int32_t ChannelVolumeDb() { return audio::Sound().channels[kMovieChannel].volume_db.load(); }

  testing::ScratchDir dir_;
  std::filesystem::path old_dir_;
  MovieBufferSet buffers_;
};

}  // namespace vv::movie::test
