// Point tests, crossings and distances over the walk area and the obstacles.
#include "world/walk_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "scene/scene_state.h"
#include "world/directions.h"
#include "world/path_search.h"
#include "world/world_state.h"

namespace vv::world {
namespace {

constexpr double kPi = 3.141592;
constexpr int kRayCount = 16;
constexpr int kRayDegrees = 23;
constexpr int kRayStep = 5;
// Samples run from 0 to 199 steps of 5 pixels, so a ray reaches at most 995 pixels.
constexpr int kRaySteps = 200;

// (x, y) lies on or below the line through a and b (y grows downward).
bool Below(int x, int y, Point16 a, Point16 b) {
  // The vertical case keeps the sign of b.y - a.y, so the order of the ends decides which side
  // counts. For a = (10, 0) and b = (10, 50), x = 9 is below and x = 11 is not; with a and b
  // swapped it is the other way round.
  const float slope = b.x == a.x ? static_cast<float>(b.y - a.y) * kVerticalSlope
                                 : static_cast<float>(b.y - a.y) / static_cast<float>(b.x - a.x);
  return static_cast<float>(y - a.y) >= static_cast<float>(x - a.x) * slope;
}

// The angle of a slope; a vertical line's is a right angle (what the
// arc tangent of an infinite slope gives), a zero vector's 0 (no division
// by a zero length).
double SlopeAngle(int dx, int dy) {
  if (dx == 0) return dy == 0 ? 0.0 : std::copysign(std::numbers::pi / 2.0, static_cast<double>(dy));
  return std::atan(static_cast<double>(dy) / dx);
}

// The sum is formed in int and then clamped, so an offset near the edge of the range sticks at the
// limit instead of wrapping to the other side.
Point16 Add(Point16 a, Point16 b) { return {Coord16(a.x + b.x), Coord16(a.y + b.y)}; }

}  // namespace

int16_t Coord16(double v) { return static_cast<int16_t>(std::clamp(TruncInt(v), -32768, 32767)); }

int Distance(Point16 a, Point16 b) {
  const double dx = a.x - b.x, dy = a.y - b.y;
  return TruncInt(std::sqrt(dx * dx + dy * dy));
}

float MapScaleAt(const WalkMap& map, double y) {
  return PerspectiveScale(static_cast<float>(y), map.horizon_y, map.base_y, map.base_scale, 0.1f);
}

// The triangles are a view into `d`, so the description must outlive the map. Obstacles are copied
// and packed: if only elements 0 and 2 have valid footprints, element 2 becomes obstacle 1, and
// `element` leads back to it.
WalkMap MakeWalkMap(const scene::SceneDescription& d, int horizon_y, int base_y, float base_scale) {
  WalkMap map;
  map.triangles = {d.walkTriangles.data(), std::min<size_t>(d.walkTriangleCount, d.walkTriangles.size())};
  const int elements = std::min<int>(d.elementCount, kMaxObstacles);
  for (int e = 0; e < elements; ++e) {
    const scene::SceneElement& el = d.elements[static_cast<size_t>(e)];
    if (!el.footprintValid) continue;
    Obstacle& o = map.obstacles[static_cast<size_t>(map.obstacle_count++)];
    o.element = e;
    const Point16 at{el.x, el.y};
    for (size_t k = 0; k < 4; ++k) o.corners[k] = Add(el.footprint[k], at);
    o.centre = Add(el.footprintCentre, at);
  }
  map.horizon_y = horizon_y;
  map.base_y = base_y;
  map.base_scale = base_scale;
  return map;
}

// Rebuilds the one shared map on every call, so element moves show up, and a reference kept from
// an earlier call sees the new contents.
const WalkMap& SceneWalkMap() {
  WalkState& w = World().walk;
  const scene::SceneDescription& d = scene::Scenes().description;
  const HeroState& h = World().hero;
  w.map = MakeWalkMap(d, h.horizon_y, h.base_y, h.base_scale);
  w.map.links = &SceneTriangleLinks(w.map.triangles);
  return w.map;
}

bool PointInTriangle(int x, int y, const scene::WalkTriangle& t) {
  const Point16 p = t.corners[0], q = t.corners[1], r = t.corners[2];
  if (x < p.x || x > r.x || y < t.lowestY || y > t.highestY) return false;
  // The middle vertex lies above the edge p-r here, otherwise on or below it. Either way a point
  // on an upper edge counts as inside and one on a lower edge does not, so an edge shared by
  // stacked triangles belongs to the lower one.
  if (!Below(q.x, q.y, p, r)) return !Below(x, y, p, r) && Below(x, y, p, q) && Below(x, y, q, r);
  return Below(x, y, p, r) && !Below(x, y, p, q) && !Below(x, y, q, r);
}

// The result can be passed back as `first` to look for further triangles: 3 means index 2 matched,
// and the next search starts at index 3.
int PointInWalkArea(const WalkMap& map, int x, int y, int first) {
  const int n = static_cast<int>(map.triangles.size());
  for (int i = std::max(first, 0); i < n; ++i)
    if (PointInTriangle(x, y, map.triangles[static_cast<size_t>(i)])) return i + 1;
  return 0;
}

// Reads the loaded description directly, without building a map.
int PointInWalkArea(int x, int y, int first) {
  const scene::SceneDescription& d = scene::Scenes().description;
  const int n = std::min<int>(d.walkTriangleCount, kMaxWalkTriangles);
  for (int i = std::max(first, 0); i < n; ++i)
    if (PointInTriangle(x, y, d.walkTriangles[static_cast<size_t>(i)])) return i + 1;
  return 0;
}

// The corners must go round so that the upper edge runs right, as in (0,0), (10,0), (10,10),
// (0,10), which holds (5,5). The same corners in reverse order hold no such point. Vertical edges
// take the reversed test.
bool PointInFootprint(const std::array<Point16, 4>& c, int x, int y) {
  for (size_t k = 0; k < 4; ++k) {
    const Point16 a = c[k], b = c[(k + 1) % 4];
    if (b.x > a.x ? !Below(x, y, a, b) : Below(x, y, b, a)) return false;
  }
  return true;
}

bool PointInFootprint(int x, int y, int element) {
  const scene::SceneDescription& d = scene::Scenes().description;
  if (element < 0 || element >= d.elementCount || element >= kMaxObstacles) return false;
  const scene::SceneElement& el = d.elements[static_cast<size_t>(element)];
  if (!el.footprintValid) return false;
  std::array<Point16, 4> c;
  for (size_t k = 0; k < 4; ++k) c[k] = Add(el.footprint[k], {el.x, el.y});
  return PointInFootprint(c, x, y);
}

// Returns a packed obstacle index; use its `element` field when the scene element is needed.
int PointInObstacle(const WalkMap& map, int x, int y) {
  for (int i = 0; i < map.obstacle_count; ++i)
    if (PointInFootprint(map.obstacles[static_cast<size_t>(i)].corners, x, y)) return i;
  return -1;
}

// Returns an element number, unlike PointInObstacle, and uses the elements' current positions.
int ElementFootprintAt(int x, int y) {
  const int n = std::min<int>(scene::Scenes().description.elementCount, kMaxObstacles);
  for (int e = 0; e < n; ++e)
    if (PointInFootprint(x, y, e)) return e;
  return -1;
}

std::optional<Point16> Crossing(Point16 a, Point16 b, Point16 c, Point16 d) {
  // The tiny dx keeps a vertical segment's slope finite, so one line equation serves all
  // directions.
  const double dx1 = b.x - a.x == 0 ? kVerticalDx : static_cast<double>(b.x - a.x);
  const double dx2 = d.x - c.x == 0 ? kVerticalDx : static_cast<double>(d.x - c.x);
  const double m1 = (b.y - a.y) / dx1, m2 = (d.y - c.y) / dx2;
  // Parallel segments report no crossing, even when they lie on top of each other.
  if (m1 == m2) return std::nullopt;
  const double i1 = a.y - m1 * a.x, i2 = c.y - m2 * c.x;
  const double fx = (i2 - i1) / (m1 - m2);
  const double fy = m2 * fx + i2;
  if (!std::isfinite(fx) || !std::isfinite(fy)) return std::nullopt;
  // The crossing is cut to whole pixels before the range tests. Segments (0,0)-(10,10) and
  // (0,10)-(10,0) have slopes 1 and -1 and meet at (5,5), which lies within both.
  const int x = TruncInt(fx), y = TruncInt(fy);
  const auto within = [](int v, int e1, int e2) { return v >= std::min(e1, e2) && v <= std::max(e1, e2); };
  if (!within(x, a.x, b.x) || !within(y, a.y, b.y) || !within(x, c.x, d.x) || !within(y, c.y, d.y))
    return std::nullopt;
  return Point16{static_cast<int16_t>(x), static_cast<int16_t>(y)};
}

// Measures to the endless line through a and b, not to the segment. Slopes lose the direction of a
// vector, which can only flip the sine's sign, and the absolute value removes that. For a = (0,0),
// b = (10,0), p = (0,7) the result is 7.
int PointLineDistance(Point16 p, Point16 a, Point16 b) {
  const double to_line = SlopeAngle(b.x - a.x, b.y - a.y);
  const double to_point = SlopeAngle(p.x - a.x, p.y - a.y);
  const double dx = p.x - a.x, dy = p.y - a.y;
  return std::abs(TruncInt(std::sqrt(dx * dx + dy * dy) * std::sin(to_line - to_point)));
}

// Equal points see each other without any test. Samples start at a and stop short of b: a length
// of 10 tests offsets 0 and 4, so b itself has to be checked separately if it matters.
bool LineOfSight(const WalkMap& map, Point16 a, Point16 b) {
  const int len = Distance(a, b);
  if (len <= 0) return true;
  // 64 bits are needed because step times difference can exceed the int range for far-apart
  // points.
  const int64_t dx = b.x - a.x, dy = b.y - a.y;
  for (int64_t i = 0; i < len / kSightStep; ++i) {
    const int x = static_cast<int>(a.x + i * kSightStep * dx / len);
    const int y = static_cast<int>(a.y + i * kSightStep * dy / len);
    if (PointInObstacle(map, x, y) >= 0 || PointInWalkArea(map, x, y) == 0) return false;
  }
  return true;
}

std::optional<Point16> NearestWalkablePoint(const WalkMap& map, int x, int y) {
  int best = kRaySteps;
  Point16 found{};
  for (int r = 0; r < kRayCount; ++r) {
    const double a = r * kRayDegrees * kPi / 180.0;
    // `best` shrinks with each hit, so later rays search only strictly nearer steps and a tie
    // keeps the earlier ray. A start point that is already walkable is found at k = 0 and comes
    // back unchanged.
    for (int k = 0; k < best; ++k) {
      // Sine goes to x and cosine to y, so ray 0 points straight down the screen.
      const int px = TruncInt(x + kRayStep * k * std::sin(a)), py = TruncInt(y + kRayStep * k * std::cos(a));
      if (PointInWalkArea(map, px, py) != 0) {
        best = k;
        found = {Coord16(px), Coord16(py)};
        break;
      }
    }
  }
  if (best == kRaySteps) return std::nullopt;
  return found;
}

}  // namespace vv::world
