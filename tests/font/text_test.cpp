// FormatText's conversions and drawing a line: inks, the spacing escape,
// cutting at the target's edges, and the shaded forms.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gfx/colour_tables.h"
#include "gfx/display.h"
#include "gfx/font.h"
#include "gfx/text.h"

namespace vv::gfx {
namespace {

// Wraps the va_list form so that cases read as one call, and checks each time that the returned
// count equals the length of the written line. The local buffer is copied into the returned
// string.
std::string Format(const char* format, ...) {
  char line[kTextLineBytes];
  va_list args;
  va_start(args, format);
  const int n = FormatTextV(line, format, args);
  va_end(args);
  EXPECT_EQ(n, static_cast<int>(std::strlen(line)));
  return line;
}

TEST(FormatText, Conversions) {
  // The %c conversion takes a pointer to the character, unlike printf, so the cases below pass the
  // address of this one.
  const char star = '*';
  EXPECT_EQ(Format("%x", 255), "FF");
  EXPECT_EQ(Format("%X", 0xABCDu), "ABCD");
  EXPECT_EQ(Format("%f", -1.5), "-1.5");
  EXPECT_EQ(Format("%f", 2.5), "2.5");
  // Fractions carry no padding zeros, and a whole number loses its decimal point as well.
  EXPECT_EQ(Format("%f", 3.0), "3");
  EXPECT_EQ(Format("%f", 0.05), "0.05");
  EXPECT_EQ(Format("%f", -0.25), "-0.25");
  EXPECT_EQ(Format("%f", 0.0), "0");
  EXPECT_EQ(Format("%d|%D", -42, 7), "-42|7");
  // This value is above the largest 32-bit int, so a signed conversion would print it as negative.
  EXPECT_EQ(Format("%u", 4000000000u), "4000000000");
  EXPECT_EQ(Format("[%s]", "abc"), "[abc]");
  EXPECT_EQ(Format("%c%C", &star, &star), "**");
  EXPECT_EQ(Format("100%%"), "100%");
  // An unknown conversion prints its own letter, and a lone percent sign at the end prints
  // nothing.
  EXPECT_EQ(Format("%q%"), "q");
  EXPECT_EQ(Format("%s", static_cast<const char*>(nullptr)), "");
}

TEST(FormatText, LongResultIsCutToTheLine) {
  const std::string long_text(300, 'x');
  const std::string r = Format("%s%s", long_text.c_str(), "tail");
  // One byte of the line is kept for the terminating zero.
  EXPECT_EQ(r.size(), static_cast<size_t>(kTextLineBytes - 1));
  // Written out in full, 1e300 has 301 digits, so a single number can also overrun the line.
  EXPECT_EQ(Format("%f", 1e300).size(), static_cast<size_t>(kTextLineBytes - 1));
}

TEST(FormatText, PrintAndMeasureReturnTheWidth) {
  EXPECT_EQ(MeasureText(kLargeFont, "A%dB", 7), TextWidth(kLargeFont, "A7B"));
  std::vector<uint16_t> px(200 * 30, 0);
  EXPECT_EQ(PrintText(0, 0, 1, 2, TextTarget{px.data(), 200, 200, 30}, kSmallFont, "%s", "Hi"),
            TextWidth(kSmallFont, "Hi"));
}

// A picture with a border of `kCanary` pixels around the target rectangle.
struct Canvas {
  static constexpr uint16_t kCanary = 0xBEEF;
  // These must stay declared before px: members are initialised in declaration order, and the size
  // of px is computed from pad. A 60 by 30 canvas holds 76 by 46 pixels.
  int w, h, pad = 8;
  std::vector<uint16_t> px;
  Canvas(int w_, int h_) : w(w_), h(h_), px(static_cast<size_t>(w_ + 2 * pad) * (h_ + 2 * pad), kCanary) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) At(x, y) = 0;
  }
  int Pitch() const { return w + 2 * pad; }
  // Coordinates from -pad up to the size plus pad are valid, so the border can be read through the
  // same function. At(0, 0) of a 60 wide canvas is index 8 * 76 + 8 = 616.
  uint16_t& At(int x, int y) { return px[static_cast<size_t>(y + pad) * Pitch() + x + pad]; }
  // The pitch is wider than the target, so a write just past a row's end lands in the border and
  // not at the start of the next row.
  TextTarget Target() { return TextTarget{&At(0, 0), Pitch(), w, h}; }
  bool BorderIntact() {
    for (int y = -pad; y < h + pad; ++y)
      for (int x = -pad; x < w + pad; ++x)
        if ((x < 0 || y < 0 || x >= w || y >= h) && At(x, y) != kCanary) return false;
    return true;
  }
};

