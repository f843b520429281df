// The point tests, crossings and distances walking is built on.
#include <gtest/gtest.h>

#include <vector>

#include "walk_fixtures.h"
#include "world/walk_geometry.h"

namespace vv::world {
namespace {

using testing::Tri;

// The vertices P, Q, R are expected from left to right. Point 50,10 is inside `down` but outside
// `backward`, which has the same corners listed from the right. Edges are not alike either: a
// point on P-R counts as inside, while one on P-Q does not.
TEST(WalkGeometry, PointInTriangleFollowsTheFilesVertexOrder) {
  struct Case {
    const char* what;
    scene::WalkTriangle t;
    int x, y;
    bool inside;
  };
  const scene::WalkTriangle down = Tri(0, 0, 50, 100, 100, 0);    // middle vertex below P-R
  const scene::WalkTriangle up = Tri(0, 100, 50, 0, 100, 100);    // middle vertex above P-R
  const scene::WalkTriangle wall = Tri(0, 0, 0, 100, 100, 100);   // P-Q vertical
  const scene::WalkTriangle backward = Tri(100, 0, 50, 100, 0, 0);  // right to left
  const Case cases[] = {
      {"down: centre", down, 50, 10, true},
      {"down: on the top edge", down, 50, 0, true},
      {"down: the middle vertex lies on P-Q", down, 50, 100, false},
      {"down: above the top edge", down, 50, -1, false},
      {"down: left of P-Q", down, 10, 50, false},
      {"down: right of R", down, 101, 0, false},
      {"up: centre", up, 50, 90, true},
      {"up: left of P-Q", up, 10, 50, false},
      {"up: below the base", up, 50, 101, false},
      {"wall: just right of the vertical edge", wall, 1, 50, true},
      {"wall: on the vertical edge", wall, 0, 50, false},
      {"wall: above the diagonal", wall, 60, 50, false},
      {"backward: no x lies between P and R", backward, 50, 10, false},
  };
  for (const Case& c : cases) EXPECT_EQ(PointInTriangle(c.x, c.y, c.t), c.inside) << c.what;
}

// The result is the triangle's number counted from 1, with 0 for none, while the start index
// counts from 0. A result can thus be passed back to search on behind it: 50,10 gives 1, then from
// 1 gives 3, then from 3 gives 0.
TEST(WalkGeometry, PointInWalkAreaNamesTheFirstTriangleFromTheGivenIndex) {
  const std::vector<scene::WalkTriangle> tris = {Tri(0, 0, 50, 100, 100, 0), Tri(200, 0, 250, 100, 300, 0),
                                                 Tri(0, 0, 50, 100, 100, 0)};
  WalkMap map;
  map.triangles = tris;
  EXPECT_EQ(PointInWalkArea(map, 50, 10), 1);
  EXPECT_EQ(PointInWalkArea(map, 50, 10, 1), 3);
  EXPECT_EQ(PointInWalkArea(map, 250, 10), 2);
  EXPECT_EQ(PointInWalkArea(map, 150, 10), 0);
  EXPECT_EQ(PointInWalkArea(map, 50, 10, 3), 0);
}

// The corners run clockwise on the screen, from the top left. The edges differ: a point on the top
// edge (50,0) is inside, but points on the bottom edge (50,50) and the left edge (0,25) are
// outside.
TEST(WalkGeometry, PointInFootprintKeepsThePointInsideEveryEdge) {
  const std::array<Point16, 4> box = {Point16{0, 0}, Point16{100, 0}, Point16{100, 50}, Point16{0, 50}};
  struct Case {
    int x, y;
    bool inside;
  };
  const Case cases[] = {{50, 25, true}, {50, 0, true}, {99, 49, true}, {50, -1, false},
                        {50, 50, false}, {150, 25, false}, {-5, 25, false}, {0, 25, false}};
  for (const Case& c : cases) EXPECT_EQ(PointInFootprint(box, c.x, c.y), c.inside) << c.x << "," << c.y;
}

// Only the segments count, not the lines through them: 0,0 to 10,10 stops short of 50,50, where
// the lines would meet. A touching end is a crossing, and a segment of no length crosses only if
// its point lies on the other one.
TEST(WalkGeometry, CrossingOfTwoSegments) {
  struct Case {
    const char* what;
    Point16 a, b, c, d;
    std::optional<Point16> at;
  };
  const Case cases[] = {
      {"diagonals", {0, 0}, {100, 100}, {0, 100}, {100, 0}, Point16{50, 50}},
      {"an end touches", {0, 0}, {50, 50}, {0, 100}, {100, 0}, Point16{50, 50}},
      {"beyond the first", {0, 0}, {10, 10}, {0, 100}, {100, 0}, std::nullopt},
      {"parallel", {0, 0}, {100, 0}, {0, 10}, {100, 10}, std::nullopt},
      {"vertical against level", {50, 0}, {50, 100}, {0, 50}, {100, 50}, Point16{50, 50}},
      {"two verticals", {50, 0}, {50, 100}, {60, 0}, {60, 100}, std::nullopt},
      {"a point on a line", {5, 5}, {5, 5}, {0, 0}, {10, 10}, Point16{5, 5}},
      {"a point off a line", {5, 6}, {5, 6}, {0, 0}, {10, 10}, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<Point16> got = Crossing(c.a, c.b, c.c, c.d);
    // Has to be an ASSERT: the lines below read c.at, which is valid only when both sides agree
    // that there is a point.
    ASSERT_EQ(got.has_value(), c.at.has_value()) << c.what;
    if (got) {
      EXPECT_EQ(got->x, c.at->x) << c.what;
      EXPECT_EQ(got->y, c.at->y) << c.what;
    }
  }
}

// The distance is a whole number without a side: 6 above and 6 below the line both give 6. When
// all three points coincide the result is 0, although the line then has no direction to measure
// against.
TEST(WalkGeometry, PointLineDistance) {
  struct Case {
    Point16 p, a, b;
    int distance;
  };
  const Case cases[] = {
      {{50, 5}, {0, 0}, {100, 0}, 5},    {{50, 6}, {0, 0}, {100, 0}, 6},   {{50, -6}, {0, 0}, {100, 0}, 6},
      {{0, 0}, {0, 0}, {100, 0}, 0},     {{30, 30}, {0, 0}, {100, 100}, 0}, {{0, 10}, {0, 0}, {10, 0}, 10},
      {{10, 10}, {10, 10}, {10, 10}, 0},  // every length zero
  };
  for (const Case& c : cases)
    EXPECT_EQ(PointLineDistance(c.p, c.a, c.b), c.distance) << c.p.x << "," << c.p.y;
}

TEST(WalkGeometry, NearestWalkablePointAndNoRayMeansNoPoint) {
  const std::vector<scene::WalkTriangle> tris = {Tri(0, 100, 50, 200, 100, 100)};
  WalkMap map;
  map.triangles = tris;
  // Straight down is the first ray: three steps of 5 reach the area.
  const std::optional<Point16> p = NearestWalkablePoint(map, 50, 88);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->x, 50);
  EXPECT_EQ(p->y, 103);
  // A start too far off for any ray to reach the area gives no point, just as a map without
  // triangles does.
  EXPECT_FALSE(NearestWalkablePoint(map, 5000, -5000));
  WalkMap empty;
  EXPECT_FALSE(NearestWalkablePoint(empty, 50, 88));
}

TEST(WalkGeometry, LineOfSightStopsAtObstaclesAndTheAreasEdge) {
  // The two triangles share the diagonal from 0,0 to 400,200. The level line at y 20 crosses it at
  // x 40, so sight must carry on from one triangle into the next.
  const std::vector<scene::WalkTriangle> tris = {Tri(0, 0, 0, 200, 400, 200), Tri(0, 0, 400, 200, 400, 0)};
  WalkMap map = testing::MapWith(tris, {{{{180, 80}, {220, 80}, {220, 120}, {180, 120}}}});
  EXPECT_TRUE(LineOfSight(map, {20, 20}, {380, 20}));
  EXPECT_FALSE(LineOfSight(map, {20, 100}, {380, 100}));  // through the footprint
  EXPECT_FALSE(LineOfSight(map, {20, 20}, {380, 300}));   // out of the area
  EXPECT_TRUE(LineOfSight(map, {20, 20}, {20, 20}));
}

}  // namespace
}  // namespace vv::world
