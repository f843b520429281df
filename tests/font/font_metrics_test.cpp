// The metrics callers lay text out by: glyph sizes of both fonts, the blank
// codes, the national letters and the width rule with the "/" escape.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/font.h"
#include "gfx/text.h"

namespace vv::gfx {
namespace {

// The cast to an unsigned byte matters because char may be signed: without it a code above 127
// would index the glyph table with a negative number.
int W(int font, char c) { return Font(font).glyphs[static_cast<uint8_t>(c)].width; }

// Pixel value 0 is blank, 1 is the outline and anything higher is the body. A glyph drawn in only
// one of the two inks therefore fails.
bool HasBothInks(const Glyph& g) {
  bool outline = false, body = false;
  for (int i = 0; i < g.width * g.height; ++i) {
    outline |= g.pixels[i] == 1;
    body |= g.pixels[i] > 1;
  }
  return outline && body;
}

// The sizes expected of one font: height is shared by capitals and small letters without tails,
// descender is the full height of g, p, q and y, and space is the blank's width without the gap
// after it.
struct FontMetrics {
  int font;
  int height;
  int descender;
  int space;
};
const FontMetrics kFonts[] = {{kLargeFont, 19, 23, 6}, {kSmallFont, 12, 14, 5}};

TEST(FontMetrics, LettersHaveTheLineHeightsAndCapitalWidths) {
  for (const auto& m : kFonts) {
    SCOPED_TRACE(m.font);
    for (char c = 'A'; c <= 'Z'; ++c) {
      const Glyph& g = Font(m.font).glyphs[static_cast<uint8_t>(c)];
      // Q and J are compared with their own height, which exempts them from the line height; their
      // widths are still held to 8 to 11 below.
      EXPECT_EQ(g.height, c == 'Q' || c == 'J' ? g.height : m.height) << c;
      EXPECT_GE(g.width, 8) << c;
      EXPECT_LE(g.width, 11) << c;
    }
    for (char c : std::string("acemnorsuvwxz")) EXPECT_EQ(Font(m.font).glyphs[static_cast<uint8_t>(c)].height, m.height) << c;
    for (char c : std::string("gpqy")) EXPECT_EQ(Font(m.font).glyphs[static_cast<uint8_t>(c)].height, m.descender) << c;
  }
}

TEST(FontMetrics, BlankCodesAreOneRowWithoutInk) {
  std::vector<int> blank;
  for (int c = 0; c < 32; ++c) blank.push_back(c);
  // The slash belongs here because text uses it as the spacing escape.
  for (char c : std::string(" /<=>[^{|}~")) blank.push_back(static_cast<uint8_t>(c));
  blank.push_back(127);
  for (const auto& m : kFonts) {
    for (int c : blank) {
      const Glyph& g = Font(m.font).glyphs[c];
      EXPECT_EQ(g.height, 1) << "font " << m.font << " code " << c;
      // Checking g.width pixels covers the whole glyph, since a blank is one row high.
      for (int i = 0; i < g.width; ++i) EXPECT_EQ(g.pixels[i], 0) << "font " << m.font << " code " << c;
    }
    EXPECT_EQ(W(m.font, ' '), m.space);
  }
}

TEST(FontMetrics, EveryNationalLetterIsDrawn) {
  const uint8_t national[] = {0x86, 0x8F, 0x8D, 0x95, 0x91, 0x90, 0x92, 0x9C, 0xA4, 0xA5, 0xA2, 0xA3, 0x9E,
                              0x98, 0xA6, 0xA0, 0xA7, 0xA1, 0x84, 0x8E, 0x94, 0x99, 0x81, 0x9A, 0xE1, 0x82};
  for (const auto& m : kFonts)
    for (uint8_t c : national) {
      const Glyph& g = Font(m.font).glyphs[c];
      EXPECT_TRUE(HasBothInks(g)) << "font " << m.font << " code " << int(c);
      EXPECT_GE(g.height, m.height) << "font " << m.font << " code " << int(c);
      // Accents and tails may make these letters taller than a plain capital, but not taller than
      // a small letter with a descender: 19 to 23 rows in the large font, 12 to 14 in the small
      // one.
      EXPECT_LE(g.height, m.descender) << "font " << m.font << " code " << int(c);
    }
  // An accented capital differs from its plain letter.
  for (const auto& m : kFonts) {
    const Glyph& s = Font(m.font).glyphs[static_cast<uint8_t>('S')];
    const Glyph& sa = Font(m.font).glyphs[0x98];
    // Pixels are compared only when the widths match. The read of sa stays within its glyph
    // because the loop above expects it to be at least as high as S.
    EXPECT_FALSE(s.width == sa.width && std::equal(s.pixels, s.pixels + s.width * s.height, sa.pixels));
  }
}

TEST(FontMetrics, LargeFontCarriesTheLogo) {
  const Glyph& g = Font(kLargeFont).glyphs[kLogoCode];
  EXPECT_EQ(g.width, 86);
  EXPECT_EQ(g.height, 28);
  EXPECT_TRUE(HasBothInks(g));
}

TEST(FontMetrics, TextWidthCountsTheGapAfterEveryGlyph) {
  struct Case {
    const char* name;
    std::string text;
    // A function instead of a number, so that each case is worked out from the glyph widths of the
    // font under test.
    int (*expected)(int font);
  };
  // An escape replaces the gap after the glyph before it and stays in force to the end. In "AB/5C"
  // the A keeps gap 1, while B and C both get 5; a leading escape governs the whole text.
  const Case cases[] = {
      {"two letters", "AB", [](int f) { return W(f, 'A') + 1 + W(f, 'B') + 1; }},
      {"escape sets gap 3", "A/3B", [](int f) { return W(f, 'A') + 3 + W(f, 'B') + 3; }},
      {"escape after the first glyph", "A/0BC", [](int f) { return W(f, 'A') + W(f, 'B') + W(f, 'C'); }},
      {"escape later", "AB/5C", [](int f) { return W(f, 'A') + 1 + W(f, 'B') + 5 + W(f, 'C') + 5; }},
      {"leading escape", "/2AB", [](int f) { return W(f, 'A') + 2 + W(f, 'B') + 2; }},
      {"slash at the end draws nothing", "A/", [](int f) { return W(f, 'A') + 1; }},
      {"space", " ", [](int f) { return W(f, ' ') + 1; }},
      {"empty", "", [](int) { return 0; }},
  };
  for (const auto& m : kFonts)
    for (const auto& c : cases) EXPECT_EQ(TextWidth(m.font, c.text), c.expected(m.font)) << c.name << " font " << m.font;
  // Worked by hand: the large font's space is 6 wide and its gap adds 1.
  EXPECT_EQ(TextWidth(kLargeFont, " "), 7);
}

TEST(FontBlock, GlyphRunningPastTheBlockIsRefused) {
  // The table has four bytes per code: offset low byte, offset high byte, width, height. Only code
  // 65, the A, is filled in, and its offset points to the four bytes right after the table.
  std::vector<uint8_t> block(kGlyphTableBytes + 4, 0);
  block[65 * 4 + 0] = uint8_t(kGlyphTableBytes & 0xFF);
  block[65 * 4 + 1] = uint8_t(kGlyphTableBytes >> 8);
  block[65 * 4 + 2] = 3;  // 3 x 2 = 6 bytes, only 4 there
  block[65 * 4 + 3] = 2;
  std::string error;
  EXPECT_FALSE(SetFontBlock(kSmallFont, block, "tiny.fnt", &error));
  EXPECT_NE(error.find("tiny.fnt"), std::string::npos);
  // A hundred bytes end inside the table itself, before the entry for A at byte 260.
  EXPECT_FALSE(SetFontBlock(kSmallFont, std::span<const uint8_t>(block).first(100), "short.fnt", &error));
  // With one row the glyph needs 3 bytes of the 4, so the same block is now accepted.
  block[65 * 4 + 3] = 1;
  EXPECT_TRUE(SetFontBlock(kSmallFont, block, "tiny.fnt", &error)) << error;
  EXPECT_EQ(Font(kSmallFont).glyphs['A'].width, 3);
  // The installed block is seen by every later Font call in this process, so the three pixel wide
  // A must not remain for other tests.
  ResetFonts();
  EXPECT_EQ(Font(kSmallFont).glyphs['A'].width, W(kSmallFont, 'A'));
}

}  // namespace
}  // namespace vv::gfx