TEST(DrawText, WritesBothInksWhereTheGlyphHasThem) {
  Canvas c(60, 30);
  DrawText(2, 3, 0x1111, 0x2222, c.Target(), kLargeFont, "A");
  const Glyph& g = Font(kLargeFont).glyphs['A'];
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x) {
      const uint8_t v = g.pixels[y * g.width + x];
      // Pixels of value 0 must leave the cleared background alone.
      EXPECT_EQ(c.At(2 + x, 3 + y), v == 0 ? 0 : v == 1 ? 0x1111 : 0x2222);
    }
}

TEST(DrawText, EscapeMovesTheNextGlyphAndDrawsNothing) {
  Canvas a(80, 30), b(80, 30);
  DrawText(0, 0, 1, 2, a.Target(), kLargeFont, "A/3B");
  DrawText(0, 0, 1, 2, b.Target(), kLargeFont, "A");
  // The B is placed by hand where the escape should put it: the width of A plus a gap of 3.
  // Comparing whole canvases then also shows that the slash and the digit left no ink.
  DrawText(Font(kLargeFont).glyphs['A'].width + 3, 0, 1, 2, b.Target(), kLargeFont, "B");
  EXPECT_EQ(a.px, b.px);
}

TEST(DrawText, StaysInsideTheTarget) {
  const struct {
    int x, y;
  } places[] = {{-5, -7}, {50, 20}, {-200, 0}, {0, -100}, {1000, 1000}, {-3, 25}};
  for (const auto& p : places) {
    Canvas c(40, 24);
    // The last two codes are above 127, so the glyph lookup is tried with bytes that are negative
    // where char is signed.
    DrawText(p.x, p.y, 1, 2, c.Target(), kLargeFont, "Wg\xA1\xFF");
    EXPECT_TRUE(c.BorderIntact()) << p.x << "," << p.y;
  }
  // No picture: nothing happens.
  DrawText(0, 0, 1, 2, TextTarget{}, kLargeFont, "A");
}

TEST(DrawText, ShadedFormsDarkenByTheInk) {
  Canvas c(60, 30), src(60, 30);
  // Only the zeroed inside is filled; the nonzero border keeps its canary for the checks at the
  // end.
  for (auto& p : c.px) p = p ? p : 0xFFFF;
  for (auto& p : src.px) p = p ? p : 0x7BEF;
  DrawShadedText(0, 0, 10, 6, c.Target(), kLargeFont, "A");
  Canvas copy(60, 30);
  // The source comes as a bare pointer without a pitch of its own, so src has the same size as
  // copy.
  DrawShadedTextCopy(0, 0, 10, 6, copy.Target(), &src.At(0, 0), kLargeFont, "A");
  const Glyph& g = Font(kLargeFont).glyphs['A'];
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x) {
      const uint8_t v = g.pixels[y * g.width + x];
      const int level = v == 1 ? 10 : 6;
      EXPECT_EQ(c.At(x, y), v ? Darken(0xFFFF, level) : 0xFFFF);
      // Where the glyph is blank the copy keeps its 0: source pixels are brought over only under
      // ink.
      EXPECT_EQ(copy.At(x, y), v ? Darken(0x7BEF, level) : 0);
    }
  EXPECT_TRUE(c.BorderIntact());
  EXPECT_TRUE(copy.BorderIntact());
}

TEST(DebugPrint, DrawsWhiteOnABlackBandOfTheTextWidth) {
  UseOffscreenWorkSurface(false);
  DisplayState& d = Display();
  // The fill goes through d.work while the checks read surface_pixels, so the test relies on both
  // being the same memory.
  std::fill(d.work.begin(), d.work.end(), uint16_t{0x1234});
  DebugPrint(100, 50, "bad %s", "X");
  const int w = TextWidth(kLargeFont, "bad X");
  auto at = [&](int x, int y) { return d.surface_pixels[y * d.surface_pitch + x]; };
  // A band left entirely black would pass the check of each pixel, so at least one body pixel must
  // be seen too.
  bool white = false;
  for (int y = 50; y < 50 + kDebugBandHeight; ++y)
    for (int x = 100; x < 100 + w; ++x) {
      EXPECT_TRUE(at(x, y) == 0 || at(x, y) == kDebugOutline || at(x, y) == kDebugBody);
      white |= at(x, y) == kDebugBody;
    }
  EXPECT_TRUE(white);
  // The first column right of the band and the first row below it keep the fill, which pins the
  // band to exactly w by kDebugBandHeight.
  EXPECT_EQ(at(100 + w, 50), 0x1234);
  EXPECT_EQ(at(100, 50 + kDebugBandHeight), 0x1234);
  // Near the surface's corner the band is cut, not written past it.
  DebugPrint(kWorkWidth - 5, kWorkHeight - 5, "edge");
  DebugTextOut(kWorkWidth - 5, kWorkHeight - 5, "edge %d", 1);
  // Display() hands out shared state, so what was drawn here must not carry over into other tests.
  ResetDisplay();
}

}  // namespace
}  // namespace vv::gfx
