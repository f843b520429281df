// Pixel routines: scaled and mirrored sampling, area averaging, the colour
// tables, fades, hit values, smoothing and mixing.
#include <gtest/gtest.h>

#include <cstring>

#include "fixtures.h"
#include "gfx/colour_tables.h"
#include "gfx/pixels.h"

namespace vv::gfx {
namespace {

using testing::DistinctColour;
using testing::MakePicture16;
using testing::MakePicture8;

// Pixel (x, y) of a w x h picture uses palette byte 2 * (1 + (x + 7 * y) % 120).
uint8_t Pattern(int x, int y) { return static_cast<uint8_t>(2 * (1 + (x + 7 * y) % 120)); }

std::vector<uint16_t> Draw(int w, int h, Step step, int sx, int sy, const Image8& img) {
  std::vector<uint16_t> out(static_cast<size_t>(w) * h, 0xBEEF);
  DrawScaled8(w, h, step, sx, sy, img, w, 0, 0, out.data());
  return out;
}

TEST(DrawScaled8, StepsAndMirroring) {
  auto pic = MakePicture8(10, 6, DistinctColour, Pattern);
  const Image8 img = pic.View();
  struct Case {
    const char* name;
    int w, h;
    Step step;
    std::function<uint16_t(int, int)> expect;
  } const cases[] = {
      {"step 1.0 reproduces the picture", 10, 6, Step{0, 1},
       [&](int x, int y) { return img.Colour(Pattern(x, y)); }},
      {"step 2.0 takes even columns and rows", 5, 3, Step{0, 2},
       [&](int x, int y) { return img.Colour(Pattern(2 * x, 2 * y)); }},
      {"mirrored: column 0 shows the last column", 10, 6, Step{0, -1},
       [&](int x, int y) { return img.Colour(Pattern(9 - x, y)); }},
      {"step 1.5 samples trunc(i x 1.5)", 6, 4, Step{0x8000, 1},
       [&](int x, int y) { return img.Colour(Pattern(x * 3 / 2, y * 3 / 2)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto out = Draw(c.w, c.h, c.step, 0, 0, img);
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) ASSERT_EQ(out[y * c.w + x], c.expect(x, y)) << x << "," << y;
  }
}

TEST(DrawScaled8, PartialDrawsMatchTheWhole) {
  auto pic = MakePicture8(37, 23, DistinctColour, Pattern);
  const Image8 img = pic.View();
  const Step steps[] = {StepForScale(0.6f, false), StepForScale(0.6f, true), StepForScale(1.0f, true),
                        StepForScale(0.37f, false)};
  for (const Step& st : steps) {
    const int W = static_cast<int>(37 * (65536.0 / st.Fixed())), H = static_cast<int>(23 * (65536.0 / st.Fixed()));
    const auto whole = Draw(W, H, st, 0, 0, img);
    for (int k = 0; k < W; k += 3) {
      for (int top : {0, H / 2}) {
        // Columns k .. W-1 of the whole, rows top .. H-1. Mirrored source x
        // counts from the right edge.
        const int pw = W - k, ph = H - top;
        const auto part = Draw(pw, ph, st, st.Mirrored() ? 0 : k, top, img);
        for (int y = 0; y < ph; ++y)
          for (int x = 0; x < pw; ++x)
            ASSERT_EQ(part[y * pw + x], whole[(top + y) * W + k + x]) << "k=" << k << " mirrored=" << st.Mirrored();
      }
      // A piece cut on the right: mirrored source x = distance from the right.
      const int pw = std::max(1, k), sx = st.Mirrored() ? W - pw : 0;
      const auto left = Draw(pw, H, st, sx, 0, img);
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < pw; ++x) ASSERT_EQ(left[y * pw + x], whole[y * W + x]);
    }
  }
}

TEST(DrawScaled8, SamplesOutsideThePictureAreNotRead) {
  auto pic = MakePicture8(8, 8, DistinctColour, Pattern);
  const Image8 img = pic.View();
  // Output far larger than the picture supports at step 1: only 8 x 8 written.
  std::vector<uint16_t> out(64 * 64, 0xBEEF);
  DrawScaled8(64, 64, kStepOne, 0, 0, img, 64, 0, 0, out.data());
  EXPECT_EQ(out[7 * 64 + 7], img.Colour(Pattern(7, 7)));
  EXPECT_EQ(out[8], 0xBEEF);
  EXPECT_EQ(out[8 * 64], 0xBEEF);
  // Mirrored with a large source x: the columns past the picture are skipped.
  std::fill(out.begin(), out.end(), 0xBEEF);
  DrawScaled8(4, 1, Step{0, -1}, 6, 0, img, 64, 0, 0, out.data());
  EXPECT_EQ(out[0], 0xBEEF);  // would be column 9
  EXPECT_EQ(out[1], 0xBEEF);  // column 8
  EXPECT_EQ(out[2], img.Colour(Pattern(7, 0)));
  EXPECT_EQ(out[3], img.Colour(Pattern(6, 0)));
}

TEST(DrawScaled8, TransparencyIsThePaletteColourNotTheByte) {
  // Entry 0 is opaque here; entry 3 is the transparent one.
  auto pic = MakePicture8(3, 1, [](int i) { return i == 3 ? 0 : 0x1111 * (i + 1); },
                          [](int x, int) { return static_cast<uint8_t>(x == 0 ? 0 : x == 1 ? 6 : 2); });
  std::vector<uint16_t> out(3, 0x5555);
  DrawScaled8Transparent(3, 1, kStepOne, 0, 0, pic.View(), 3, 0, 0, out.data());
  EXPECT_EQ(out, (std::vector<uint16_t>{0x1111, 0x5555, 0x2222}));
}

TEST(HitValues, OrOfOverwrittenPixels) {
  const uint16_t src[4] = {0, 0x0100, 0, 0x0002};
  struct Case {
    const char* name;
    std::vector<uint16_t> src, dst;
    uint16_t hit;
  } const cases[] = {
      {"cleared destination", {1, 2, 3, 4}, {0, 0, 0, 0}, 0},
      {"all source transparent", {0, 0, 0, 0}, {7, 7, 7, 7}, 0},
      {"some source opaque", {src, src + 4}, {0x10, 0x20, 0x40, 0x80}, 0xA0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto dst = c.dst;
    EXPECT_EQ(CopyRectTransparentHit(0, 0, 4, 1, 4, c.src.data(), 0, 0, 4, dst.data()), c.hit);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(dst[i], c.src[i] ? c.src[i] : c.dst[i]);
  }
  auto pic = MakePicture8(2, 1, [](int i) { return i == 0 ? 0 : 0x4000; },
                          [](int x, int) { return static_cast<uint8_t>(x * 2); });
  uint16_t d[2] = {0x0003, 0x0300};
  EXPECT_EQ(DrawScaled8Hit(2, 1, kStepOne, 0, 0, pic.View(), 2, 0, 0, d), 0x0300);
}

TEST(BoxScale16, AveragesBlocksIgnoringTransparent) {
  // 4 x 4 into 2 x 2 at step 2.0: top-left block of four colours, top-right
  // all transparent, bottom-left one opaque pixel, bottom-right mixed.
  const uint16_t px[16] = {
      Rgb565(4, 8, 4), Rgb565(8, 16, 8), 0, 0,
      Rgb565(12, 24, 12), Rgb565(16, 32, 16), 0, 0,
      0, 0, Rgb565(2, 2, 2), 0,
      Rgb565(31, 1, 5), 0, 0, Rgb565(4, 4, 4),
  };
  auto pic = MakePicture16(4, 4, [&](int x, int y) { return px[y * 4 + x]; });
  std::vector<uint16_t> out(4, 0xBEEF);
  BoxScale16(2, 2, Step{0, 2}, pic.View(), out);
  EXPECT_EQ(out[0], Rgb565(10, 20, 10));
  EXPECT_EQ(out[1], 0);
  EXPECT_EQ(out[2], Rgb565(31, 1, 5));
  EXPECT_EQ(out[3], Rgb565(3, 3, 3));
  // Mirrored: each output row is written right to left.
  BoxScale16(2, 2, Step{0, -2}, pic.View(), out);
  EXPECT_EQ(out[1], Rgb565(10, 20, 10));
  EXPECT_EQ(out[0], 0);
  // A step that runs past the picture stops at its edge.
  std::vector<uint16_t> big(16, 0xBEEF);
  BoxScale16(4, 4, Step{0, 3}, pic.View(), big);
  EXPECT_EQ(big[15], 0);
}

// The averaging rule written out plainly, to compare the routine with.
std::vector<uint16_t> ReferenceBoxScale(int w, int h, Step step, const std::vector<uint16_t>& src, int W, int H) {
  std::vector<uint16_t> out(static_cast<size_t>(w) * h);
  const uint32_t t = step.Fixed();
  uint32_t row_acc = 0;
  int row = 0;
  for (int oy = 0; oy < h; ++oy) {
    row_acc = (row_acc & 0xFFFF) + t;
    const int bh = std::max(std::min(static_cast<int>(row_acc >> 16), H - row), 0);
    uint32_t col_acc = 0;
    int col = 0;
    for (int ox = 0; ox < w; ++ox) {
      col_acc = (col_acc & 0xFFFF) + t;
      const int bw = std::max(std::min(static_cast<int>(col_acc >> 16), W - col), 0);
      uint32_t r = 0, g = 0, b = 0, n = 0;
      for (int y = row; y < row + bh; ++y)
        for (int x = col; x < col + bw; ++x) {
          const uint16_t c = src[static_cast<size_t>(y) * W + x];
          r += Red(c), g += Green(c), b += Blue(c), n += c != 0;
        }
      out[static_cast<size_t>(oy) * w + (step.Mirrored() ? w - 1 - ox : ox)] =
          n ? Rgb565(static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n)) : 0;
      col += bw;
    }
    row += bh;
  }
  return out;
}

TEST(BoxScale16, MatchesThePlainRuleAtEveryScale) {
  // Boxes from 1 x 1 to 14 x 14 (past the size the fast sums take), bright
  // and dark pixels and holes, mirrored and not.
  const int W = 97, H = 61;
  uint32_t seed = 7;
  auto pic = MakePicture16(W, H, [&](int, int) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % 5 == 0 ? uint16_t{0} : static_cast<uint16_t>((seed >> 8) | ((seed >> 20) & 1 ? 0xFFFF : 0));
  });
  std::vector<uint16_t> src(pic.View().pixels, pic.View().pixels + W * H);
  for (float scale : {1.0f, 0.93f, 0.6f, 0.5f, 0.33f, 0.21f, 0.1f, 0.0713f}) {
    for (bool mirrored : {false, true}) {
      const Step step = StepForScale(scale, mirrored);
      const int w = static_cast<int>(W * scale), h = static_cast<int>(H * scale);
      std::vector<uint16_t> out(static_cast<size_t>(w) * h);
      BoxScale16(w, h, step, pic.View(), out);
      EXPECT_EQ(out, ReferenceBoxScale(w, h, step, src, W, H)) << scale << (mirrored ? " mirrored" : "");
    }
  }
}

TEST(BoxScale8, ColoursComeThroughThePalette) {
  auto pic = MakePicture8(2, 2, [](int i) { return i == 1 ? Rgb565(10, 10, 10) : i == 2 ? Rgb565(20, 30, 0) : 0; },
                          [](int x, int y) { return static_cast<uint8_t>(x == y ? 2 : 4); });
  std::vector<uint16_t> out(1);
  BoxScale8(1, 1, Step{0, 2}, pic.View(), out);
  EXPECT_EQ(out[0], Rgb565(15, 20, 5));
}

TEST(ColourTables, DarkenLevels) {
  for (uint32_t c = 0; c < 0x10000; c += 7) {
    const auto v = static_cast<uint16_t>(c);
    ASSERT_EQ(Darken(v, 0), Blue(v) == 0 ? (v | 1) : v);
    ASSERT_EQ(Darken(v, 32), 0x0001);
    ASSERT_NE(Darken(v, 16), 0);
  }
  // Factor 1 - 0.0313 x 16 = 0.4992: 31 -> 15, 63 -> 31.
  EXPECT_EQ(Darken(0xFFFF, 16), Rgb565(15, 31, 15));
}

TEST(ColourTables, BlendLevels) {
  EXPECT_EQ(Blend(0x0000, 0xFFFF, 16), 0x8410);
  for (uint32_t a = 0; a < 0x10000; a += 251)
    for (uint32_t b = 0; b < 0x10000; b += 509) {
      ASSERT_EQ(Blend(a, b, 0), a);
      ASSERT_EQ(Blend(a, b, 32), b);
    }
  // Halves go to the even neighbour: 1 x 16 / 32 = 0.5 -> 0, 3 x 16 / 32 = 1.5 -> 2.
  EXPECT_EQ(Blend(Rgb565(0, 0, 0), Rgb565(0, 0, 1), 16), Rgb565(0, 0, 0));
  EXPECT_EQ(Blend(Rgb565(0, 0, 0), Rgb565(0, 0, 3), 16), Rgb565(0, 0, 2));
  EXPECT_EQ(Blend(Rgb565(0, 0, 3), Rgb565(0, 0, 0), 16), Rgb565(0, 0, 1));
}

TEST(FadeStep, ThirtyTwoStepsReachTheTarget) {
  auto img = MakePicture16(64, 64, [](int x, int y) { return static_cast<uint16_t>(x * 1031 + y * 977); });
  auto target = MakePicture16(64, 64, [](int x, int y) { return static_cast<uint16_t>(0xFFFF - x * 523 - y * 3); });
  Image16 v = img.View();
  const Image16 t = target.View();
  for (int i = 0; i < 31; ++i) FadeStep(t, v);
  EXPECT_NE(std::memcmp(v.pixels, t.pixels, 64 * 64 * 2), 0) << "not yet after 31";
  FadeStep(t, v);
  EXPECT_EQ(std::memcmp(v.pixels, t.pixels, 64 * 64 * 2), 0);
  // Extremes: black to white in exactly 32.
  auto black = MakePicture16(1, 1, [](int, int) { return 0; });
  auto white = MakePicture16(1, 1, [](int, int) { return 0xFFFF; });
  Image16 b = black.View();
  for (int i = 0; i < 32; ++i) FadeStep(white.View(), b);
  EXPECT_EQ(b.pixels[0], 0xFFFF);
}

TEST(FadeStep, EachChannelStepsTowardItsTargetWithoutPassingIt) {
  // Every pair of channel values (red and blue take the green's halves),
  // enough pixels for the wide loops and a tail.
  std::vector<uint16_t> cur, tgt;
  for (int a = 0; a < 64; ++a)
    for (int b = 0; b < 64; ++b) {
      cur.push_back(Rgb565(a / 2, a, 31 - a / 2));
      tgt.push_back(Rgb565(b / 2, b, 31 - b / 2));
    }
  cur.push_back(0x0000), tgt.push_back(0xFFFF);
  std::vector<uint16_t> out = cur;
  Image16 image{static_cast<int>(out.size()), 1, out.data()};
  FadeStep(Image16{static_cast<int>(tgt.size()), 1, tgt.data()}, image);
  const auto toward = [](int c, int t, int step) { return c + std::clamp(t - c, -step, step); };
  for (size_t i = 0; i < out.size(); ++i)
    ASSERT_EQ(out[i], Rgb565(toward(Red(cur[i]), Red(tgt[i]), 1), toward(Green(cur[i]), Green(tgt[i]), 2),
                             toward(Blue(cur[i]), Blue(tgt[i]), 1)))
        << std::hex << cur[i] << " -> " << tgt[i];
}

TEST(Shading, DarkenThroughTheTable) {
  const uint16_t src[4] = {0xFFFF, 0, 0x0841, 0xF800};
  uint16_t dst[4] = {1, 2, 3, 4};
  ShadeRectTransparent(0, 0, 4, 1, 32, 4, src, 0, 0, 4, dst);
  EXPECT_EQ(dst[0], 1u);  // level 32: 0x0001
  EXPECT_EQ(dst[1], 2u);  // transparent source left alone
  ShadeRect(0, 0, 4, 1, 0, 4, src, 0, 0, 4, dst);
  EXPECT_EQ(dst[1], 1u);  // a black pixel gets blue 1
  EXPECT_EQ(dst[3], 0xF801);
  auto mask = MakePicture8(2, 1, DistinctColour, [](int x, int) { return static_cast<uint8_t>(x * 2); });
  uint16_t buf[6] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  ShadeUnderMask(mask.View(), 32, 1, 1, 3, buf);
  EXPECT_EQ(buf[4], 0xFFFF);  // mask byte 0
  EXPECT_EQ(buf[5], 0x0001);
  std::vector<uint16_t> shadow(4, 0xFFFF);
  ShadowScaled8(4, 1, Step{0, -1}, 32, mask.View(), shadow);
  // Mirrored from the last column: set, clear, then outside the mask.
  EXPECT_EQ(shadow, (std::vector<uint16_t>{0x0001, 0xFFFF, 0xFFFF, 0xFFFF}));
}

TEST(Tinting, TranslucencyAgreesWithTheBlendTableEverywhere) {
  // Every pair of channel values (red and blue take the green's halves).
  std::vector<uint16_t> cur, tgt;
  for (int a = 0; a < 64; ++a)
    for (int b = 0; b < 64; ++b) {
      cur.push_back(Rgb565(a / 2, a, 31 - a / 2));
      tgt.push_back(Rgb565(b / 2, b, 31 - b / 2));  // never 0, so always blended
    }
  const Image16 image{64, 64, tgt.data()};
  for (int level = 0; level <= 32; ++level) {
    std::vector<uint16_t> dst = cur;
    Translucent16(level, image, dst);
    for (size_t i = 0; i < dst.size(); ++i) ASSERT_EQ(dst[i], Blend(cur[i], tgt[i], level)) << level << " " << i;
  }
}

TEST(Tinting, BlendTowardColour) {
  auto img = MakePicture16(2, 1, [](int x, int) { return x ? 0xFFFF : 0; });
  std::vector<uint16_t> dst = {0x1234, 0x0000};
  Translucent16(16, img.View(), dst);
  EXPECT_EQ(dst, (std::vector<uint16_t>{0x1234, 0x8410}));
  auto mask = MakePicture8(2, 1, [](int i) { return static_cast<uint16_t>(i == 1 ? 32 + 16 : 0); },
                           [](int x, int) { return static_cast<uint8_t>(x * 2); });
  std::vector<uint16_t> t = {0x0000, 0x0000};
  TintByMask(0xFFFF, mask.View(), t);
  EXPECT_EQ(t, (std::vector<uint16_t>{0x0000, 0x8410}));
  uint16_t r[2] = {0, 0xFFFF};
  TintRect(0x0000, 32, 2, 1, 2, r);
  EXPECT_EQ(r[0], 0);
  EXPECT_EQ(r[1], 0);
}

TEST(SmoothEdges, SoftensOnlyAlongTheOutline) {
  const int w = 9, h = 9;
  std::vector<uint16_t> sprite(w * h, 0);
  for (int y = 3; y < 6; ++y)
    for (int x = 3; x < 6; ++x) sprite[y * w + x] = 0xFFFF;
  std::vector<uint16_t> dst(w * h, 0);
  for (int i = 0; i < w * h; ++i) dst[i] = sprite[i];
  const auto before = dst;
  SmoothEdges(w, h, sprite.data(), 0, 0, w, dst.data());
  EXPECT_EQ(dst[4 * w + 4], before[4 * w + 4]);  // the inside pixel has no empty neighbour
  EXPECT_NE(dst[3 * w + 3], before[3 * w + 3]);  // a corner is softened
  EXPECT_NE(dst[4 * w + 2], 0);                  // the empty pixel beside the edge picks up colour
  EXPECT_EQ(dst[0], 0);                          // far away nothing changes
}

TEST(MixColours, Weights) {
  EXPECT_EQ(MixColours(0xF800, 0x001F, 0.0f), 0xF800);
  EXPECT_EQ(MixColours(0xF800, 0x001F, 2.0f), 0x001F);
  EXPECT_EQ(MixColours(Rgb565(31, 63, 0), Rgb565(0, 0, 31), 1.0f), Rgb565(15, 31, 15));
}

TEST(StepForScale, SpecialValues) {
  EXPECT_EQ(StepForScale(1.0f, false).Fixed(), 65536u);
  EXPECT_EQ(StepForScale(0.5f, false).Fixed(), 2u << 16);
  EXPECT_EQ(StepForScale(-1.0f, true).integer, -1);
  const Step s = StepForScale(0.6f, false);
  EXPECT_EQ(s.integer, 1);
  EXPECT_EQ(s.fraction, 109224 % 65535);  // 0.6f is a little above 0.6
  EXPECT_GT(StepForScale(0.0f, false).integer, 1000);  // no division by zero
}

}  // namespace
}  // namespace vv::gfx
