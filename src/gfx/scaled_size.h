// The one rule for the drawn size of a scaled picture, shared by the sprite
// layer, the pre-scaled character frames and the shadows.
#pragma once

#include <cmath>

namespace vv::gfx {

// trunc(length x scale) with the product taken exactly. A single-precision
// product rounds first: 10 x 0.7f is 7 in float, but 0.7f is a little less
// than 0.7, so the size is 6. A negative (mirroring) scale counts as positive.
inline int ScaledSize(int length, float scale) {
  return static_cast<int>(static_cast<double>(length) * std::fabs(static_cast<double>(scale)));
}

}  // namespace vv::gfx
