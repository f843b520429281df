// A small "MENU.PAK" made in the test: a title picture, three logos of one
// colour each, the overlay, pointer and disc frames, the loading picture and
// a twelve-frame animation, in the current folder as the game finds it.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "io/pak_format.h"
#include "movie/encode.h"
#include "movie/flx.h"

namespace vv::game::testing {

// Each logo is one pure 5-6-5 channel, red, green or blue, so a single pixel tells which one is on
// the screen.
inline constexpr uint16_t kLogoColours[3] = {0xF800, 0x07E0, 0x001F};  // LOGOQN, LOGO, LOGORZ

// Builds a picture member: width and height as 16-bit words, then the pixels row by row without
// padding, low byte first throughout. A width of 640 is stored as 80 02, and a 210 x 80 picture
// takes 33604 bytes.
inline std::vector<uint8_t> Picture16(int w, int h, const std::function<uint16_t(int, int)>& colour) {
  std::vector<uint8_t> b(4 + static_cast<size_t>(w) * h * 2);
  b[0] = uint8_t(w), b[1] = uint8_t(w >> 8), b[2] = uint8_t(h), b[3] = uint8_t(h >> 8);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint16_t c = colour(x, y);
      b[4 + 2 * (y * w + x)] = uint8_t(c);
      b[5 + 2 * (y * w + x)] = uint8_t(c >> 8);
    }
  return b;
}

// A gradient that keeps each channel in its own bits at 640 x 480: red reaches 19 of 31, green 49
// of 63 and blue 25 of 31.
inline uint16_t TitleColour(int x, int y) {
  return static_cast<uint16_t>(((4 + x / 40) << 11) | ((10 + y / 12) << 5) | (12 + (x + y) / 80));
}

// A block 40 wide and 80 high moves 8 pixels right per frame and takes the next colour index. With
// more than 16 frames it would run over the right edge into the following row.
inline std::vector<uint8_t> MenuAnimationFile(int frames_count) {
  const int w = 200, h = 160;
  std::vector<movie::FlxFrameInput> frames(frames_count);
  for (int k = 0; k < frames_count; ++k) {
    frames[k].indexes.assign(w * h, 0);
    for (int y = 40; y < 120; ++y)
      for (int x = 40 + 8 * k; x < 80 + 8 * k; ++x) frames[k].indexes[y * w + x] = uint8_t(1 + k);
  }
  std::vector<uint16_t> palette(256);
  // The sum is cut to 16 bits, so the colours wrap from entry 16 on, where 0x10410 becomes 0x0410.
  // The entries the frames use lie below that.
  for (int i = 0; i < 256; ++i) palette[i] = static_cast<uint16_t>(0x8000 + i * 0x0841);
  std::vector<uint8_t> file;
  std::string error;
  EXPECT_TRUE(movie::EncodeFlx(movie::FlxHeader{0, uint16_t(w), uint16_t(h), 2}, palette, frames, &file, &error))
      << error;
  return file;
}

// `replace` swaps members (a name mapped to other bytes).
inline void WriteMenuPak(const std::string& path, const std::map<std::string, std::vector<uint8_t>>& replace = {}) {
  std::vector<io::PakMemberSource> m;
  // A replacement counts only for a name added below; other names in the map are ignored.
  auto add = [&](const std::string& name, std::vector<uint8_t> bytes) {
    auto it = replace.find(name);
    m.push_back({name, it != replace.end() ? it->second : std::move(bytes)});
  };
  add("VASK2.BM", Picture16(640, 480, TitleColour));
  add("_SAMOCH1.BM", Picture16(640, 157, [](int x, int y) -> uint16_t { return (x / 20 + y / 20) % 2 ? 0xFFE0 : 0; }));
  add("D1.FLX", MenuAnimationFile(12));
  for (int i = 0; i < 9; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "WSK%02d.BM", i);
    add(name, Picture16(20, 24, [i](int x, int y) -> uint16_t { return x <= y ? uint16_t(0x0841 * (i + 20)) : 0; }));
  }
  for (int i = 0; i < 40; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "CD%02d.BM", i);
    add(name, Picture16(24, 24, [i](int, int) { return uint16_t(0x1000 + i); }));
  }
  add("LADEN.BM", Picture16(210, 80, [](int x, int) { return uint16_t(0x7BEF + x); }));
  const char* logos[3] = {"LOGOQN.BM", "LOGO.BM", "LOGORZ.BM"};
  for (int i = 0; i < 3; ++i) add(logos[i], Picture16(640, 480, [i](int, int) { return kLogoColours[i]; }));
  std::vector<uint8_t> image;
  std::string error;
  // A failure here ends only this function, with no file written, and the calling test goes on.
  ASSERT_TRUE(io::BuildPakImage(m, &image, &error)) << error;
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), long(image.size()));
}

}  // namespace vv::game::testing
