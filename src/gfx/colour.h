// 16-bit colour: the 5-6-5 layout pictures are kept in, the screen's 5-5-5
// form, and the per-channel helpers the pixel routines share.
#pragma once

#include <cstdint>

namespace vv::gfx {

// 0x0000 is the transparent colour wherever a routine draws with transparency.
inline constexpr uint16_t kTransparent = 0x0000;

// 5-6-5 to 5-5-5: the lowest green bit is dropped.
constexpr uint16_t To555(uint16_t c) {
  return static_cast<uint16_t>(((c >> 1) & 0x7FE0) | (c & 0x001F));
}
// 5-5-5 to 5-6-5: the lowest green bit becomes 0.
constexpr uint16_t To565(uint16_t c) {
  return static_cast<uint16_t>(((c << 1) & 0xFFC0) | (c & 0x001F));
}

constexpr int Red(uint16_t c) { return c >> 11; }
constexpr int Green(uint16_t c) { return (c >> 5) & 0x3F; }
constexpr int Blue(uint16_t c) { return c & 0x1F; }
constexpr uint16_t Rgb565(int r, int g, int b) {
  return static_cast<uint16_t>((r << 11) | (g << 5) | b);
}

}  // namespace vv::gfx
