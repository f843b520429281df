// The geometry walking works on: the walk triangles, the element footprints
// that are obstacles, and the tests over them (a point in a triangle, in the
// walk area, in a footprint; the crossing of two segments; a point's
// distance from a line; a free line of sight; the nearest walkable point).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "scene/scene_description.h"

namespace vv::world {

using scene::Point16;

inline constexpr int kMaxWalkTriangles = scene::kMaxWalkTriangles;
inline constexpr int kMaxObstacles = scene::kMaxElements;
// A vertical line's slope: so steep that only its own x is "below" it.
inline constexpr float kVerticalSlope = 10000000.0f;
// The crossing test replaces a segment's dx of 0 by this.
inline constexpr double kVerticalDx = 1.0 / 256.0;
// Line of sight samples a segment every this many pixels.
inline constexpr int kSightStep = 4;

// A valid footprint with the element's position added.
struct Obstacle {
  int element = -1;
  std::array<Point16, 4> corners{};
  Point16 centre;
};

struct TriangleLinks;

// What a search and its planning look at: the triangles, the obstacles in
// element order, the perspective that sizes detours (the hero's), and the
// candidate points between touching triangles when they were worked out
// before (null: the search works them out itself).
struct WalkMap {
  std::span<const scene::WalkTriangle> triangles;
  std::array<Obstacle, kMaxObstacles> obstacles{};
  int obstacle_count = 0;
  int horizon_y = 240;
  int base_y = 480;
  float base_scale = 1.0f;
  const TriangleLinks* links = nullptr;
};

// The map of a scene description with the given perspective.
WalkMap MakeWalkMap(const scene::SceneDescription& scene, int horizon_y, int base_y, float base_scale);
// The loaded scene's map with the hero's perspective and the scene's links.
const WalkMap& SceneWalkMap();

// The triangle test exactly as the triangle files expect it: x between the
// first and the third vertex, y between the lowest and highest, then the
// sides of the three edges as the middle vertex lies.
bool PointInTriangle(int x, int y, const scene::WalkTriangle& t);
// 1 + the index of the first triangle at or after `first` holding the point; 0 if none.
int PointInWalkArea(const WalkMap& map, int x, int y, int first = 0);
int PointInWalkArea(int x, int y, int first);  // the loaded scene

// Each edge running right has the point below it; each other edge, reversed,
// has it not below.
bool PointInFootprint(const std::array<Point16, 4>& corners, int x, int y);
// Element `element` of the loaded scene (its valid footprint at its position).
bool PointInFootprint(int x, int y, int element);
// The first obstacle (index into map.obstacles) holding the point, or -1.
int PointInObstacle(const WalkMap& map, int x, int y);
// The loaded scene: the first element whose valid footprint holds the point, or -1.
int ElementFootprintAt(int x, int y);

// Where segments a-b and c-d cross, within both (ends included).
std::optional<Point16> Crossing(Point16 a, Point16 b, Point16 c, Point16 d);
// |trunc(|a-p| x sin(angle of a-b - angle of a-p))|, the angles taken from
// the slopes; a zero vector has angle 0.
int PointLineDistance(Point16 p, Point16 a, Point16 b);
// Every 4 pixels from a toward b lies in the walk area and in no obstacle.
bool LineOfSight(const WalkMap& map, Point16 a, Point16 b);
// Along 16 rays (0, 23, ... 345 degrees) in steps of 5 pixels, the nearest
// point in the walk area; none when no ray meets it within 200 steps.
std::optional<Point16> NearestWalkablePoint(const WalkMap& map, int x, int y);

// Truncated distance.
int Distance(Point16 a, Point16 b);
// The hero's perspective scale at y on the map (0.1 .. 1.0).
float MapScaleAt(const WalkMap& map, double y);
// A coordinate kept in the 16-bit range.
int16_t Coord16(double v);

}  // namespace vv::world
