// Small walk maps for the walking tests: triangles from their three
// vertices, footprints from four corners, and a jittered grid of triangles
// from a seed.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <span>
#include <vector>

#include "world/walk_geometry.h"

namespace vv::world::testing {

inline scene::WalkTriangle Tri(int px, int py, int qx, int qy, int rx, int ry) {
  scene::WalkTriangle t;
  t.corners = {Point16{static_cast<int16_t>(px), static_cast<int16_t>(py)},
               Point16{static_cast<int16_t>(qx), static_cast<int16_t>(qy)},
               Point16{static_cast<int16_t>(rx), static_cast<int16_t>(ry)}};
  t.lowestY = static_cast<int16_t>(std::min({py, qy, ry}));
  t.highestY = static_cast<int16_t>(std::max({py, qy, ry}));
  return t;
}

// A triangle with its vertices put left to right, as the triangle files give them.
inline scene::WalkTriangle SortedTri(Point16 a, Point16 b, Point16 c) {
  std::array<Point16, 3> v = {a, b, c};
  std::stable_sort(v.begin(), v.end(), [](Point16 l, Point16 r) { return l.x < r.x; });
  return Tri(v[0].x, v[0].y, v[1].x, v[1].y, v[2].x, v[2].y);
}

inline Obstacle MakeObstacle(const std::array<Point16, 4>& corners) {
  Obstacle o;
  o.corners = corners;
  int sx = 0, sy = 0;
  for (const Point16& c : corners) sx += c.x, sy += c.y;
  o.centre = {static_cast<int16_t>(sx / 4), static_cast<int16_t>(sy / 4)};
  return o;
}

// A map over `triangles` (which must outlive it) with the footprints given,
// and a perspective of scale 1.0 at y 480 falling to 0.1 at the horizon 0.
inline WalkMap MapWith(std::span<const scene::WalkTriangle> triangles,
                       const std::vector<std::array<Point16, 4>>& footprints = {}) {
  WalkMap map;
  map.triangles = triangles;
  for (const auto& f : footprints) {
    Obstacle& o = map.obstacles[static_cast<size_t>(map.obstacle_count)];
    o = MakeObstacle(f);
    o.element = map.obstacle_count++;
  }
  map.horizon_y = 0;
  map.base_y = 480;
  map.base_scale = 1.0f;
  return map;
}

// A cols x rows grid of cells of `cell` pixels, corners jittered by up to
// `jitter`, each cell cut in two triangles; `holes` cells left out.
inline std::vector<scene::WalkTriangle> JitteredGrid(uint32_t seed, int cols, int rows, int cell, int jitter,
                                                     int holes = 0) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> j(-jitter, jitter);
  std::vector<Point16> corner(static_cast<size_t>((cols + 1) * (rows + 1)));
  for (int y = 0; y <= rows; ++y)
    for (int x = 0; x <= cols; ++x) {
      const bool edge = x == 0 || y == 0 || x == cols || y == rows;
      corner[static_cast<size_t>(y * (cols + 1) + x)] = {static_cast<int16_t>(20 + x * cell + (edge ? 0 : j(rng))),
                                                         static_cast<int16_t>(20 + y * cell + (edge ? 0 : j(rng)))};
    }
  std::vector<int> skip;
  std::uniform_int_distribution<int> pick(0, cols * rows - 1);
  for (int h = 0; h < holes; ++h) skip.push_back(pick(rng));
  std::vector<scene::WalkTriangle> out;
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < cols; ++x) {
      if (std::find(skip.begin(), skip.end(), y * cols + x) != skip.end()) continue;
      const auto at = [&](int cx, int cy) { return corner[static_cast<size_t>(cy * (cols + 1) + cx)]; };
      out.push_back(SortedTri(at(x, y), at(x + 1, y), at(x, y + 1)));
      out.push_back(SortedTri(at(x + 1, y), at(x + 1, y + 1), at(x, y + 1)));
    }
  return out;
}

}  // namespace vv::world::testing
