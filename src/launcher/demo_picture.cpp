// Procedural painting of the launcher picture and icon. Everything is a
// function of the pixel position, so any size comes out as the same scene.
#include "launcher/demo_picture.h"

#include <algorithm>
#include <cmath>

namespace vv::launcher {

namespace {

struct Colour {
  float r = 0, g = 0, b = 0;
};

Colour Mix(Colour a, Colour b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Colour Add(Colour a, Colour b, float t) { return {a.r + b.r * t, a.g + b.g * t, a.b + b.b * t}; }

float Smooth(float edge0, float edge1, float x) {
  float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// Stable pseudo-random value in [0, 1) for a cell.
float Hash(int x, int y) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65536.0f;
}

// All coordinates below are in the unit square: u to the right, v downwards.
constexpr float kHorizon = 0.64f;
constexpr float kSunU = 0.66f, kSunV = 0.50f, kSunRadius = 0.085f;

Colour Sky(float u, float v) {
  const Colour night{18, 14, 52}, violet{96, 38, 104}, ember{238, 118, 62}, gold{255, 196, 110};
  Colour c = v < 0.32f ? Mix(night, violet, v / 0.32f)
                       : v < 0.52f ? Mix(violet, ember, (v - 0.32f) / 0.20f)
                                   : Mix(ember, gold, (v - 0.52f) / (kHorizon - 0.52f));
  const float du = (u - kSunU) * 1.15f, dv = v - kSunV;
  const float d = std::sqrt(du * du + dv * dv);
  c = Add(c, {255, 170, 90}, 0.55f * std::exp(-d * 9.0f));
  if (d < kSunRadius) c = Mix(c, {255, 238, 170}, Smooth(kSunRadius, kSunRadius * 0.8f, d));
  return c;
}

float FarRidge(float u) {
  return 0.53f + 0.035f * std::sin(u * 9.0f + 1.3f) + 0.02f * std::sin(u * 23.0f + 0.4f) +
         0.008f * std::sin(u * 61.0f);
}

float NearHill(float u) {
  // A hill on the left that falls towards the lake.
  return kHorizon - 0.20f * std::exp(-std::pow((u - 0.22f) / 0.22f, 2.0f)) -
         0.012f * std::sin(u * 40.0f);
}

// The tower on the hill: a shaft, battlements and a pointed roof.
bool Tower(float u, float v) {
  const float left = 0.17f, right = 0.27f, top = 0.30f;
  if (u >= left && u <= right && v >= top && v <= 0.50f) {
    if (v < top + 0.03f) return static_cast<int>((u - left) / 0.02f) % 2 == 0;
    return true;
  }
  const float mid = (left + right) / 2, roof_base = top + 0.035f;
  if (v >= 0.14f && v < roof_base && u > left + 0.02f && u < right - 0.02f) {
    const float half = (right - left - 0.04f) / 2 * (v - 0.14f) / (roof_base - 0.14f);
    return std::fabs(u - mid) <= half;
  }
  return false;
}

bool TowerWindow(float u, float v) {
  return u > 0.207f && u < 0.233f && v > 0.37f && v < 0.41f;
}

Colour Land(float u, float v, Colour base) {
  const Colour shadow{20, 12, 34};
  if (TowerWindow(u, v)) return {255, 214, 120};
  if (Tower(u, v) || v >= NearHill(u)) return shadow;
  if (v >= FarRidge(u)) {
    const Colour haze{120, 56, 96};
    return Mix(haze, base, 0.25f + 0.35f * (kHorizon - v) / 0.1f);
  }
  return base;
}

Colour Scene(float u, float v) {
  if (v < kHorizon) {
    Colour c = Land(u, v, Sky(u, v));
    // A few stars in the darkest part of the sky.
    const float su = u * 90, sv = v * 90;
    const int cx = static_cast<int>(su), cy = static_cast<int>(sv);
    const float fu = su - cx - 0.5f, fv = sv - cy - 0.5f;
    if (v < 0.3f && Hash(cx, cy) > 0.985f && fu * fu + fv * fv < 0.09f) {
      c = Mix(c, {255, 250, 230}, 1.0f - v / 0.3f);
    }
    return c;
  }
  // The lake mirrors the scene above the horizon, broken by ripples.
  const float depth = (v - kHorizon) / (1.0f - kHorizon);
  const float ripple = 0.012f * std::sin(v * 260.0f) * (0.4f + depth);
  const float mirror_v = kHorizon - (v - kHorizon) * 1.3f;
  Colour c = Scene(std::clamp(u + ripple, 0.0f, 1.0f), std::max(mirror_v, 0.0f));
  c = Mix(c, {16, 22, 58}, 0.35f + 0.5f * depth);
  // The sun's path across the water.
  const float path = std::exp(-std::pow((u - kSunU) / (0.05f + 0.1f * depth), 2.0f));
  const float glint = 0.5f + 0.5f * std::sin(v * 520.0f + u * 30.0f);
  c = Add(c, {255, 190, 110}, 0.5f * path * glint * (1.0f - depth * 0.6f));
  // Reeds in the left foreground.
  const float reed_u = u * 70.0f;
  const float reed = std::fabs(reed_u - std::round(reed_u));
  const float reed_top = 0.82f + 0.12f * Hash(static_cast<int>(std::round(reed_u)), 7) + 0.3f * u;
  if (u < 0.4f && reed < 0.12f && v > reed_top) c = {10, 8, 20};
  return c;
}

uint8_t Byte(float x) { return static_cast<uint8_t>(std::clamp(x, 0.0f, 255.0f) + 0.5f); }

template <typename Painter>
RgbPicture Paint(int width, int height, Painter paint) {
  RgbPicture picture;
  picture.width = std::max(width, 0);
  picture.height = std::max(height, 0);
  picture.rgb.resize(static_cast<size_t>(picture.width) * picture.height * 3);
  // Four samples a pixel keep the silhouettes' edges smooth.
  constexpr float kOffsets[4][2] = {{0.25f, 0.25f}, {0.75f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.75f}};
  uint8_t* out = picture.rgb.data();
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      Colour sum;
      for (const auto& o : kOffsets) {
        sum = Add(sum, paint((x + o[0]) / picture.width, (y + o[1]) / picture.height), 0.25f);
      }
      *out++ = Byte(sum.r);
      *out++ = Byte(sum.g);
      *out++ = Byte(sum.b);
    }
  }
  return picture;
}

}  // namespace

RgbPicture PaintDemoPicture(int width, int height) { return Paint(width, height, Scene); }

RgbPicture PaintWindowIcon(int size) {
  return Paint(size, size, [](float u, float v) {
    // The tower fills the left half, the sun sits low on the right.
    const float tu = (u - 0.5f) * 0.42f + 0.22f, tv = v * 0.55f + 0.1f;
    if (TowerWindow(tu, tv)) return Colour{255, 214, 120};
    const bool shaft_to_ground = tu >= 0.17f && tu <= 0.27f && tv > 0.45f;
    if (Tower(tu, tv) || shaft_to_ground || v > 0.86f) return Colour{20, 12, 34};
    Colour c = Mix({60, 24, 92}, {250, 140, 70}, v * 1.1f);
    const float du = u - 0.72f, dv = v - 0.62f;
    if (du * du + dv * dv < 0.045f) c = {255, 226, 150};
    return c;
  });
}

}  // namespace vv::launcher
