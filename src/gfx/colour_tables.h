// DarkenTable and BlendTable: the 33-level lookup tables behind shading,
// tinting, translucency and fades. Built once from their rules.
#pragma once

#include <cstdint>

#include "gfx/colour.h"

namespace vv::gfx {

inline constexpr int kColourLevels = 33;  // 0 (unchanged) .. 32

struct ColourTables {
  // Darkening: channel results already shifted into place; OR them.
  uint16_t dark_red[kColourLevels][32];
  uint16_t dark_green[kColourLevels][64];
  uint16_t dark_blue[kColourLevels][32];
  // Blending: entry for level L and channel difference d (target - current),
  // shifted into place as a 16-bit two's-complement value; index d + 31 (red,
  // blue) or d + 63 (green).
  uint16_t blend_red[kColourLevels][63];
  uint16_t blend_green[kColourLevels][127];
  uint16_t blend_blue[kColourLevels][63];
};

const ColourTables& Tables();

// `level` must be 0..32.
inline uint16_t Darken(uint16_t c, int level) {
  const ColourTables& t = Tables();
  return static_cast<uint16_t>(t.dark_red[level][c >> 11] | t.dark_green[level][(c >> 5) & 0x3F] |
                               t.dark_blue[level][c & 0x1F]);
}

// Moves `current` toward `target` by level/32 per channel (0 keeps, 32 reaches).
inline uint16_t Blend(uint16_t current, uint16_t target, int level) {
  const ColourTables& t = Tables();
  return static_cast<uint16_t>(current + t.blend_red[level][Red(target) - Red(current) + 31] +
                               t.blend_green[level][Green(target) - Green(current) + 63] +
                               t.blend_blue[level][Blue(target) - Blue(current) + 31]);
}

}  // namespace vv::gfx
