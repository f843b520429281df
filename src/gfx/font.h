// The two built-in bitmap fonts (0 large, 1 small): 256 glyph records of
// (u16 pixel offset, u8 width, u8 height) followed by the glyph pixels,
// 0 transparent, 1 outline ink, anything else body ink.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vv::gfx {

inline constexpr int kFontCount = 2;
inline constexpr int kLargeFont = 0;
inline constexpr int kSmallFont = 1;
inline constexpr int kGlyphCount = 256;
inline constexpr size_t kGlyphRecordBytes = 4;
inline constexpr size_t kGlyphTableBytes = kGlyphCount * kGlyphRecordBytes;  // 1024
inline constexpr uint8_t kLogoCode = 0xFF;  // the 86 x 28 picture of the large font
// Line heights: letters without and with descenders.
inline constexpr int kLargeFontHeight = 19;
inline constexpr int kLargeFontDescender = 23;
inline constexpr int kSmallFontHeight = 12;
inline constexpr int kSmallFontDescender = 14;

// One glyph, its pixels inside the font block (checked when the font is set).
struct Glyph {
  uint8_t width = 0;
  uint8_t height = 0;
  const uint8_t* pixels = nullptr;  // width x height bytes
};

struct BitmapFont {
  std::span<const uint8_t> block;
  Glyph glyphs[kGlyphCount];
};

struct FontState {
  BitmapFont fonts[kFontCount];
};

FontState& Fonts();
// Back to the built-in fonts.
void ResetFonts();

// The font of number `font`; numbers other than 1 give the large font.
const BitmapFont& Font(int font);
inline const Glyph& GlyphOf(const BitmapFont& f, uint8_t code) { return f.glyphs[code]; }

// Takes a font block in the layout above (the bytes must outlive the font).
// A block shorter than its records, or a glyph whose pixels run past the
// block, is refused with *error naming `name`.
bool SetFontBlock(int font, std::span<const uint8_t> block, std::string_view name, std::string* error);

// The built-in blocks, generated from DejaVu at build time.
std::span<const uint8_t> BuiltInFontBlock(int font);

}  // namespace vv::gfx
