// The point tests: walk triangles by the sides of their edges, area
// triangles of either winding, and footprints placed at their element.
#include <gtest/gtest.h>

#include "fixture.h"
#include "scene/point_tests.h"

namespace vv::scene {
namespace {

// Checks which points count as inside walk triangles, area triangles and element footprints, with
// special attention to edges. `Walk` builds a triangle by hand and fills in its lowest and highest
// y, which are stored fields and must agree with the corners. The walk and area tests need nothing
// but their shapes, while the footprint tests need `PrepareFootprints` to run first, because it
// decides which footprints are valid.
WalkTriangle Walk(int x1, int y1, int x2, int y2, int x3, int y3) {
  WalkTriangle t;
  t.corners = {Point16{int16_t(x1), int16_t(y1)}, Point16{int16_t(x2), int16_t(y2)}, Point16{int16_t(x3), int16_t(y3)}};
  t.lowestY = int16_t(std::min({y1, y2, y3}));
  t.highestY = int16_t(std::max({y1, y2, y3}));
  return t;
}

TEST(PointTests, WalkTrianglesTakeTheSideOfEachEdge) {
  // The lower left and the upper right half of a rectangle, as scenes give them.
  const WalkTriangle lower = Walk(0, 330, 0, 475, 639, 475);
  const WalkTriangle upper = Walk(0, 330, 639, 330, 639, 475);
  struct Case {
    int x, y;
    bool lower, upper;
  };
  // The shared diagonal runs from (0,330) to (639,475). At x 320 it lies at 330 + 320 * 145 / 639,
  // about 402.6, so y 403 falls in the lower half and y 402 in the upper.
  const Case cases[] = {
      {10, 470, true, false}, {600, 340, false, true},
      {320, 403, true, false}, {320, 402, false, true},  // either side of the diagonal
      {320, 329, false, false}, {320, 476, false, false}, {640, 400, false, false},
      {0, 400, false, false},   // the vertical edge of the lower half lies outside it
      {100, 474, true, false},  {100, 475, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PointInWalkTriangle(c.x, c.y, lower), c.lower) << c.x << "," << c.y;
    EXPECT_EQ(PointInWalkTriangle(c.x, c.y, upper), c.upper) << c.x << "," << c.y;
  }
  auto scene = testing::NewScene();
  scene->walkTriangleCount = 2;
  scene->walkTriangles[0] = lower;
  scene->walkTriangles[1] = upper;
  // The result is the triangle's index plus one, which leaves 0 free to mean that no triangle
  // holds the point.
  EXPECT_EQ(PointInWalkArea(*scene, 600, 340), 2);
  EXPECT_EQ(PointInWalkArea(*scene, 320, 410), 1);
  // With 1 as the last argument the lower triangle, which held this point a line above, no longer
  // answers.
  EXPECT_EQ(PointInWalkArea(*scene, 320, 410, 1), 0);
  EXPECT_EQ(PointInWalkArea(*scene, 320, 200), 0);
}

TEST(PointTests, AreaTrianglesCountEitherWindingWithTheirEdges) {
  const std::array<Point16, 3> clockwise{Point16{0, 0}, Point16{10, 0}, Point16{0, 10}};
  const std::array<Point16, 3> counter{Point16{0, 0}, Point16{0, 10}, Point16{10, 0}};
  // Both orders describe the same triangle, so the answers must match. Edge points count as
  // inside: (5,5) lies on x + y = 10, while (6,6) lies beyond it.
  for (const auto& t : {clockwise, counter}) {
    EXPECT_TRUE(PointInAreaTriangle(2, 2, t));
    EXPECT_TRUE(PointInAreaTriangle(0, 5, t));   // on an edge
    EXPECT_TRUE(PointInAreaTriangle(5, 5, t));   // on the slanted edge
    EXPECT_FALSE(PointInAreaTriangle(6, 6, t));
    EXPECT_FALSE(PointInAreaTriangle(-1, 2, t));
  }
  Area a;
  a.triangleCount = 1;
  a.triangles[0] = clockwise;
  // This triangle is stored but lies past `triangleCount`, so it must be ignored.
  a.triangles[1] = {Point16{100, 100}, Point16{110, 100}, Point16{100, 110}};
  EXPECT_TRUE(PointInArea(a, 1, 1));
  EXPECT_FALSE(PointInArea(a, 101, 101)) << "only the area's own triangles count";
}

TEST(PointTests, AFootprintLiesWhereItsElementStands) {
  auto scene = testing::NewScene();
  scene->elementCount = 2;
  SceneElement& e = scene->elements[0];
  e.x = 40;
  e.y = 300;
  e.footprint = {Point16{0, 100}, Point16{90, 100}, Point16{90, 120}, Point16{0, 120}};
  // The corners stay relative to the element. Placed at (40,300), the outline covers about x 40 to
  // 130 and y 400 to 420, so (80,410) is inside and y 425 is below it.
  PrepareFootprints(*scene);
  ASSERT_TRUE(e.footprintValid);
  EXPECT_TRUE(PointInFootprint(*scene, 0, 80, 410));
  EXPECT_FALSE(PointInFootprint(*scene, 0, 80, 110)) << "the stored corners are relative to the element";
  EXPECT_FALSE(PointInFootprint(*scene, 0, 80, 425));
  EXPECT_FALSE(PointInFootprint(*scene, 0, 20, 410));
  EXPECT_EQ(FootprintAt(*scene, 80, 410), 0);
  EXPECT_EQ(FootprintAt(*scene, 80, 110), -1);
  EXPECT_FALSE(PointInFootprint(*scene, 1, 80, 410)) << "an invalid footprint holds nothing";
  // An index past the elements or below zero gives false, so callers can pass the -1 of a failed
  // search.
  EXPECT_FALSE(PointInFootprint(*scene, 5, 80, 410));
  EXPECT_FALSE(PointInFootprint(*scene, -1, 80, 410));
}

}  // namespace
}  // namespace vv::scene
