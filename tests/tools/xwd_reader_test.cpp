// The window dump reader on dumps built here: every pixel layout the X
// server may write, padded rows, the colour map, and broken headers that
// must give an error instead of a read past the end.
#include "tools/xwd_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using vv::tools::ReadXwd;
using vv::tools::RgbPicture;

// A pixel layout as the dump header states it. The byte count per pixel is bpp / 8, so only depths
// of whole bytes can be built. The masks stand in the order red, green, blue, and an all-zero set
// is used for pixels that go through the colour map.
struct Layout {
  uint32_t bpp;
  bool msb_first;
  uint32_t masks[3];
};

// A 3 x 2 dump whose pixels are given as values; rows padded to `line`.
struct Dump {
  // The header's 25 words, 100 bytes once written. They are held as plain numbers here, and
  // Bytes() puts each one out most significant byte first, whatever byte order the pixels use.
  uint32_t fields[25] = {};
  std::string window_name = "game";
  std::vector<std::vector<uint8_t>> colours;  // each: pixel, r, g, b (8-bit)
  std::vector<uint8_t> pixels;

  // `values` holds the pixels row by row and needs width * height entries. `line` must be at least
  // width * step, because the padding size is an unsigned subtraction that would wrap to a huge
  // number.
  Dump(const Layout& l, const std::vector<uint32_t>& values, uint32_t width, uint32_t height, uint32_t line) {
    // The header size covers the words, the name and its closing zero: 100 + 4 + 1 = 105 for
    // "game". What follows the header starts at that offset.
    fields[0] = 100 + static_cast<uint32_t>(window_name.size()) + 1;
    fields[1] = 7;
    fields[2] = 2;
    fields[3] = l.bpp == 32 ? 24 : l.bpp;
    fields[4] = width;
    fields[5] = height;
    fields[7] = l.msb_first ? 1 : 0;
    fields[11] = l.bpp;
    fields[12] = line;
    fields[14] = l.masks[0];
    fields[15] = l.masks[1];
    fields[16] = l.masks[2];
    const size_t step = l.bpp / 8;
    for (uint32_t y = 0; y < height; ++y) {
      for (uint32_t x = 0; x < width; ++x) {
        const uint32_t v = values[y * width + x];
        // Splits a value into bytes in the layout's order. At 24 bits 0x804020 becomes 20 40 80
        // with the least significant byte first, and 80 40 20 the other way.
        for (size_t b = 0; b < step; ++b)
          pixels.push_back(static_cast<uint8_t>(v >> (8 * (l.msb_first ? step - 1 - b : b))));
      }
      // The padding is 0xEE rather than zero, so a reader that takes it for pixels gives wrong
      // colours in the next row instead of a plausible black.
      pixels.resize(pixels.size() + (line - width * step), 0xEE);
    }
  }

  // Puts the dump together in file order: header words, name, colour map, pixels. The number of
  // colours is filled in here, so a test may set `colours` after construction.
  std::vector<uint8_t> Bytes() {
    fields[19] = static_cast<uint32_t>(colours.size());
    std::vector<uint8_t> out;
    auto put32 = [&](uint32_t v) {
      for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
    };
    for (uint32_t f : fields) put32(f);
    out.insert(out.end(), window_name.begin(), window_name.end());
    out.resize(fields[0], 0);
    // Each map entry takes 12 bytes. A channel is 16 bits wide and is made by writing its 8-bit
    // value twice, so 0x80 becomes 0x8080 and its top byte gives 0x80 back.
    for (const auto& c : colours) {
      put32(c[0]);
      for (int i = 1; i <= 3; ++i) out.push_back(c[i]), out.push_back(c[i]);
      out.push_back(7), out.push_back(0);
    }
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
  }
};

// A refused dump comes back as an empty vector, which can't equal the expected pixels, so the
// calling test fails and prints the error.
std::vector<uint8_t> Read(const std::vector<uint8_t>& bytes, std::string* error) {
  RgbPicture p;
  if (!ReadXwd(bytes, "shot.xwd", &p, error)) return {};
  EXPECT_EQ(p.width, 3);
  EXPECT_EQ(p.height, 2);
  return p.rgb;
}

// Six pixels: white, black, red, green, blue and one mixed colour.
const std::vector<uint8_t> kExpected = {255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0x80, 0x40, 0x20};

