// The font table: built-in blocks parsed once into glyph views whose pixel
// ranges are checked against the block, so drawing never looks further.
#include "gfx/font.h"

namespace vv::gfx {

// Turns font blocks into tables of glyph views that point into the block's own bytes, without
// copying pixels. ParseBlock does the checking for the built-in blocks and for those given to
// SetFontBlock. Fonts() holds the shared state, built on first use, and ResetFonts parses the
// built-in blocks into it again.
extern const uint8_t kFontBlock0[];
extern const size_t kFontBlock0Size;
extern const uint8_t kFontBlock1[];
extern const size_t kFontBlock1Size;

namespace {

bool ParseBlock(std::span<const uint8_t> block, std::string_view name, BitmapFont* out, std::string* error) {
  if (block.size() < kGlyphTableBytes) {
    if (error) *error = std::string(name) + ": font block of " + std::to_string(block.size()) +
                        " bytes is shorter than its 1024 bytes of glyph records";
    return false;
  }
  // Filled locally and copied out only after every glyph has passed, so a refused block leaves the
  // font in use unchanged.
  BitmapFont f;
  f.block = block;
  for (int c = 0; c < kGlyphCount; ++c) {
    const uint8_t* r = block.data() + c * kGlyphRecordBytes;
    // The offset is little-endian and counts from the start of the block, records included.
    const size_t offset = static_cast<size_t>(r[0] | (r[1] << 8));
    const size_t bytes = static_cast<size_t>(r[2]) * r[3];
    // Testing the offset first keeps the subtraction from wrapping. In a block of 2000 bytes, a 4
    // x 3 glyph at offset 1990 needs 12 bytes where 10 remain, so it is refused.
    if (offset > block.size() || bytes > block.size() - offset) {
      if (error) *error = std::string(name) + ": glyph " + std::to_string(c) + " runs past the end of the font";
      return false;
    }
    f.glyphs[c] = Glyph{r[2], r[3], block.data() + offset};
  }
  *out = f;
  return true;
}

FontState BuiltIn() {
  FontState s;
  for (int i = 0; i < kFontCount; ++i) ParseBlock(BuiltInFontBlock(i), "built-in font", &s.fonts[i], nullptr);
  return s;
}

}  // namespace

std::span<const uint8_t> BuiltInFontBlock(int font) {
  return font == kSmallFont ? std::span<const uint8_t>(kFontBlock1, kFontBlock1Size)
                            : std::span<const uint8_t>(kFontBlock0, kFontBlock0Size);
}

FontState& Fonts() {
  static FontState state = BuiltIn();
  return state;
}

void ResetFonts() { Fonts() = BuiltIn(); }

const BitmapFont& Font(int font) { return Fonts().fonts[font == kSmallFont ? kSmallFont : kLargeFont]; }

bool SetFontBlock(int font, std::span<const uint8_t> block, std::string_view name, std::string* error) {
  if (font < 0 || font >= kFontCount) {
    if (error) *error = std::string(name) + ": no font number " + std::to_string(font);
    return false;
  }
  return ParseBlock(block, name, &Fonts().fonts[font], error);
}

}  // namespace vv::gfx
