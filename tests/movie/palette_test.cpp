// The palette a sequence is encoded with: exact when the pictures have no
// more colours than it holds, close for photographic ones, and transparent
// pixels kept apart for animations.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "movie/encode.h"
#include "movie/frame_coding.h"

namespace vv::movie {
namespace {

std::vector<uint8_t> Rgba(int w, int h, Rgb (*colour)(int x, int y)) {
  std::vector<uint8_t> p;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Rgb c = colour(x, y);
      p.insert(p.end(), {c[0], c[1], c[2], 255});
    }
  return p;
}

TEST(Palette, FewColoursComeBackExactly) {
  // 200 distinct 5-6-5 colours.
  const auto pic = Rgba(20, 10, [](int x, int y) { return Rgb{uint8_t(x * 8), uint8_t(y * 4 + 128), 64}; });
  ColourHistogram h;
  h.Add(pic);
  const auto pal = h.MedianCut(256);
  EXPECT_EQ(pal.size(), 200u);
  PaletteMapper m(pal, 0, false);
  std::vector<uint8_t> idx(20 * 10);
  m.Map(pic, idx);
  for (size_t i = 0; i < idx.size(); ++i) {
    const Rgb& c = pal[idx[i]];
    EXPECT_EQ(RgbToScreen(c[0], c[1], c[2], false), RgbToScreen(pic[4 * i], pic[4 * i + 1], pic[4 * i + 2], false)) << i;
  }
}

TEST(Palette, ManyColoursStayClose) {
  const auto pic = Rgba(256, 128, [](int x, int y) { return Rgb{uint8_t(x), uint8_t(y * 2), uint8_t((x + y) / 2)}; });
  ColourHistogram h;
  h.Add(pic);
  const auto pal = h.MedianCut(256);
  EXPECT_EQ(pal.size(), 256u);
  PaletteMapper m(pal, 0, false);
  std::vector<uint8_t> idx(256 * 128);
  m.Map(pic, idx);
  double err = 0;
  for (size_t i = 0; i < idx.size(); ++i)
    for (int c = 0; c < 3; ++c) err += std::abs(double(pal[idx[i]][c]) - pic[4 * i + c]);
  EXPECT_LT(err / (3.0 * idx.size()), 6.0);  // mean channel error in 8-bit units
}

TEST(Palette, TransparentPixelsTakeIndexZero) {
  std::vector<uint8_t> pic = {10, 20, 30, 255, 0, 0, 0, 0, 10, 20, 30, 100, 250, 0, 0, 255};
  ColourHistogram h;
  h.Add(pic);
  const auto pal = h.MedianCut(255);
  EXPECT_EQ(pal.size(), 2u);
  PaletteMapper m(pal, 1, true);
  std::vector<uint8_t> idx(4);
  m.Map(pic, idx);
  EXPECT_NE(idx[0], 0);
  EXPECT_EQ(idx[1], 0);
  EXPECT_EQ(idx[2], 0);
  EXPECT_NE(idx[3], 0);
  EXPECT_NE(idx[0], idx[3]);
}

}  // namespace
}  // namespace vv::movie
