#include "world/shadow_patch.h"

#include <algorithm>
#include <cmath>

#include "gfx/pixels.h"
#include "gfx/sprites.h"

namespace vv::world {
namespace {

constexpr int kFitAttempts = 64;
// Patches placed farther out than this would not fit a draw object's
// coordinates; they are not drawn.
constexpr int kFarthestPatch = 30000;

// A side is kept to 2^30 before it becomes an integer: a huge but finite
// factor must ask for a smaller one, not overflow the product.
int64_t PatchSide(int size, float f) {
  const float side = std::clamp(static_cast<float>(size) * f, 0.0f, 1073741824.0f);
  return static_cast<int64_t>(side);
}

int64_t PatchPixels(const gfx::Image8& mask, float f) { return PatchSide(mask.width, f) * PatchSide(mask.height, f); }

}  // namespace

float FitShadowFactor(const gfx::Image8& mask, float factor, size_t capacity) {
  if (!std::isfinite(factor) || factor <= 0.0f || mask.Empty()) return 0.0f;
  float f = factor;
  for (int i = 0; i < kFitAttempts; ++i) {
    const int64_t n = PatchPixels(mask, f);
    if (n <= static_cast<int64_t>(capacity)) return f;
    // Shrink by the area's square root, and a little more so that the
    // truncated sides come in under the capacity.
    f *= static_cast<float>(std::sqrt(static_cast<double>(capacity) / static_cast<double>(n))) * 0.999f;
  }
  return 0.0f;
}

PatchRect ShadowPatchRect(const ShadowPatch& p, float f) {
  PatchRect r;
  r.w = static_cast<int>(static_cast<float>(p.mask.width) * f);
  r.h = static_cast<int>(static_cast<float>(p.mask.height) * f);
  r.left = static_cast<int>(static_cast<float>(p.x) - static_cast<float>(p.ax) * f);
  r.top = static_cast<int>(static_cast<float>(p.y) - static_cast<float>(p.ay) * f);
  return r;
}

float DrawShadowPatch(const ShadowPatch& p) {
  const float f = FitShadowFactor(p.mask, p.factor, p.picture.size());
  const PatchRect r = ShadowPatchRect(p, f);
  if (f <= 0.0f || r.w <= 0 || r.h <= 0 || std::abs(r.left) > kFarthestPatch || std::abs(r.top) > kFarthestPatch) {
    gfx::HideDrawObject(p.draw_object);
    return 0.0f;
  }
  uint16_t* picture = p.picture.data();
  // What lies left of or above the scene is not captured: it stays
  // transparent.
  const int cut_x = std::max(-r.left, 0), cut_y = std::max(-r.top, 0);
  if (cut_x > 0 || cut_y > 0) gfx::ClearRect(0, 0, r.w, r.h, r.w, picture);
  gfx::ComposeRegion(r.left + cut_x, r.top + cut_y, r.w - cut_x, r.h - cut_y, p.depth_limit, cut_x, cut_y, r.w, picture,
                     p.draw_object, true);
  const std::span<uint16_t> patch = p.picture.first(static_cast<size_t>(r.w) * static_cast<size_t>(r.h));
  gfx::ShadowScaled8(r.w, r.h, gfx::StepForScale(f, p.sign < 0), p.level, p.mask, patch);
  gfx::PlaceDrawObject(p.draw_object, r.left, r.top, gfx::Image16{r.w, r.h, picture});
  return f;
}

}  // namespace vv::world
