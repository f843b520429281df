// Builds the darkening and blending tables from their rules at first use.
#include "gfx/colour_tables.h"

#include <algorithm>
#include <cmath>

namespace vv::gfx {
namespace {

// Computes the lookup tables on the first Tables() call and hands out the same read-only copy
// afterwards. Build stores channel values rounded and already shifted, so Darken and Blend only
// index and combine.
int RoundHalfEven(double v) { return static_cast<int>(std::nearbyint(v)); }

ColourTables Build() {
  ColourTables t{};
  for (int L = 0; L < kColourLevels; ++L) {
    const double f = 1.0 - 0.0313 * L;
    for (int v = 0; v < 32; ++v) {
      const int r = std::max(0, static_cast<int>(std::lround(v * f)));
      t.dark_red[L][v] = static_cast<uint16_t>(r << 11);
      // Blue is kept at 1 or more, so a darkened colour cannot become kTransparent.
      t.dark_blue[L][v] = static_cast<uint16_t>(std::max(1, r));
    }
    for (int v = 0; v < 64; ++v) {
      const int g = std::max(0, static_cast<int>(std::lround(v * f)));
      t.dark_green[L][v] = static_cast<uint16_t>(g << 5);
    }
    for (int d = -31; d <= 31; ++d) {
      const int e = RoundHalfEven(d * L / 32.0);
      // The cast wraps negative steps modulo 65536: level 16 with d = -31 gives -15.5, rounded to
      // -16 and stored as 0x8000.
      t.blend_red[L][d + 31] = static_cast<uint16_t>(e * 2048);
      t.blend_blue[L][d + 31] = static_cast<uint16_t>(e);
    }
    for (int d = -63; d <= 63; ++d) {
      const int e = RoundHalfEven(d * L / 32.0);
      t.blend_green[L][d + 63] = static_cast<uint16_t>(e * 32);
    }
  }
  return t;
}

}  // namespace

const ColourTables& Tables() {
  static const ColourTables tables = Build();
  return tables;
}

}  // namespace vv::gfx
