// Work-surface drawing: rectangles are cut to the 1024 x 480 surface once,
// then plain row loops write 5-6-5 or, on a 5-5-5 screen, converted pixels.
#include "gfx/surface.h"

#include <algorithm>
#include <cstring>

#include "gfx/display.h"

namespace vv::gfx {
namespace {

// Moves pixels between caller buffers or pictures and the locked work surface. The drawing
// routines first take a Target from Surface, a copy of the pointer, pitch and 5-5-5 flag held by
// Display(), and return when no surface is locked. Buffers and pictures hold 5-6-5, so writes
// convert on a 5-5-5 screen and SaveRect converts back. DrawImage16 goes through RestoreRect,
// while the 8-bit routines convert the palette beforehand instead of each pixel. Pitches count
// pixels, not bytes.
struct Target {
  uint16_t* pixels;
  int pitch;
  bool f555;
};

bool Surface(Target* t) {
  DisplayState& d = Display();
  if (d.surface_pixels == nullptr) return false;
  *t = {d.surface_pixels, d.surface_pitch, d.format555};
  return true;
}

// Cuts (x, y, w, h) to the surface, moving the buffer origin along.
bool Cut(int& x, int& y, int& w, int& h, int& bx, int& by) {
  x = std::max(x, 0), y = std::max(y, 0), bx = std::max(bx, 0), by = std::max(by, 0);
  // Uses the x already raised to 0 or more. At x = 1000 a width of 50 becomes 24 on the 1024-pixel
  // surface; past the edge it turns negative and the result is false.
  w = std::min(w, kWorkWidth - x);
  h = std::min(h, kWorkHeight - y);
  return w > 0 && h > 0;
}

}  // namespace

// For code that stores into the surface itself. PutPixel converts on its own, so its colour must
// stay 5-6-5.
uint16_t ScreenColour(uint16_t c) { return Display().format555 ? To555(c) : c; }

void PutPixel(int x, int y, uint16_t colour) {
  Target t;
  if (!Surface(&t) || x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) return;
  t.pixels[static_cast<ptrdiff_t>(y) * t.pitch + x] = t.f555 ? To555(colour) : colour;
}

void DrawImage8(int x, int y, const Image8& image) {
  Target t;
  // A negative position is refused, not cut, because the loops read from the picture's first row
  // and column.
  if (!Surface(&t) || image.Empty() || x < 0 || y < 0) return;
  const int w = std::min(image.width, kWorkWidth - x);
  const int h = std::min(image.height, kWorkHeight - y);
  uint16_t pal[kPaletteColours];
  for (int i = 0; i < kPaletteColours; ++i) pal[i] = t.f555 ? To555(image.palette[i]) : image.palette[i];
  for (int j = 0; j < h; ++j) {
    const uint8_t* s = image.pixels + static_cast<size_t>(j) * image.width;
    uint16_t* d = t.pixels + static_cast<ptrdiff_t>(y + j) * t.pitch + x;
    // The palette index sits in the upper seven bits of the byte: 6 and 7 both pick entry 3.
    for (int i = 0; i < w; ++i) d[i] = pal[s[i] >> 1];
  }
}

void DrawImage16(int x, int y, const Image16& image) {
  Target t;
  if (!Surface(&t) || image.Empty() || x < 0 || y < 0) return;
  const int w = std::min(image.width, kWorkWidth - x);
  const int h = std::min(image.height, kWorkHeight - y);
  // The pitch is the full image.width, not w, so rows still line up when the right edge was cut.
  RestoreRect(x, y, w, h, image.width, 0, 0, image.pixels);
}

void SaveRect(int x, int y, int w, int h, int bpitch, int bx, int by, uint16_t* buffer) {
  Target t;
  if (!Surface(&t) || !Cut(x, y, w, h, bx, by)) return;
  for (int j = 0; j < h; ++j) {
    const uint16_t* s = t.pixels + static_cast<ptrdiff_t>(y + j) * t.pitch + x;
    uint16_t* d = buffer + static_cast<ptrdiff_t>(by + j) * bpitch + bx;
    if (t.f555) {
      // Back to 5-6-5, the form RestoreRect expects when the buffer is put back.
      for (int i = 0; i < w; ++i) d[i] = To565(s[i]);
    } else {
      std::memcpy(d, s, static_cast<size_t>(w) * 2);
    }
  }
}

void RestoreRect(int x, int y, int w, int h, int bpitch, int bx, int by, const uint16_t* buffer) {
  Target t;
  if (!Surface(&t) || !Cut(x, y, w, h, bx, by)) return;
  for (int j = 0; j < h; ++j) {
    const uint16_t* s = buffer + static_cast<ptrdiff_t>(by + j) * bpitch + bx;
    uint16_t* d = t.pixels + static_cast<ptrdiff_t>(y + j) * t.pitch + x;
    if (t.f555) {
      for (int i = 0; i < w; ++i) d[i] = To555(s[i]);
    } else {
      std::memcpy(d, s, static_cast<size_t>(w) * 2);
    }
  }
}

void DrawBufferTransparent(int x, int y, int w, int h, int bpitch, int bx, int by, const uint16_t* buffer) {
  Target t;
  if (!Surface(&t) || !Cut(x, y, w, h, bx, by)) return;
  for (int j = 0; j < h; ++j) {
    const uint16_t* s = buffer + static_cast<ptrdiff_t>(by + j) * bpitch + bx;
    uint16_t* d = t.pixels + static_cast<ptrdiff_t>(y + j) * t.pitch + x;
    // Zero means transparent and is tested before conversion, so a non-zero pixel is written
    // whatever its converted value.
    for (int i = 0; i < w; ++i)
      if (s[i] != 0) d[i] = t.f555 ? To555(s[i]) : s[i];
  }
}

void DrawScaled8Surface(int x, int y, int w, int h, Step step, int sx, int sy, const Image8& image) {
  Target t;
  if (!Surface(&t) || image.Empty()) return;
  x = std::max(x, 0), y = std::max(y, 0);
  // Columns beyond the right edge: x = 1000 and w = 50 give cut = 26, and a mirrored picture then
  // starts 26 further along in sx.
  const int cut = std::max(0, w - (kWorkWidth - x));
  w -= cut;
  h = std::min(h, kWorkHeight - y);
  if (w <= 0 || h <= 0) return;
  // Mirrored columns count from the right: cutting the right edge moves sx.
  if (step.Mirrored()) sx = std::max(sx, 0) + cut;
  if (!t.f555) {
    DrawScaled8Transparent(w, h, step, sx, sy, image, t.pitch, x, y, t.pixels);
    return;
  }
  // The palette converted once; the scaled loop itself stays the same.
  uint16_t pal[kPaletteColours];
  for (int i = 0; i < kPaletteColours; ++i) pal[i] = To555(image.palette[i]);
  // The palette is replaced in a copy, so the caller's image keeps its 5-6-5 colours.
  Image8 converted = image;
  converted.palette = pal;
  DrawScaled8Transparent(w, h, step, sx, sy, converted, t.pitch, x, y, t.pixels);
}

}  // namespace vv::gfx