TEST(XwdReader, ReadsEveryTrueColourLayoutInBothByteOrders) {
  struct Case {
    const char* name;
    Layout layout;
    std::vector<uint32_t> values;
    std::vector<uint8_t> expected;
  };
  const std::vector<uint32_t> rgb888 = {0xFFFFFF, 0, 0xFF0000, 0x00FF00, 0x0000FF, 0x804020};
  const std::vector<uint32_t> bgr888 = {0xFFFFFF, 0, 0x0000FF, 0x00FF00, 0xFF0000, 0x204080};
  // 5-6-5 scales each channel to 0-255: 16 of 31 is 131, 16 of 63 is 64, 4 of 31 is 32.
  const std::vector<uint32_t> rgb565 = {0xFFFF, 0, 0xF800, 0x07E0, 0x001F, (16u << 11) | (16u << 5) | 4};
  const std::vector<uint8_t> expected565 = {255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 131, 64, 32};
  const Case cases[] = {
      {"32 bits, least significant byte first (Xvfb's own)", {32, false, {0xFF0000, 0xFF00, 0xFF}}, rgb888, kExpected},
      {"32 bits, most significant byte first", {32, true, {0xFF0000, 0xFF00, 0xFF}}, rgb888, kExpected},
      {"32 bits, blue in the high byte", {32, false, {0xFF, 0xFF00, 0xFF0000}}, bgr888, kExpected},
      {"24 bits packed", {24, false, {0xFF0000, 0xFF00, 0xFF}}, rgb888, kExpected},
      {"24 bits packed, most significant first", {24, true, {0xFF0000, 0xFF00, 0xFF}}, rgb888, kExpected},
      {"16 bits 5-6-5", {16, false, {0xF800, 0x07E0, 0x001F}}, rgb565, expected565},
      {"16 bits 5-6-5, most significant first", {16, true, {0xF800, 0x07E0, 0x001F}}, rgb565, expected565},
  };
  // Five spare bytes give rows of 17, 14 and 11 bytes for 32, 24 and 16 bits, so the second row
  // starts at an odd offset.
  for (const Case& c : cases) {
    // Rows padded beyond their pixels, as X pads them to its scan-line unit.
    Dump dump(c.layout, c.values, 3, 2, 3 * c.layout.bpp / 8 + 5);
    std::string error;
    EXPECT_EQ(Read(dump.Bytes(), &error), c.expected) << c.name << ": " << error;
  }
}

// The entry for pixel 9 is the sixth in the map, so the reader has to match the entry's own pixel
// value and not use the pixel as an index.
TEST(XwdReader, ReadsEightBitPixelsThroughTheColourMap) {
  Dump dump({8, false, {0, 0, 0}}, {1, 0, 2, 3, 4, 9}, 3, 2, 4);
  dump.colours = {{0, 0, 0, 0}, {1, 255, 255, 255}, {2, 255, 0, 0}, {3, 0, 255, 0}, {4, 0, 0, 255}, {9, 0x80, 0x40, 0x20}};
  std::string error;
  EXPECT_EQ(Read(dump.Bytes(), &error), kExpected) << error;
}

TEST(XwdReader, RefusesBrokenDumpsWithAnErrorNamingTheFile) {
  constexpr int kNone = -1;
  struct Case {
    const char* name;
    int field;       // a header field to change, or kNone
    uint32_t value;  // its new value
    long keep;       // bytes kept: 0 all, negative all but that many
    const char* message;
  };
  const Case cases[] = {
      {"cut inside the header", kNone, 0, 60, "too short"},
      {"another version", 1, 6, 0, "version 6"},
      {"header larger than the file", 0, 1u << 30, 0, "header size"},
      {"header smaller than its fields", 0, 40, 0, "header size"},
      {"XY pixmap", 2, 1, 0, "Z-pixmap"},
      {"one bit per pixel", 11, 1, 0, "bits per pixel"},
      {"no width", 4, 0, 0, "out of range"},
      {"a side beyond any screen", 5, 1u << 20, 0, "out of range"},
      {"rows shorter than their pixels", 12, 8, 0, "rows shorter"},
      {"a colour map of billions", 19, 0xFFFFFFFF, 0, "colour map"},
      {"a colour map past the end", 19, 1000, 0, "cut short"},
      {"pixels cut short", kNone, 0, -1, "cut short"},
      {"huge rows that wrap a 32-bit size", 12, 0xFFFFFFF0, 0, "cut short"},
  };
  // Every case starts from the same readable dump: a 105-byte header and two rows of 12 bytes, 129
  // bytes in all. One change is made to it, so the message can only come from that change.
  for (const Case& c : cases) {
    Dump dump({32, false, {0xFF0000, 0xFF00, 0xFF}}, std::vector<uint32_t>(6, 0), 3, 2, 12);
    std::vector<uint8_t> bytes = dump.Bytes();
    if (c.field != kNone) {
      // The field is patched in the finished bytes, most significant first as Bytes() writes it.
      // Setting it in the Dump would not work for field 19, which Bytes() overwrites.
      for (int i = 0; i < 4; ++i) bytes[c.field * 4 + i] = static_cast<uint8_t>(c.value >> (24 - 8 * i));
    }
    if (c.keep > 0) bytes.resize(static_cast<size_t>(c.keep));
    if (c.keep < 0) bytes.resize(bytes.size() - static_cast<size_t>(-c.keep));
    RgbPicture p;
    std::string error;
    EXPECT_FALSE(ReadXwd(bytes, "shot.xwd", &p, &error)) << c.name;
    // Searching backwards from position 0 can match only at the very start, so the file name must
    // open the message.
    EXPECT_EQ(error.rfind("shot.xwd: ", 0), 0u) << c.name << ": " << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
  }
}

}  // namespace
