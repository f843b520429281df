// The path search: its results on small maps, its bounds (the visit count,
// the deadline on an injected clock, the depth), and agreement with a plain
// reference search written straight from the rules on random maps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "walk_fixtures.h"
#include "world/path_search.h"

namespace vv::world {
namespace {

using testing::MapWith;
using testing::Tri;

// A clock that stands still never reaches a deadline, so the visit count alone can cut a search
// and the results repeat exactly.
uint32_t StillClock() { return 0; }

SearchLimits Limits(int budget = kPathVisitBudget) {
  SearchLimits l;
  l.clock = &StillClock;
  l.visit_budget = budget;
  l.visits_after_path = budget;  // the reference knows only the budget
  return l;
}

// The search as the rules say it, without the worked-out links: candidate
// points are made at every visit.
class Reference {
 public:
  // Keeps only a view of the triangles, so the caller's vector must outlive the search.
  Reference(std::span<const scene::WalkTriangle> tris, int budget) : tris_(tris), budget_(budget) {}

  // Searches forward, then from the target back to the start. Both runs share the visit count and
  // the best length, so the second can only replace the path with a shorter one. A target outside
  // all triangles ends it before any visit; a start outside leaves out the second run.
  bool Find(Point16 from, Point16 to) {
    if (!In(to)) return false;
    target_ = to;
    Visit(from);
    if (!In(from)) return !path_.empty();
    target_ = from;
    const int before = best_;
    Visit(to);
    // A smaller best length means the path came from the backward run and lies target first, so it
    // is turned round.
    if (best_ < before) std::reverse(path_.begin(), path_.end());
    return !path_.empty();
  }

  std::vector<Point16> path_;
  int visits_ = 0;

 private:
  bool In(Point16 p) const { return Holder(p, 0) >= 0; }
  // Gives the lowest index from first on whose triangle holds the point, or -1.
  int Holder(Point16 p, int first) const {
    for (int i = first; i < static_cast<int>(tris_.size()); ++i)
      if (PointInTriangle(p.x, p.y, tris_[i])) return i;
    return -1;
  }
  // Cuts the length down to a whole number: from 0, 0 to 1, 1 is 1. The products are doubles
  // because the square of a large 16-bit difference would not fit an int.
  static int Dist(Point16 a, Point16 b) { return static_cast<int>(std::sqrt(double(a.x - b.x) * (a.x - b.x) + double(a.y - b.y) * (a.y - b.y))); }

  // Goes depth first from p. The stack holds the route so far, and a triangle counts as visited
  // only while the route runs through it. The order of the candidates must stay as it is, since
  // the tests compare visit counts and points with those of FindPath.
  void Visit(Point16 p) {
    // Checked before counting, so the count stops exactly at the budget. Once set, the flag ends
    // all the calls still open.
    if (visits_ >= budget_) cut_ = true;
    if (cut_) return;
    ++visits_;
    // A visit at full depth has already been counted but looks no further.
    if (stack_.size() >= 100) return;
    stack_.push_back(p);
    int sum = 0;
    for (size_t i = 1; i < stack_.size(); ++i) sum += Dist(stack_[i - 1], stack_[i]);
    // Gives up unless the route plus the straight rest is truly shorter than the best one. An
    // equal length does not count, so the path found first stays.
    if (sum + Dist(p, target_) < best_) {
      for (int t = 0; t < static_cast<int>(tris_.size()) && !cut_; ++t) {
        if (visited_[t] || !PointInTriangle(p.x, p.y, tris_[t])) continue;
        visited_[t] = true;
        // Searching from t on and getting t back means that this triangle holds the target.
        if (Holder(target_, t) == t) {
          stack_.push_back(target_);
          path_ = stack_;
          best_ = sum + Dist(p, target_);
          stack_.pop_back();
          visited_[t] = false;
          // The direct leg to the target is taken as the best way on from p, so its other
          // triangles are not tried.
          break;
        }
        const auto& c = tris_[t].corners;
        for (int e = 0; e < 3; ++e) {
          const auto q = Crossing(p, target_, c[e], c[(e + 1) % 3]);
          if (!q) continue;
          // The same crossing is visited once for each free triangle that holds it; these repeats
          // are part of the visit count.
          for (int u = 0; u < static_cast<int>(tris_.size()); ++u)
            if (!visited_[u] && PointInTriangle(q->x, q->y, tris_[u])) Visit(*q);
        }
        for (int u = 0; u < static_cast<int>(tris_.size()); ++u) {
          if (visited_[u]) continue;
          // Collects where the two triangles touch: corners of either inside the other, then
          // crossings of their edges. Repeats stay in and weigh on the mean below.
          std::vector<Point16> raw;
          for (const Point16& v : tris_[u].corners)
            if (PointInTriangle(v.x, v.y, tris_[t])) raw.push_back(v);
          for (int k = 0; k < 3; ++k) {
            if (PointInTriangle(c[k].x, c[k].y, tris_[u])) raw.push_back(c[k]);
            for (int m = 0; m < 3; ++m)
              if (const auto x = Crossing(c[k], c[(k + 1) % 3], tris_[u].corners[m], tris_[u].corners[(m + 1) % 3]))
                raw.push_back(*x);
          }
          if (raw.empty()) continue;
          int sx = 0, sy = 0;
          for (const Point16& r : raw) sx += r.x, sy += r.y;
          const int n = static_cast<int>(raw.size());
          std::vector<Point16> kept;
          for (const Point16& r : raw) {
            // Pulls each point a little towards the mean of all of them, so the route does not
            // scrape along corners. Four points with x 90, 110, 90, 110 sum to 400: 90 becomes
            // (400 + 1800) / 24 = 91 and 110 becomes 108.
            const Point16 pulled{static_cast<int16_t>((sx + 20 * r.x) / (n + 20)), static_cast<int16_t>((sy + 20 * r.y) / (n + 20))};
            // Of points closer than 3 pixels only the first is kept, which also removes the
            // repeats.
            if (std::none_of(kept.begin(), kept.end(), [&](Point16 k) { return Dist(k, pulled) < 3; })) kept.push_back(pulled);
          }
          // Nearest points go first. The stable sort keeps equally distant ones in the order they
          // were made, so the visits come in a fixed order.
          std::stable_sort(kept.begin(), kept.end(), [&](Point16 a, Point16 b) { return Dist(p, a) < Dist(p, b); });
          for (const Point16& k : kept) Visit(k);
        }
        // Frees the triangle again so that another route may pass through it.
        visited_[t] = false;
      }
    }
    stack_.pop_back();
  }

