// The two debugging text outputs onto the work surface. DebugTextOut uses
// the large bitmap font instead of a platform text call, so it looks the
// same on every backend and needs no device context.
#include <algorithm>
#include <cstdio>

#include "gfx/display.h"
#include "gfx/font.h"
#include "gfx/surface.h"
#include "gfx/text.h"

namespace vv::gfx {

// Puts formatted diagnostic lines on the work surface by two routes. DebugPrint draws into a
// scratch picture and copies a band of it through RestoreRect, which does the cutting and colour
// conversion. DebugTextOut clears a band and draws straight into the surface, so it applies the
// view offset, limits and colour conversion itself.
void DebugPrint(int x, int y, const char* format, ...) {
  char line[kTextLineBytes];
  va_list args;
  va_start(args, format);
  const int n = FormatTextV(line, format, args);
  va_end(args);
  const std::string_view text(line, static_cast<size_t>(n));
  // 40000 / 2 / 640 gives 31 rows, enough for the 23-row band; the zero fill is its black
  // background.
  uint16_t scratch[kDebugScratchPitch * kDebugScratchRows] = {};
  DrawText(0, 0, kDebugOutline, kDebugBody, TextTarget{scratch, kDebugScratchPitch, kDebugScratchPitch, kDebugScratchRows},
           kLargeFont, text);
  const int w = std::clamp(TextWidth(kLargeFont, text), 0, kDebugScratchPitch);
  RestoreRect(x, y, w, kDebugBandHeight, kDebugScratchPitch, 0, 0, scratch);
}

void DebugTextOut(int x, int y, const char* format, ...) {
  char line[256];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (n < 0) return;
  // vsnprintf returns the uncut length: for 300 characters the view must stop at the 255 stored.
  const std::string_view text(line, std::min<size_t>(static_cast<size_t>(n), sizeof line - 1));
  int font = kLargeFont;
  // 10050 means x = 50 in the small font; exactly 10000 still selects the large one.
  if (x > kDebugSmallFontFlag) {
    x -= kDebugSmallFontFlag;
    font = kSmallFont;
  }
  DisplayState& d = Display();
  if (!d.surface_pixels || d.surface_pitch <= 0) return;
  x += d.view_offset_x;
  y += d.view_offset_y;
  const TextTarget surface{d.surface_pixels, d.surface_pitch, std::min(kWorkWidth, d.surface_pitch), kWorkHeight};
  const int band_h = font == kSmallFont ? kSmallFontDescender : kLargeFontDescender;
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int x1 = std::min(x + TextWidth(font, text), surface.width);
  const int y1 = std::min(y + band_h, surface.height);
  // With the text wholly off one side x1 can lie below x0; the max then makes the fill empty.
  for (int row = y0; row < y1; ++row)
    std::fill(surface.pixels + static_cast<ptrdiff_t>(row) * surface.pitch + x0,
              surface.pixels + static_cast<ptrdiff_t>(row) * surface.pitch + std::max(x0, x1), uint16_t{0});
  DrawText(x, y, 0, ScreenColour(kDebugTextColour), surface, font, text);
}

}  // namespace vv::gfx
