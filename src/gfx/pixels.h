// Pixel routines over 16-bit 5-6-5 buffers: copies, transparent and hit
// copies, scaled and mirrored Image8 drawing in exact 16.16 steps, area
// averaging, shading, tinting, translucency, fades and edge smoothing.
// Buffers are (pointer, pitch in pixels); rectangles are (x, y, w, h). A
// negative coordinate counts as 0 and a width or height below 1 draws
// nothing. They do not clip against the destination: callers keep rectangles
// inside their buffers. Where an Image8 is the source its bounds are settled
// once before the loop, so a step or source position from outside cannot
// read past the picture.
#pragma once

#include <cstdint>
#include <span>

#include "gfx/image.h"

namespace vv::gfx {

// A 16.16 sampling step: integer part negative = mirrored (right to left).
struct Step {
  uint16_t fraction = 0;
  int16_t integer = 1;
  bool Mirrored() const { return integer < 0; }
  // The step as a 16.16 number, the integer part taken positive.
  uint32_t Fixed() const {
    return (static_cast<uint32_t>(integer < 0 ? -integer : integer) << 16) + fraction;
  }
};
inline constexpr Step kStepOne{0, 1};

// The step of a draw at `scale` (taken positive): v = trunc(65535 / scale),
// integer = v div 65535, fraction = v mod 65535, so 1.0 gives exactly 1.
Step StepForScale(float scale, bool mirrored);

void CopyRect(int sx, int sy, int w, int h, int spitch, const uint16_t* src, int dx, int dy, int dpitch,
              uint16_t* dst);
void CopyRectTransparent(int sx, int sy, int w, int h, int spitch, const uint16_t* src, int dx, int dy,
                         int dpitch, uint16_t* dst);
// Returns the OR of every destination pixel that was overwritten.
uint16_t CopyRectTransparentHit(int sx, int sy, int w, int h, int spitch, const uint16_t* src, int dx, int dy,
                                int dpitch, uint16_t* dst);
void ClearRect(int x, int y, int w, int h, int pitch, uint16_t* buffer);

// Output pixel (i, j) shows source column trunc((c0 +- i) x t) and row
// trunc((sy + j) x t), c0 = sx, or sx + w - 1 when mirrored. Output pixels
// whose sample falls outside the picture are left alone.
void DrawScaled8(int w, int h, Step step, int sx, int sy, const Image8& image, int dpitch, int dx, int dy,
                 uint16_t* dst);
void DrawScaled8Transparent(int w, int h, Step step, int sx, int sy, const Image8& image, int dpitch, int dx,
                            int dy, uint16_t* dst);
uint16_t DrawScaled8Hit(int w, int h, Step step, int sx, int sy, const Image8& image, int dpitch, int dx, int dy,
                        uint16_t* dst);
// Darkens, in `dst` of exactly w x h pixels, the pixels under set mask bytes.
void ShadowScaled8(int w, int h, Step step, int level, const Image8& mask, std::span<uint16_t> dst);

void ShadePixel(int sx, int sy, int level, int spitch, const uint16_t* src, int dx, int dy, int dpitch,
                uint16_t* dst);
void ShadeRect(int sx, int sy, int w, int h, int level, int spitch, const uint16_t* src, int dx, int dy,
               int dpitch, uint16_t* dst);
void ShadeRectTransparent(int sx, int sy, int w, int h, int level, int spitch, const uint16_t* src, int dx,
                          int dy, int dpitch, uint16_t* dst);
void ShadeUnderMask(const Image8& mask, int level, int x, int y, int pitch, uint16_t* buffer);

// Area-averaging resize into `dst` of exactly w x h pixels; transparent
// pixels do not darken the average, an all-transparent box stays 0.
void BoxScale16(int w, int h, Step step, const Image16& image, std::span<uint16_t> dst);
void BoxScale8(int w, int h, Step step, const Image8& image, std::span<uint16_t> dst);

// The blend table's entry for a channel difference d at a level, computed:
// d x level / 32 to the nearest, halves to the even neighbour. Without
// branches, so that loops over many pixels take several at once.
inline int16_t BlendStep(int16_t d, int16_t level) {
  const int16_t m = static_cast<int16_t>(d * level);
  const int16_t q = static_cast<int16_t>((m + 16) >> 5);
  const int16_t half = static_cast<int16_t>(((m & 31) == 16) ? 1 : 0);
  return static_cast<int16_t>(q - (half & q));
}

// Moves every pixel of `image` one step toward `target`; 32 calls reach it.
void FadeStep(const Image16& target, Image16& image);
// Blends each destination pixel toward the non-zero picture pixel at the same
// place; `dst` has the picture's size.
void Translucent16(int level, const Image16& image, std::span<uint16_t> dst);
void Translucent8(int level, const Image8& image, std::span<uint16_t> dst);
// Blends toward `colour` by the blue channel (0..31) of each mask colour.
void TintByMask(uint16_t colour, const Image8& mask, std::span<uint16_t> dst);
void TintRect(uint16_t colour, int level, int w, int h, int pitch, uint16_t* buffer);

// Softens `dst` along the outline of the sprite (w x h, pitch w) drawn at
// (dx, dy). Reads and writes only inside that rectangle.
void SmoothEdges(int w, int h, const uint16_t* sprite, int dx, int dy, int dpitch, uint16_t* dst);

// Per channel trunc((a x (2 - f) + b x f) / 2), f in 0..2.
uint16_t MixColours(uint16_t a, uint16_t b, float f);

}  // namespace vv::gfx