  std::span<const scene::WalkTriangle> tris_;
  int budget_;
  bool cut_ = false;
  Point16 target_{};
  // Also an upper bound: a route as long as this or longer is never accepted.
  int best_ = 32767;
  std::vector<Point16> stack_;
  // One flag for each triangle, so a map may have at most 100 of them.
  std::array<bool, 100> visited_{};
};

std::vector<Point16> Points(const Path& p) { return {p.View().begin(), p.View().end()}; }

TEST(PathSearch, SameTriangleGivesTheTwoPoints) {
  const std::vector<scene::WalkTriangle> tris = {Tri(0, 0, 100, 200, 200, 0)};
  const WalkMap map = MapWith(tris);
  Path path;
  SearchReport report;
  ASSERT_TRUE(FindPath(map, {90, 10}, {110, 50}, &path, &report, Limits()));
  ASSERT_EQ(path.count, 2);
  EXPECT_EQ(path.points[0].x, 90);
  EXPECT_EQ(path.points[1].y, 50);
  EXPECT_EQ(report.cut, SearchCut::None);
}

TEST(PathSearch, ANarrowSharedEdgeIsPassedOffItsCorners) {
  // Two triangles meeting only along a 20-pixel edge at the bottom; the
  // straight line between the points leaves the area.
  const std::vector<scene::WalkTriangle> tris = {Tri(0, 0, 90, 100, 110, 100), Tri(90, 100, 110, 100, 200, 0)};
  const WalkMap map = MapWith(tris);
  Path path;
  SearchReport report;
  // At height 85 the first triangle ends near x 93 and the second begins near x 106, so the direct
  // line from 80 to 120 crosses a gap.
  ASSERT_TRUE(FindPath(map, {80, 85}, {120, 85}, &path, &report, Limits()));
  ASSERT_EQ(path.count, 3);
  const Point16 via = path.points[1];
  EXPECT_GT(via.x, 90);  // pulled off the shared corners
  EXPECT_LT(via.x, 110);
  EXPECT_GE(via.y, 90);
  EXPECT_EQ(path.points[2].x, 120);

  Reference ref(tris, kPathVisitBudget);
  ASSERT_TRUE(ref.Find({80, 85}, {120, 85}));
  EXPECT_EQ(ref.path_.size(), 3u);
  EXPECT_EQ(ref.path_[1].x, via.x);
  EXPECT_EQ(ref.path_[1].y, via.y);
}

TEST(PathSearch, TargetOrStartOutsideTheArea) {
  const std::vector<scene::WalkTriangle> tris = {Tri(0, 0, 100, 200, 200, 0)};
  const WalkMap map = MapWith(tris);
  Path path;
  SearchReport report;
  EXPECT_FALSE(FindPath(map, {90, 10}, {500, 50}, &path, &report, Limits()));
  EXPECT_EQ(path.count, 0);
  // With the target outside, the search stops before its first visit.
  EXPECT_EQ(report.visits, 0);
  // A start outside still finds the way forward (the backward search needs it inside).
  EXPECT_FALSE(FindPath(map, {500, 10}, {100, 50}, &path, &report, Limits()));
}

// A grid of 98 triangles with the target on an island of its own.
struct Unreachable {
  std::vector<scene::WalkTriangle> tris = testing::JitteredGrid(7, 7, 7, 60, 10);
  // The island starts at x 600, well past the grid's 7 * 60 = 420 pixels, so no triangle touches
  // it. It brings the map to 99 triangles.
  Unreachable() { tris.push_back(Tri(600, 400, 620, 440, 640, 400)); }
};

TEST(PathSearch, AnUnreachableTargetEndsByTheVisitBudget) {
  Unreachable u;
  const WalkMap map = MapWith(u.tris);
  Path path;
  SearchReport report;
  // The target lies inside the island. Were it outside every triangle, the search would end at
  // once and the budget would never be tested.
  EXPECT_FALSE(FindPath(map, {50, 50}, {620, 405}, &path, &report, Limits(500)));
  EXPECT_EQ(report.cut, SearchCut::Budget);
  EXPECT_EQ(report.visits, 500);
  EXPECT_EQ(path.count, 0);
}

uint32_t g_calls = 0;
// Moves on by one tick at each reading, so a deadline means a number of readings and does not
// depend on the machine's speed.
uint32_t CountingClock() { return g_calls++; }

TEST(PathSearch, TheDeadlineEndsASearchWithOrWithoutAPath) {
  Unreachable u;
  const WalkMap map = MapWith(u.tris);
  // The budget is set far out of reach so that the deadline is what ends the search.
  SearchLimits limits = Limits(1000000);
  limits.clock = &CountingClock;
  limits.deadline_ticks = 50;
  Path path;
  SearchReport report;
  g_calls = 0;
  EXPECT_FALSE(FindPath(map, {50, 50}, {620, 405}, &path, &report, limits));
  EXPECT_EQ(report.cut, SearchCut::Deadline);
  EXPECT_LT(report.visits, 60);

  // With a path found early, a cut search keeps it.
  const std::vector<scene::WalkTriangle> grid = testing::JitteredGrid(3, 7, 7, 60, 10);
  const WalkMap open = MapWith(grid);
  // Deadlines from short to long: the first that ends a search after it
  // found a path keeps that path.
  bool kept = false;
  // Doubling gives at most nine tries. The loop stops at the first success, so path and report
  // still belong to that search.
  for (uint32_t ticks = 1000; ticks <= 256000 && !kept; ticks *= 2) {
    g_calls = 0;
    limits.deadline_ticks = ticks;
    kept = FindPath(open, {30, 30}, {430, 430}, &path, &report, limits);
  }
  ASSERT_TRUE(kept);
  // A search that had simply finished would report no cut, so this shows that the path was kept
  // from one broken off.
  EXPECT_EQ(report.cut, SearchCut::Deadline);
  EXPECT_GE(report.paths_found, 1);
  EXPECT_EQ(path.points[0].x, 30);
  EXPECT_EQ(path.points[path.count - 1].x, 430);
}

TEST(PathSearch, AKnownPathLeavesOnlyAFewMoreVisitsForAShorterOne) {
  const std::vector<scene::WalkTriangle> grid = testing::JitteredGrid(3, 7, 7, 60, 10);
  const WalkMap map = MapWith(grid);
  // The full budget is out of reach here, so a Budget cut can only come from the 50 visits allowed
  // after a path.
  SearchLimits limits = Limits(1000000);
  limits.visits_after_path = 50;
  Path path;
  SearchReport report;
  ASSERT_TRUE(FindPath(map, {30, 30}, {430, 430}, &path, &report, limits));
  EXPECT_EQ(report.cut, SearchCut::Budget);
  EXPECT_GT(report.first_path_visits, 0);
  // The allowance is counted from the first path, and the search uses it to the last visit.
  EXPECT_EQ(report.visits, report.first_path_visits + 50);
}

TEST(PathSearch, AStripOfOneHundredTrianglesFillsTheStackAndTheTarget) {
  // A zigzag strip: each triangle touches the next along one edge, so the
  // way from one end to the other passes every triangle.
  std::vector<scene::WalkTriangle> tris;
  // Each round adds an upright and a hanging triangle, so 50 rounds make 100. The last one spans x
  // 297 to 303 and holds the target at 300, 2.
  for (int i = 0; tris.size() < 100; ++i) {
    const int x = 6 * i;
    tris.push_back(Tri(x, 40, x + 3, 0, x + 6, 40));
    tris.push_back(Tri(x + 3, 0, x + 6, 40, x + 9, 0));
  }
  const WalkMap map = MapWith(tris);
  Path path;
  SearchReport report;
  const bool found = FindPath(map, {3, 38}, {300, 2}, &path, &report, Limits());
  EXPECT_LE(path.count, kRawPathPoints);
  // Either outcome is accepted, a path or a stop at the depth limit, but one of them must happen.
  // The reference then has to reach the same one with the same visits.
  EXPECT_GT(report.depth_limit_hits + (found ? 1 : 0), 0);
  Reference ref(tris, kPathVisitBudget);
  EXPECT_EQ(ref.Find({3, 38}, {300, 2}), found);
  EXPECT_EQ(ref.visits_, report.visits);
  EXPECT_EQ(Points(path).size(), ref.path_.size());
}

TEST(PathSearch, AgreesWithThePlainSearchOnRandomMaps) {
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    const std::vector<scene::WalkTriangle> tris =
        testing::JitteredGrid(seed, 2 + seed % 4, 2 + seed % 3, 70, 25, static_cast<int>(seed % 3));
    std::mt19937 rng(seed * 7919);
    // The range reaches past the smaller grids, 2 * 70 = 140 pixels wide, so points outside the
    // area are tried too.
    std::uniform_int_distribution<int> coord(10, 330);
    const Point16 from{static_cast<int16_t>(coord(rng)), static_cast<int16_t>(coord(rng))};
    const Point16 to{static_cast<int16_t>(coord(rng)), static_cast<int16_t>(coord(rng))};
    const WalkMap map = MapWith(tris);
    Path path;
    SearchReport report;
    const int budget = 2000;
    const bool found = FindPath(map, from, to, &path, &report, Limits(budget));
    Reference ref(tris, budget);
    const bool ref_found = ref.Find(from, to);
    // Stops at the first seed that differs; the size check below does the same, so the loop never
    // reads past the shorter path.
    ASSERT_EQ(found, ref_found) << "seed " << seed;
    EXPECT_EQ(report.visits, ref.visits_) << "seed " << seed;
    const std::vector<Point16> got = Points(path);
    ASSERT_EQ(got.size(), ref.path_.size()) << "seed " << seed;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].x, ref.path_[i].x) << "seed " << seed << " point " << i;
      EXPECT_EQ(got[i].y, ref.path_[i].y) << "seed " << seed << " point " << i;
    }
  }
}

