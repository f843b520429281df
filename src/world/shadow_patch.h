// The shadow patch every drawn shadow is made of: the scene under the
// shadow's rectangle captured into the shadow's picture, darkened under the
// scaled mask, and shown by the shadow's draw object.
#pragma once

#include <cstdint>
#include <span>

#include "gfx/image.h"

namespace vv::world {

struct ShadowPatch {
  gfx::Image8 mask;
  float factor = 1.0f;
  int x = 0, y = 0;    // the foot point
  int ax = 0, ay = 0;  // the mask's anchor, in mask pixels
  int level = 8;
  int sign = 1;        // -1: the mask is mirrored
  int depth_limit = -1;  // -1: only the background is captured
  int draw_object = -1;
  std::span<uint16_t> picture;
};

// The largest factor <= `factor` at which the scaled mask fits `capacity`
// pixels; 0 when even the smallest patch does not fit, and for a factor that
// is not a finite positive number.
float FitShadowFactor(const gfx::Image8& mask, float factor, size_t capacity);

struct PatchRect {
  int left = 0, top = 0, w = 0, h = 0;
};
// The patch's rectangle on the scene at that factor.
PatchRect ShadowPatchRect(const ShadowPatch& p, float factor);

// Draws the patch (the factor lowered to fit the picture). A patch of no
// pixels hides the object. Returns the factor used.
float DrawShadowPatch(const ShadowPatch& p);

}  // namespace vv::world
