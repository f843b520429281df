// Planning a found path: straightening, detours round footprints on the
// cheaper side, starts and ends inside footprints, and the two modes.
#include <gtest/gtest.h>

#include <vector>

#include "walk_fixtures.h"
#include "world/detours.h"

namespace vv::world {
namespace {

using testing::MapWith;
using testing::Tri;

Path PathOf(std::initializer_list<Point16> points) {
  Path p;
  for (const Point16& q : points) p.points[static_cast<size_t>(p.count++)] = q;
  return p;
}

// The rectangle from x 0 to 640 and y `top` to 480.
std::vector<scene::WalkTriangle> Floor(int top) {
  return {Tri(0, top, 0, 480, 640, 480), Tri(0, top, 640, 480, 640, top)};
}

// Every leg of the planned path keeps clear of the footprints.
void ExpectClearLegs(const WalkMap& map, const Path& path) {
  for (int i = 0; i + 1 < path.count; ++i) {
    const Point16 a = path.points[static_cast<size_t>(i)], b = path.points[static_cast<size_t>(i + 1)];
    for (int k = 0; k <= 20; ++k) {
      const int x = a.x + (b.x - a.x) * k / 20, y = a.y + (b.y - a.y) * k / 20;
      EXPECT_LT(PointInObstacle(map, x, y), 0) << "leg " << i << " at " << x << "," << y;
    }
  }
}

TEST(Detours, NearlyStraightPointsGoBelowSixPixels) {
  // No walk area: line of sight never holds, so only straightening removes points.
  const WalkMap map = MapWith({});
  struct Case {
    int off;
    int left;
  };
  for (const Case c : {Case{5, 2}, Case{6, 3}, Case{-5, 2}, Case{-6, 3}}) {
    Path path = PathOf({{0, 0}, {50, static_cast<int16_t>(c.off)}, {100, 0}});
    const DetourReport r = PlanDetours(map, path, kWalkToPoint);
    EXPECT_EQ(path.count, c.left) << c.off;
    EXPECT_EQ(r.straightened, 3 - c.left) << c.off;
  }
  // Removal goes on until no point is left to remove.
  Path path = PathOf({{0, 0}, {25, 2}, {50, 4}, {75, 2}, {100, 0}});
  PlanDetours(map, path, kWalkToPoint);
  EXPECT_EQ(path.count, 2);
}

TEST(Detours, AFootprintOnTheWayIsPassedOnTheCheaperSide) {
  const std::vector<scene::WalkTriangle> floor = Floor(0);
  // The line runs about 40 pixels below the top edge and 60 above the
  // bottom one. (Not quite level: a level line's crossing with an upright
  // edge takes its y from the edge's steep slope and may land a pixel off
  // the line, so that no crossing counts.)
  const WalkMap map = MapWith(floor, {{{{300, 200}, {340, 200}, {340, 300}, {300, 300}}}});
  Path path = PathOf({{100, 236}, {540, 246}});
  const DetourReport r = PlanDetours(map, path, kWalkToPoint);
  EXPECT_EQ(r.detours, 1);
  ASSERT_GE(path.count, 3);
  EXPECT_EQ(path.points[0].x, 100);
  EXPECT_EQ(path.points[static_cast<size_t>(path.count - 1)].x, 540);
  for (int i = 1; i + 1 < path.count; ++i) EXPECT_LT(path.points[static_cast<size_t>(i)].y, 200) << i;
  ExpectClearLegs(map, path);
}

TEST(Detours, PointsOffTheAreaCostSoTheOtherSideIsTaken) {
  // The floor begins at y 197: the corners above the footprint lie off it.
  const std::vector<scene::WalkTriangle> floor = Floor(197);
  const WalkMap map = MapWith(floor, {{{{300, 200}, {340, 200}, {340, 300}, {300, 300}}}});
  Path path = PathOf({{100, 236}, {540, 246}});
  PlanDetours(map, path, kWalkToPoint);
  ASSERT_GE(path.count, 3);
  for (int i = 1; i + 1 < path.count; ++i) EXPECT_GT(path.points[static_cast<size_t>(i)].y, 300) << i;
  ExpectClearLegs(map, path);
}

TEST(Detours, AnEndInsideAFootprintWalksToItsEdgeInModeZeroAndNowhereInModeOne) {
  const std::vector<scene::WalkTriangle> floor = Floor(0);
  const WalkMap map = MapWith(floor, {{{{300, 200}, {340, 200}, {340, 300}, {300, 300}}}});

  Path walk = PathOf({{100, 250}, {305, 250}});
  const DetourReport r = PlanDetours(map, walk, kWalkToPoint);
  EXPECT_TRUE(r.end_moved);
  ASSERT_GE(walk.count, 3);
  const Point16 edge = walk.points[static_cast<size_t>(walk.count - 2)];
  EXPECT_LT(PointInObstacle(map, edge.x, edge.y), 0);
  // The nearest edge is the left one: 5 pixels out from the foot of the perpendicular.
  EXPECT_EQ(edge.x, 295);
  EXPECT_EQ(edge.y, 245);
  EXPECT_EQ(walk.points[static_cast<size_t>(walk.count - 1)].x, 305);  // then in

  Path aside = PathOf({{100, 250}, {305, 250}});
  EXPECT_TRUE(PlanDetours(map, aside, kWalkAside).emptied);
  EXPECT_EQ(aside.count, 0);
}

TEST(Detours, AStartInsideAFootprintLeavesItFirst) {
  const std::vector<scene::WalkTriangle> floor = Floor(0);
  const WalkMap map = MapWith(floor, {{{{300, 200}, {340, 200}, {340, 300}, {300, 300}}}});
  Path path = PathOf({{320, 205}, {320, 20}});
  const DetourReport r = PlanDetours(map, path, kWalkToPoint);
  EXPECT_TRUE(r.start_moved);
  ASSERT_EQ(path.count, 3);
  EXPECT_EQ(path.points[0].y, 205);  // the real start in front
  EXPECT_LT(path.points[1].y, 200);  // out over the top edge
  EXPECT_EQ(path.points[2].y, 20);
}

TEST(Detours, FuzzedPathsAndFootprintsStayInThePath) {
  std::mt19937 rng(99);
  std::uniform_int_distribution<int> c(-100, 740), n(2, kRawPathPoints);
  for (int round = 0; round < 200; ++round) {
    const std::vector<scene::WalkTriangle> tris = testing::JitteredGrid(static_cast<uint32_t>(round), 5, 4, 120, 30, 2);
    std::vector<std::array<Point16, 4>> prints;
    for (int f = 0; f < 10; ++f) {
      std::array<Point16, 4> corners;
      for (auto& p : corners) p = {static_cast<int16_t>(c(rng)), static_cast<int16_t>(c(rng))};
      prints.push_back(corners);
    }
    const WalkMap map = MapWith(tris, prints);
    Path path;
    path.count = n(rng);
    for (int i = 0; i < path.count; ++i) path.points[static_cast<size_t>(i)] = {static_cast<int16_t>(c(rng)), static_cast<int16_t>(c(rng))};
    PlanDetours(map, path, round % 2);
    EXPECT_LE(path.count, kMaxPathPoints);
    EXPECT_GE(path.count, 0);
  }
}

}  // namespace
}  // namespace vv::world