TEST(PathSearch, FuzzedGeometryStaysInItsTablesAndBudget) {
  std::mt19937 rng(1234);
  // The wide range goes past what 16 bits hold, the near one stays around screen size. A count of
  // 0 gives an empty map.
  std::uniform_int_distribution<int> any(-40000, 40000), near(-50, 700), count(0, 100);
  for (int round = 0; round < 60; ++round) {
    std::vector<scene::WalkTriangle> tris(static_cast<size_t>(count(rng)));
    // Odd rounds use the wide range and even ones the near range. As every third round has
    // degenerate triangles, both ranges get them.
    auto& pick = round % 2 ? any : near;
    for (auto& t : tris) {
      t = Tri(pick(rng), pick(rng), pick(rng), pick(rng), pick(rng), pick(rng));
      if (round % 3 == 0) t.corners[1] = t.corners[0];  // degenerate
    }
    std::vector<std::array<Point16, 4>> prints;
    for (int f = 0; f < 10; ++f) {
      std::array<Point16, 4> c;
      // Clamped before the cast, which would otherwise wrap 40000 round to -25536.
      for (auto& p : c) p = {static_cast<int16_t>(std::clamp(pick(rng), -32768, 32767)), static_cast<int16_t>(std::clamp(pick(rng), -32768, 32767))};
      prints.push_back(c);
    }
    const WalkMap map = MapWith(tris, prints);
    const Point16 from{static_cast<int16_t>(near(rng)), static_cast<int16_t>(near(rng))};
    const Point16 to{static_cast<int16_t>(near(rng)), static_cast<int16_t>(near(rng))};
    Path path;
    SearchReport report;
    // Whether a path exists does not matter for such maps, so the result is not looked at; only
    // the limits are checked.
    FindPath(map, from, to, &path, &report, Limits(400));
    EXPECT_LE(report.visits, 400);
    EXPECT_LE(path.count, kRawPathPoints);
    NearestWalkablePoint(map, from.x, from.y);
  }
}

}  // namespace
}  // namespace vv::world
