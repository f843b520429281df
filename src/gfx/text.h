// Text drawing with the bitmap fonts: the small printf-like formatter, one
// line drawn in two inks or by darkening what lies under it, widths with the
// "/" spacing escape, and the two debugging outputs. One line at a time:
// line breaking and boxes belong to the callers.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vv::gfx {

// The formatter's line buffer; longer results are cut at 119 characters.
inline constexpr int kTextLineBytes = 120;
// The gap after each glyph until a "/" escape changes it.
inline constexpr int kDefaultGlyphGap = 1;
// DebugPrint's scratch picture: 40,000 bytes at pitch 640.
inline constexpr int kDebugScratchPitch = 640;
inline constexpr int kDebugScratchRows = 40000 / 2 / kDebugScratchPitch;
inline constexpr int kDebugBandHeight = 23;
inline constexpr uint16_t kDebugOutline = 0x00F7;
inline constexpr uint16_t kDebugBody = 0xFFFF;
inline constexpr uint16_t kDebugTextColour = 0xFFE0;  // yellow
inline constexpr int kDebugSmallFontFlag = 10000;     // x above it: small font

// A 16-bit picture to draw into: `pitch` pixels a row, and only the
// rectangle (0, 0, width, height) is written; glyph parts outside it are cut.
struct TextTarget {
  uint16_t* pixels = nullptr;
  int pitch = 0;
  int width = 0;
  int height = 0;
};

// Formats into `line` (kTextLineBytes): %% %c (argument points to the
// character) %d %u %x (upper-case digits) %s %f (shortest of 10 decimals);
// letters of either case; "%" before any other character is dropped.
// Returns the length written.
int FormatTextV(char* line, const char* format, va_list args);
int FormatText(char* line, const char* format, ...);

// Sum over the drawn glyphs of width + the gap after each. A "/c" escape
// sets the gap to c - '0' for the rest of the line, already for the glyph
// just before it ("A/3B": 3 pixels after A and after B).
int TextWidth(int font, std::string_view text);
// Consumes the escapes starting at text[i]; returns the index after them.
size_t TakeSpacingEscapes(std::string_view text, size_t i, int* gap);

void DrawText(int x, int y, uint16_t outline, uint16_t body, const TextTarget& target, int font,
              std::string_view text);
// Darkens the target under outline ink by `outline_level` and under body ink
// by `body_level` (0..32, DarkenTable).
void DrawShadedText(int x, int y, int outline_level, int body_level, const TextTarget& target, int font,
                    std::string_view text);
// Under each ink pixel writes the pixel of `source` (same pitch and size as
// the target) darkened by the level.
void DrawShadedTextCopy(int x, int y, int outline_level, int body_level, const TextTarget& target,
                        const uint16_t* source, int font, std::string_view text);

// Format, then draw; each returns TextWidth of the formatted line.
int PrintText(int x, int y, uint16_t outline, uint16_t body, const TextTarget& target, int font,
              const char* format, ...);
int PrintTextV(int x, int y, uint16_t outline, uint16_t body, const TextTarget& target, int font,
               const char* format, va_list args);
int PrintShadedText(int x, int y, int outline_level, int body_level, const TextTarget& target, int font,
                    const char* format, ...);
int PrintShadedTextV(int x, int y, int outline_level, int body_level, const TextTarget& target, int font,
                     const char* format, va_list args);
int PrintShadedTextCopy(int x, int y, int outline_level, int body_level, const TextTarget& target,
                        const uint16_t* source, int font, const char* format, ...);
int PrintShadedTextCopyV(int x, int y, int outline_level, int body_level, const TextTarget& target,
                         const uint16_t* source, int font, const char* format, va_list args);
int MeasureText(int font, const char* format, ...);
int MeasureTextV(int font, const char* format, va_list args);

// White text with a dark blue outline on a black band of TextWidth x 23
// pixels, copied onto the work surface at (x, y).
void DebugPrint(int x, int y, const char* format, ...);
// A diagnostic line with the C library's formatting, drawn in yellow with
// the large font (the small one when x is above 10000, which is then taken
// off) on a black band, at (x, y) of the visible window.
void DebugTextOut(int x, int y, const char* format, ...);

}  // namespace vv::gfx
