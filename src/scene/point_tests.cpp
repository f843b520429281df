// Point tests over walk triangles, areas and footprints.
#include "scene/point_tests.h"

#include <algorithm>

namespace vv::scene {
namespace {

// (x, y) lies on or below the line through a and b (screen y grows down).
// A vertical line gets a slope so steep that only its own x is "below".
bool Below(int x, int y, Point16 a, Point16 b) {
  // Either order of a and b gives the same slope. For a = (0, 0) and b = (10, 5) it is 0.5, so (4,
  // 2) is on the line and counts as below, while (4, 1) does not.
  const float slope = b.x == a.x ? static_cast<float>(b.y - a.y) * 10000000.0f
                                 : static_cast<float>(b.y - a.y) / static_cast<float>(b.x - a.x);
  return static_cast<float>(y - a.y) >= static_cast<float>(x - a.x) * slope;
}

// The sign tells the side of the line a-b and 0 means on it: a = (0, 0), b = (10, 0) and point (5,
// 3) give 30. The products are 64-bit so that they cannot overflow.
int64_t Cross(Point16 a, Point16 b, int x, int y) {
  return int64_t{b.x - a.x} * (y - a.y) - int64_t{b.y - a.y} * (x - a.x);
}

}  // namespace

bool PointInWalkTriangle(int x, int y, const WalkTriangle& t) {
  const Point16 p = t.corners[0], q = t.corners[1], r = t.corners[2];
  // Takes the corners as sorted by x, p leftmost and r rightmost, and needs lowestY and highestY
  // computed beforehand.
  if (x < p.x || x > r.x || y < t.lowestY || y > t.highestY) return false;
  // The middle corner q lies above the long edge p-r, so an inside point is above p-r and on or
  // below the other two edges. For (0, 10), (5, 0), (10, 10) the point (5, 5) passes, while (5,
  // 10) is on p-r and fails.
  if (!Below(q.x, q.y, p, r)) return !Below(x, y, p, r) && Below(x, y, p, q) && Below(x, y, q, r);
  return Below(x, y, p, r) && !Below(x, y, p, q) && !Below(x, y, q, r);
}

int PointInWalkArea(const SceneDescription& scene, int x, int y, int first) {
  const int n = std::min<int>(scene.walkTriangleCount, kMaxWalkTriangles);
  // Passing the previous result as `first` continues with the next triangle: result 3 means index
  // 2, and the search resumes at index 3.
  for (int i = std::max(first, 0); i < n; ++i)
    if (PointInWalkTriangle(x, y, scene.walkTriangles[size_t(i)])) return i + 1;
  return 0;
}

bool PointInAreaTriangle(int x, int y, const std::array<Point16, 3>& t) {
  const int64_t c0 = Cross(t[0], t[1], x, y), c1 = Cross(t[1], t[2], x, y), c2 = Cross(t[2], t[0], x, y);
  return (c0 >= 0 && c1 >= 0 && c2 >= 0) || (c0 <= 0 && c1 <= 0 && c2 <= 0);
}

bool PointInArea(const Area& area, int x, int y) {
  const int n = std::clamp<int>(area.triangleCount, 0, kMaxAreaTriangles);
  for (int i = 0; i < n; ++i)
    if (PointInAreaTriangle(x, y, area.triangles[size_t(i)])) return true;
  return false;
}

bool PointInFootprint(const SceneDescription& scene, int e, int x, int y) {
  if (e < 0 || e >= scene.elementCount || e >= kMaxElements) return false;
  const SceneElement& el = scene.elements[size_t(e)];
  if (!el.footprintValid) return false;
  std::array<Point16, 4> c;
  for (size_t k = 0; k < 4; ++k)
    c[k] = {static_cast<int16_t>(el.x + el.footprint[k].x), static_cast<int16_t>(el.y + el.footprint[k].y)};
  for (size_t k = 0; k < 4; ++k) {
    const Point16 a = c[k], b = c[(k + 1) % 4];
    // Expects corners running clockwise on screen: an edge going right is an upper side and the
    // point must be on or below it, any other is a lower side and the point must be above it.
    if (b.x > a.x ? !Below(x, y, a, b) : Below(x, y, b, a)) return false;
  }
  return true;
}

int FootprintAt(const SceneDescription& scene, int x, int y) {
  const int n = std::min<int>(scene.elementCount, kMaxElements);
  for (int e = 0; e < n; ++e)
    if (PointInFootprint(scene, e, x, y)) return e;
  return -1;
}

}  // namespace vv::scene
