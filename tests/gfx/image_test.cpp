// Picture layouts: the packed decoder on the edge cases and bad input, the
// colour conversions, views over short files, and the small tables.
#include <gtest/gtest.h>

#include "fixtures.h"
#include "gfx/image.h"
#include "gfx/palette_reduce.h"

namespace vv::gfx {
namespace {

// A packed file: w x h, palette entry 0 transparent unless `pal0` is given.
std::vector<uint8_t> Packed(int w, int h, std::vector<uint8_t> stream, uint16_t pal0 = 0) {
  // The header is width, height and the palette, each value 16-bit with the low byte first; the
  // packed stream follows it unchanged.
  std::vector<uint8_t> f(kImage8HeaderBytes, 0);
  f[0] = static_cast<uint8_t>(w), f[1] = static_cast<uint8_t>(w >> 8);
  f[2] = static_cast<uint8_t>(h), f[3] = static_cast<uint8_t>(h >> 8);
  f[4] = static_cast<uint8_t>(pal0), f[5] = static_cast<uint8_t>(pal0 >> 8);
  // Entries from 1 up are 0x8000 plus their number, hence never 0. A colour of 0 marks an entry as
  // transparent, so entry 0 is the only candidate, and only when pal0 is 0.
  for (int i = 1; i < kPaletteColours; ++i) f[4 + 2 * i] = static_cast<uint8_t>(i), f[5 + 2 * i] = 0x80;
  f.insert(f.end(), stream.begin(), stream.end());
  return f;
}

// The stream is what follows the header in the file, and pixels is the exact decoded result, whose
// length is w x h.
struct DecodeCase {
  const char* name;
  int w, h;
  std::vector<uint8_t> stream;
  std::vector<uint8_t> pixels;
};

// An even byte is one literal pixel. An odd byte starts a run: the value is the byte less one, and
// the next byte is the count. So {2, 7, 4, 8} gives 2, then four times 6, then 8. Runs may cross
// rows, and pixels the stream doesn't supply become transparent.
TEST(DecodeImage8, ProducesExactPixels) {
  const DecodeCase cases[] = {
      {"literals only", 2, 2, {2, 4, 6, 8}, {2, 4, 6, 8}},
      {"count-0 run produces nothing", 2, 1, {5, 0, 2, 4}, {2, 4}},
      {"run across rows", 3, 2, {2, 7, 4, 8}, {2, 6, 6, 6, 6, 8}},
      {"run past the last pixel is cut", 2, 2, {3, 200}, {2, 2, 2, 2}},
      {"bytes behind the end are ignored", 2, 1, {2, 4, 9, 9, 9}, {2, 4}},
      {"long run of 255", 255, 1, {11, 255}, std::vector<uint8_t>(255, 10)},
      {"stream ends early: rest transparent", 3, 1, {6}, {6, 0, 0}},
      {"stream ends inside a run code", 3, 1, {4, 9}, {4, 0, 0}},
      {"empty picture", 0, 0, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto file = Packed(c.w, c.h, c.stream);
    // Eight spare bytes of 0xEE follow the picture. The decoder is given them as part of its
    // destination, so it must stop at w x h and not at the end of the buffer.
    std::vector<uint8_t> out(kImage8HeaderBytes + c.pixels.size() + 8, 0xEE);
    ASSERT_TRUE(DecodeImage8(std::span<const uint8_t>(file), out));
    // Header and palette are copied as they stand, so the output is itself a complete unpacked
    // picture file.
    EXPECT_TRUE(std::equal(file.begin(), file.begin() + kImage8HeaderBytes, out.begin()));
    EXPECT_EQ(std::vector<uint8_t>(out.begin() + kImage8HeaderBytes, out.begin() + kImage8HeaderBytes + c.pixels.size()),
              c.pixels);
    // Nothing written past width x height.
    for (size_t i = kImage8HeaderBytes + c.pixels.size(); i < out.size(); ++i) ASSERT_EQ(out[i], 0xEE);
  }
}

TEST(DecodeImage8, RunsOfEveryShortLengthAnywhereInThePicture) {
  // Runs of 1 to 20 between literals, up to the very last pixel; checked
  // against the rule itself, and for bytes written past the picture.
  for (int w = 1; w <= 40; w += 3) {
    // Stream and expected pixels grow side by side, which makes the expectation independent of the
    // decoder.
    std::vector<uint8_t> stream, expected;
    for (int k = 0; expected.size() < static_cast<size_t>(w) * 5; ++k) {
      // Lengths cycle through 1 to 20 and values through the even numbers 2 to 100. Round 0 writes
      // {3, 1} for a single 2, followed by the literal 0.
      const int n = 1 + k % 20;
      const uint8_t v = static_cast<uint8_t>(2 * (1 + k % 50));
      stream.insert(stream.end(), {static_cast<uint8_t>(v + 1), static_cast<uint8_t>(n)});
      expected.insert(expected.end(), static_cast<size_t>(n), v);
      stream.push_back(static_cast<uint8_t>(2 * (k % 7)));
      expected.push_back(static_cast<uint8_t>(2 * (k % 7)));
    }
    // The last round may overshoot the picture. Only the expectation is cut, so the stream can end
    // in surplus data or a run that crosses the last pixel.
    expected.resize(static_cast<size_t>(w) * 5);
    const auto file = Packed(w, 5, stream);
    std::vector<uint8_t> out(kImage8HeaderBytes + expected.size() + 16, 0xEE);
    // Here the span ends exactly with the picture, and the 16 guard bytes lie beyond it. A wide
    // store that ran over the end would show in them.
    ASSERT_TRUE(DecodeImage8(std::span<const uint8_t>(file), std::span<uint8_t>(out.data(), out.size() - 16)));
    EXPECT_EQ(std::vector<uint8_t>(out.begin() + kImage8HeaderBytes, out.end() - 16), expected) << w;
    for (size_t i = out.size() - 16; i < out.size(); ++i) ASSERT_EQ(out[i], 0xEE) << w;
  }
}

TEST(DecodeImage8, ShortStreamFillsWithTheTransparentEntry) {
  // Entry 0 is a real colour; entry 5 (byte 10) is the first transparent one.
  auto file = Packed(4, 1, {2}, 0x1234);
  // Entry 5 sits at bytes 14 and 15, after the four bytes of size. Fill pixels are therefore 10,
  // twice the entry number.
  file[4 + 2 * 5] = 0, file[5 + 2 * 5] = 0;
  std::vector<uint8_t> out(kImage8HeaderBytes + 4);
  ASSERT_TRUE(DecodeImage8(std::span<const uint8_t>(file), out));
  EXPECT_EQ(std::vector<uint8_t>(out.begin() + kImage8HeaderBytes, out.end()), (std::vector<uint8_t>{2, 10, 10, 10}));
}

TEST(DecodeImage8, RefusesTooSmallDestinationOrHeader) {
  const auto file = Packed(10, 10, {2});
  // The picture has 100 pixels, so this destination is one byte short. It must be refused even
  // though the stream supplies a single pixel.
  std::vector<uint8_t> small(kImage8HeaderBytes + 99);
  EXPECT_FALSE(DecodeImage8(std::span<const uint8_t>(file), small));
  std::vector<uint8_t> out(kImage8HeaderBytes + 100);
  // This time the destination fits, but the source stops inside the palette.
  EXPECT_FALSE(DecodeImage8(std::span<const uint8_t>(file.data(), 100), out));
}

TEST(PackImage8, RoundTripsAndUsesRunsForRepeats) {
  std::vector<uint8_t> px;
  // The first 300 pixels are one value; in the rest no two neighbours are equal.
  for (int i = 0; i < 600; ++i) px.push_back(static_cast<uint8_t>(i < 300 ? 4 : (i % 7) * 2));
  const auto stream = PackImage8Pixels(px.data(), px.size());
  // A count is one byte, so 300 repeats need at least two runs, 4 bytes, and the 300 literals
  // bring that to about 304. Without runs the stream would take 600.
  EXPECT_LT(stream.size(), 400u);
  const auto file = Packed(30, 20, stream);
  std::vector<uint8_t> out(kImage8HeaderBytes + px.size());
  ASSERT_TRUE(DecodeImage8(std::span<const uint8_t>(file), out));
  EXPECT_EQ(std::vector<uint8_t>(out.begin() + kImage8HeaderBytes, out.end()), px);
}

TEST(Colour, ConversionsBetweenScreenFormats) {
  struct Case {
    // Both results are taken from the same input, not one from the other: to555 reads it as 5-6-5,
    // to565 reads it as 5-5-5.
    uint16_t in, to555, to565;
  } const cases[] = {
      {0xFFFF, 0x7FFF, 0xFFDF},  // to565 of 0xFFFF: the top bit is shifted out
      {0xF800, 0x7C00, 0xF000},
      {0x07E0, 0x03E0, 0x0FC0},
      {0x001F, 0x001F, 0x001F},
      {0x0020, 0x0000, 0x0040},  // lowest green bit dropped
      {0x7FFF, 0x3FFF, 0xFFDF},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(To555(c.in), c.to555) << std::hex << c.in;
    EXPECT_EQ(To565(c.in), c.to565) << std::hex << c.in;
  }
  // The counter is wider than the colour because a uint16_t would wrap from 0xFFFF to 0 and the
  // loop would never end.
  for (uint32_t c = 0; c < 0x10000; ++c) {
    const auto v = static_cast<uint16_t>(c);
    ASSERT_EQ(To555(v), ((v & 0xF800) >> 1) + ((v & 0x07C0) >> 1) + (v & 0x001F));
    // The low green bit is lost in the first conversion only; going to 5-6-5 and back afterwards
    // must change nothing.
    ASSERT_EQ(To555(To565(To555(v))), To555(v));
  }
}

TEST(Colour, InPlaceConversions) {
  auto pic = testing::MakePicture16(2, 1, [](int x, int) { return x ? 0xFFFF : 0xF800; });
  Image16 v = pic.View();
  // The view points into pic.bytes, so the conversion changes the picture's own bytes behind the
  // header.
  ConvertImage16To555(v);
  EXPECT_EQ(v.pixels[0], 0x7C00);
  EXPECT_EQ(v.pixels[1], 0x7FFF);
  EXPECT_EQ(pic.bytes[0], 2);  // the header is left alone
  uint16_t pal[kPaletteColours];
  for (auto& c : pal) c = 0xFFFF;
  ConvertPaletteTo555(pal);
  for (auto c : pal) ASSERT_EQ(c, 0x7FFF);
}

TEST(ImageViews, ShortFilesAreRefusedNamingTheFile) {
  auto pic16 = testing::MakePicture16(3, 2, [](int, int) { return 1; });
  auto pic8 = testing::MakePicture8(3, 2, testing::DistinctColour, [](int, int) { return 2; });
  Image16 v16;
  Image8 v8;
  PackedImage8 vp;
  std::string err;
  EXPECT_TRUE(ViewImage16(pic16.bytes, "A.BM", &v16, &err));
  EXPECT_EQ(v16.width, 3);
  // One byte short is enough for a refusal, since the size is checked against width and height and
  // not just the header.
  EXPECT_FALSE(ViewImage16(std::span<uint8_t>(pic16.bytes.data(), pic16.bytes.size() - 1), "A.BM", &v16, &err));
  EXPECT_NE(err.find("A.BM"), std::string::npos);
  // Three bytes don't even hold width and height, so the check must come before those are read.
  EXPECT_FALSE(ViewImage16(std::span<uint8_t>(pic16.bytes.data(), 3), "B.BM", &v16, &err));
  EXPECT_NE(err.find("B.BM"), std::string::npos);
  EXPECT_TRUE(ViewImage8(pic8.bytes, "C.BM", &v8, &err));
  EXPECT_FALSE(ViewImage8(std::span<uint8_t>(pic8.bytes.data(), pic8.bytes.size() - 1), "C.BM", &v8, &err));
  EXPECT_NE(err.find("C.BM"), std::string::npos);
  // 259 bytes end one short of the size and palette together. A packed file can be checked only
  // this far, as its stream has no fixed length.
  EXPECT_FALSE(ViewPackedImage8(std::span<const uint8_t>(pic8.bytes.data(), 259), "D.PBM", &vp, &err));
  EXPECT_NE(err.find("D.PBM"), std::string::npos);
  // An odd address cannot hold 16-bit pixels.
  std::vector<uint8_t> shifted(pic16.bytes.size() + 1);
  // Vector storage is aligned for 16-bit values, so starting one byte in gives an odd address. The
  // data is complete; only the alignment is wrong.
  std::copy(pic16.bytes.begin(), pic16.bytes.end(), shifted.begin() + 1);
  EXPECT_FALSE(ViewImage16(std::span<uint8_t>(shifted.data() + 1, pic16.bytes.size()), "E.BM", &v16, &err));
}

TEST(SmallTables, HotspotsAndCircleMasks) {
  // Each record is three signed 16-bit values, low byte first: x, mirrored x and y. F6 FF is
  // 0xFFF6, or -10. Twelve bytes make two records.
  const std::vector<uint8_t> sfb = {10, 0, 0xF6, 0xFF, 50, 0, 1, 0, 2, 0, 3, 0};
  std::vector<FrameHotspot> spots;
  std::string err;
  ASSERT_TRUE(ParseHotspots(sfb, "FRON.SFB", &spots, &err));
  ASSERT_EQ(spots.size(), 2u);
  EXPECT_EQ(spots[0].x, 10);
  EXPECT_EQ(spots[0].x_mirrored, -10);
  EXPECT_EQ(spots[0].y, 50);
  EXPECT_EQ(spots[1].y, 3);
  // Seven bytes are one record and a fragment, and the leftover makes the whole table invalid.
  EXPECT_FALSE(ParseHotspots(std::span<const uint8_t>(sfb.data(), 7), "FRON.SFB", &spots, &err));
  EXPECT_NE(err.find("FRON.SFB"), std::string::npos);

  std::vector<uint8_t> cm(322, 0);
  // Rows are 16-bit, so row 159 begins at byte 318. The two bytes after it are accepted and
  // ignored.
  cm[0] = 100, cm[318] = 7;
  CircleMask mask;
  ASSERT_TRUE(ParseCircleMask(cm, "CM220.BIN", &mask, &err));
  EXPECT_EQ(mask.rows[0], 100);
  EXPECT_EQ(mask.rows[159], 7);
  // 319 bytes cut the last row in half.
  EXPECT_FALSE(ParseCircleMask(std::span<const uint8_t>(cm.data(), 319), "CM220.BIN", &mask, &err));
  // The size comes from the digits in the file name, whatever its directory or letter case; a name
  // without them gives 0.
  EXPECT_EQ(CircleMaskSize("MENU\\CM316.BIN"), 316);
  EXPECT_EQ(CircleMaskSize("cm220.bin"), 220);
  EXPECT_EQ(CircleMaskSize("X.BIN"), 0);
}

}  // namespace
}  // namespace vv::gfx

namespace vv::gfx {
namespace {

TEST(ReducePalette, KeepsFewColoursAndApproximatesMany) {
  std::map<uint16_t, size_t> few = {{0xF800, 3}, {0x001F, 1}};
  // When the colours fit the limit they come back exactly, in ascending order, and the pixel
  // counts play no part.
  EXPECT_EQ(ReducePalette(few, 127), (std::vector<uint16_t>{0x001F, 0xF800}));

  std::map<uint16_t, size_t> many;
  // The grid has 16 x 8 x 4 = 512 colours, far above the limit, and weights that grow with red.
  for (int r = 0; r < 32; r += 2)
    for (int g = 0; g < 64; g += 8)
      for (int b = 0; b < 32; b += 8) many[Rgb565(r, g, b)] = 1 + r;
  ASSERT_GT(many.size(), 127u);
  const auto pal = ReducePalette(many, 127);
  EXPECT_LE(pal.size(), 127u);
  // Black is among the inputs, yet 0 may not be in the result because it would mean transparent.
  // Black pixels take the nearest other entry.
  EXPECT_EQ(std::count(pal.begin(), pal.end(), 0), 0);
  // Every colour finds an entry within a few steps per channel (one entry
  // for all would be off by half the range).
  for (auto [c, n] : many) {
    // NearestColour returns an index into the palette, not a colour. Green has six bits to the
    // others' five, so its tolerance is twice as large.
    const uint16_t p = pal[NearestColour(pal, c)];
    ASSERT_LE(std::abs(Red(p) - Red(c)), 6);
    ASSERT_LE(std::abs(Green(p) - Green(c)), 12);
    ASSERT_LE(std::abs(Blue(p) - Blue(c)), 6);
  }
}

}  // namespace
}  // namespace vv::gfx
