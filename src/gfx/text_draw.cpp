// Drawing one line of glyphs: in two inks, by darkening the target, or by
// copying a darkened source. Each glyph is cut to the target rectangle once;
// the inner loop only tests ink bytes.
#include <algorithm>
#include <cstddef>

#include "gfx/colour_tables.h"
#include "gfx/font.h"
#include "gfx/text.h"

namespace vv::gfx {
namespace {

// Sets every pixel of the glyph cells inside the target to ink(pixel, index,
// value); value 0 (no ink) must give the pixel back. Without a branch per
// pixel, since ink and blank alternate unpredictably along a glyph row.
template <class Ink>
void WalkGlyphs(int x, int y, const TextTarget& t, int font, std::string_view text, Ink ink) {
  if (!t.pixels || t.pitch <= 0 || t.width <= 0 || t.height <= 0) return;
  // A width above the pitch would let glyphs run into the next row.
  const int tw = std::min(t.width, t.pitch);
  const BitmapFont& f = Font(font);
  int gap = kDefaultGlyphGap;
  for (size_t i = TakeSpacingEscapes(text, 0, &gap); i < text.size();) {
    // Unsigned, because a plain char may be negative for codes above 127 and would index before
    // the table.
    const uint8_t c = static_cast<uint8_t>(text[i]);
    // Escapes after the glyph are taken before x advances, so they already change this glyph's
    // gap. In "A/3B" the call at index 1 sets gap to 3 and returns 3, the index of B.
    i = TakeSpacingEscapes(text, i + 1, &gap);
    const Glyph& g = f.glyphs[c];
    // At x = -3 the first three columns are skipped; at x = 635 with tw = 640 only five remain. A
    // glyph wholly outside gives an empty range but still advances x.
    const int c0 = std::max(0, -x), c1 = std::min<int>(g.width, tw - x);
    const int r0 = std::max(0, -y), r1 = std::min<int>(g.height, t.height - y);
    for (int r = r0; r < r1; ++r) {
      const uint8_t* src = g.pixels + static_cast<size_t>(r) * g.width;
      // With a negative x this offset can lie before the row's start, or before the picture; only
      // row + col, with col from c0 up, is a valid index.
      const ptrdiff_t row = static_cast<ptrdiff_t>(y + r) * t.pitch + x;
      for (int col = c0; col < c1; ++col) {
        uint16_t& p = t.pixels[row + col];
        // Blank pixels are written back too, so the whole cell inside the target must be writable.
        p = ink(p, row + col, src[col]);
      }
    }
    x += g.width + gap;
  }
}

// DarkenBy indexes the tables with the level unchecked, so levels from callers pass through here
// first: -5 becomes 0.
int ClampLevel(int level) { return std::clamp(level, 0, kColourLevels - 1); }

// Darken with the tables fetched once per text, not once per pixel.
inline uint16_t DarkenBy(const ColourTables& t, uint16_t c, int level) {
  // Splits c as 5-6-5, so 0xFFFF looks up entries 31, 63 and 31. The table values are already in
  // their bit positions, and OR joins them without shifting.
  return static_cast<uint16_t>(t.dark_red[level][c >> 11] | t.dark_green[level][(c >> 5) & 0x3F] |
                               t.dark_blue[level][c & 0x1F]);
}

}  // namespace

void DrawText(int x, int y, uint16_t outline, uint16_t body, const TextTarget& target, int font,
              std::string_view text) {
  // Ink byte 1 is outline and any other non-zero value is body. Colours are stored as given, so a
  // caller drawing straight into a 5-5-5 surface must convert them first.
  WalkGlyphs(x, y, target, font, text,
             [=](uint16_t p, ptrdiff_t, uint8_t v) { return v == 0 ? p : v == 1 ? outline : body; });
}

void DrawShadedText(int x, int y, int outline_level, int body_level, const TextTarget& target, int font,
                    std::string_view text) {
  const int lo = ClampLevel(outline_level), lb = ClampLevel(body_level);
  // Held as a pointer so that the by-value capture copies an address and not the tables.
  const ColourTables* t = &Tables();
  WalkGlyphs(x, y, target, font, text,
             [=](uint16_t p, ptrdiff_t, uint8_t v) { return v == 0 ? p : DarkenBy(*t, p, v == 1 ? lo : lb); });
}

void DrawShadedTextCopy(int x, int y, int outline_level, int body_level, const TextTarget& target,
                        const uint16_t* source, int font, std::string_view text) {
  if (!source) return;
  const int lo = ClampLevel(outline_level), lb = ClampLevel(body_level);
  const ColourTables* t = &Tables();
  // The target's pixel index is used on source as well, which is why both need the same pitch. The
  // result depends on source and not on the old target pixel, so with a separate source, drawing
  // the line again does not darken it further, as DrawShadedText would.
  WalkGlyphs(x, y, target, font, text, [=](uint16_t p, ptrdiff_t at, uint8_t v) {
    return v == 0 ? p : DarkenBy(*t, source[at], v == 1 ? lo : lb);
  });
}

int PrintTextV(int x, int y, uint16_t outline, uint16_t body, const TextTarget& target, int font,
               const char* format, va_list args) {
  char line[kTextLineBytes];
  // The view takes its length from the formatter. Drawing and measuring share it, so args is
  // walked only once.
  const std::string_view text(line, static_cast<size_t>(FormatTextV(line, format, args)));
  DrawText(x, y, outline, body, target, font, text);
  // The full advance, including the gap after the last glyph, even where the target cut the text.
  return TextWidth(font, text);
}

int PrintText(int x, int y, uint16_t outline, uint16_t body, const TextTarget& target, int font,
              const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The width is kept in a variable because va_end has to run before the return.
  const int w = PrintTextV(x, y, outline, body, target, font, format, args);
  va_end(args);
  return w;
}

int PrintShadedTextV(int x, int y, int outline_level, int body_level, const TextTarget& target, int font,
                     const char* format, va_list args) {
  char line[kTextLineBytes];
  const std::string_view text(line, static_cast<size_t>(FormatTextV(line, format, args)));
  DrawShadedText(x, y, outline_level, body_level, target, font, text);
  return TextWidth(font, text);
}

int PrintShadedText(int x, int y, int outline_level, int body_level, const TextTarget& target, int font,
                    const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int w = PrintShadedTextV(x, y, outline_level, body_level, target, font, format, args);
  va_end(args);
  return w;
}

int PrintShadedTextCopyV(int x, int y, int outline_level, int body_level, const TextTarget& target,
                         const uint16_t* source, int font, const char* format, va_list args) {
  char line[kTextLineBytes];
  const std::string_view text(line, static_cast<size_t>(FormatTextV(line, format, args)));
  // With a null source nothing is drawn, yet the width is still returned.
  DrawShadedTextCopy(x, y, outline_level, body_level, target, source, font, text);
  return TextWidth(font, text);
}

int PrintShadedTextCopy(int x, int y, int outline_level, int body_level, const TextTarget& target,
                        const uint16_t* source, int font, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int w = PrintShadedTextCopyV(x, y, outline_level, body_level, target, source, font, format, args);
  va_end(args);
  return w;
}

}  // namespace vv::gfx
