// Costs of planning a walk (the path search and the detours) on maps of
// about 100 triangles with 10 footprints: an open grid between 50 seeded pairs of
// points (median per walk), a comb the path must snake through, and a
// target the search cannot reach (which the visit budget ends). Each case
// reports the visits of its search.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <time.h>
#include <random>
#include <vector>

#include "world/detours.h"
#include "world/path_search.h"

using namespace vv;
using world::Point16;

namespace {

uint32_t StillClock() { return 0; }

// The thread's processor time: what a walk costs, whatever else the machine runs.
double CpuMs() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + ts.tv_nsec * 1e-6;
}

scene::WalkTriangle Sorted(Point16 a, Point16 b, Point16 c) {
  std::array<Point16, 3> v = {a, b, c};
  std::stable_sort(v.begin(), v.end(), [](Point16 l, Point16 r) { return l.x < r.x; });
  scene::WalkTriangle t;
  t.corners = v;
  t.lowestY = std::min({a.y, b.y, c.y});
  t.highestY = std::max({a.y, b.y, c.y});
  return t;
}

Point16 P(int x, int y) { return {static_cast<int16_t>(x), static_cast<int16_t>(y)}; }

// 10 x 5 cells of 60 pixels from (20, 200), inner corners jittered.
std::vector<scene::WalkTriangle> OpenGrid() {
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> j(-12, 12);
  constexpr int kCols = 10, kRows = 5, kCell = 60;
  std::vector<Point16> c((kCols + 1) * (kRows + 1));
  for (int y = 0; y <= kRows; ++y)
    for (int x = 0; x <= kCols; ++x) {
      const bool edge = x == 0 || y == 0 || x == kCols || y == kRows;
      c[y * (kCols + 1) + x] = P(20 + x * kCell + (edge ? 0 : j(rng)), 180 + y * kCell + (edge ? 0 : j(rng)));
    }
  std::vector<scene::WalkTriangle> out;
  for (int y = 0; y < kRows; ++y)
    for (int x = 0; x < kCols; ++x) {
      const auto at = [&](int cx, int cy) { return c[cy * (kCols + 1) + cx]; };
      out.push_back(Sorted(at(x, y), at(x + 1, y), at(x, y + 1)));
      out.push_back(Sorted(at(x + 1, y), at(x + 1, y + 1), at(x, y + 1)));
    }
  return out;
}

// A grid of cells, 5 rows high, whose odd columns are walls open only in
// one cell, at the bottom and the top in turn: `teeth` corridors the path
// must snake through (8 make 94 triangles). The corners lean left and right
// by row and each cell reaches 2 pixels into its neighbours, as hand-cut
// walk areas do: across an exactly shared edge the search passes only where
// a truncated crossing or candidate lands on the far side.
constexpr int kCombRows = 5, kCombCell = 40;
std::vector<scene::WalkTriangle> Comb(int teeth) {
  const auto corner = [](int col, int row) { return P(20 + col * kCombCell + (row % 2 ? 5 : -5), 20 + row * kCombCell); };
  std::vector<scene::WalkTriangle> out;
  for (int col = 0; col < 2 * teeth - 1; ++col)
    for (int row = 0; row < kCombRows; ++row) {
      const bool wall = col % 2 == 1;
      const int gap = (col / 2) % 2 == 0 ? kCombRows - 1 : 0;
      if (wall && row != gap) continue;
      // Each cell reaches 2 pixels into its neighbours.
      const auto out_by = [](Point16 p, int dx, int dy) { return P(p.x + dx, p.y + dy); };
      const Point16 a = out_by(corner(col, row), -2, -2), b = out_by(corner(col + 1, row), 2, -2);
      const Point16 c = out_by(corner(col, row + 1), -2, 2), d = out_by(corner(col + 1, row + 1), 2, 2);
      out.push_back(Sorted(a, b, c));
      out.push_back(Sorted(b, d, c));
    }
  return out;
}

world::WalkMap MapOf(const std::vector<scene::WalkTriangle>& tris, bool footprints) {
  world::WalkMap map;
  map.triangles = tris;
  map.horizon_y = 0;
  map.base_y = 480;
  if (footprints)
    for (int i = 0; i < 10; ++i) {
      world::Obstacle& o = map.obstacles[map.obstacle_count];
      const int x = 60 + 60 * i, y = 230 + 60 * (i % 4);
      o.element = map.obstacle_count++;
      o.corners = {P(x, y), P(x + 16, y), P(x + 16, y + 10), P(x, y + 10)};
      o.centre = P(x + 8, y + 5);
    }
  return map;
}

world::SearchLimits Limits() {
  world::SearchLimits l;
  l.clock = &StillClock;
  return l;
}

// One planned walk; its visits, and whether it found a path.
int PlanOnce(const world::WalkMap& map, Point16 from, Point16 to, bool* found = nullptr) {
  world::Path path;
  world::SearchReport report;
  const bool ok = world::FindPath(map, from, to, &path, &report, Limits());
  if (ok) world::PlanDetours(map, path, world::kWalkToPoint);
  benchmark::DoNotOptimize(path);
  if (found) *found = ok;
  return report.visits;
}

void BM_OpenGrid(benchmark::State& state) {
  const std::vector<scene::WalkTriangle> tris = OpenGrid();
  world::WalkMap map = MapOf(tris, true);
  const world::TriangleLinks links = world::BuildTriangleLinks(map.triangles);
  map.links = &links;
  std::mt19937 rng(42);
  std::uniform_int_distribution<int> x(40, 600), y(200, 470);
  std::vector<std::pair<Point16, Point16>> pairs;
  while (pairs.size() < 50) {
    const Point16 a = P(x(rng), y(rng)), b = P(x(rng), y(rng));
    if (world::PointInWalkArea(map, a.x, a.y) && world::PointInWalkArea(map, b.x, b.y) &&
        world::PointInObstacle(map, a.x, a.y) < 0 && world::PointInObstacle(map, b.x, b.y) < 0)
      pairs.push_back({a, b});
  }
  std::vector<double> ms;
  std::vector<int> visits;
  for (auto _ : state) {
    ms.clear();
    visits.clear();
    for (const auto& [a, b] : pairs) {
      const double t0 = CpuMs();
      visits.push_back(PlanOnce(map, a, b));
      ms.push_back(CpuMs() - t0);
    }
  }
  std::sort(ms.begin(), ms.end());
  std::sort(visits.begin(), visits.end());
  state.counters["median_cpu_ms"] = ms[ms.size() / 2];
  state.counters["max_cpu_ms"] = ms.back();
  state.counters["median_visits"] = visits[visits.size() / 2];
  state.counters["max_visits"] = visits.back();
}
BENCHMARK(BM_OpenGrid)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Comb(benchmark::State& state) {
  const int teeth = static_cast<int>(state.range(0));
  const std::vector<scene::WalkTriangle> tris = Comb(teeth);
  world::WalkMap map = MapOf(tris, true);
  const world::TriangleLinks links = world::BuildTriangleLinks(map.triangles);
  map.links = &links;
  int visits = 0;
  bool found = false;
  // From the top of the first corridor to the top or the bottom of the last.
  const int end_x = 40 + 2 * kCombCell * (teeth - 1), end_y = teeth % 2 ? 30 + kCombCell * (kCombRows - 1) + 20 : 40;
  for (auto _ : state) visits = PlanOnce(map, P(40, 40), P(end_x, end_y), &found);
  state.counters["visits"] = visits;
  state.counters["found"] = found;
}
BENCHMARK(BM_Comb)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(5)->MeasureProcessCPUTime();

void BM_Unreachable(benchmark::State& state) {
  std::vector<scene::WalkTriangle> tris = OpenGrid();
  tris.pop_back();
  tris.push_back(Sorted(P(800, 100), P(820, 140), P(840, 100)));  // an island
  world::WalkMap map = MapOf(tris, true);
  const world::TriangleLinks links = world::BuildTriangleLinks(map.triangles);
  map.links = &links;
  int visits = 0;
  for (auto _ : state) visits = PlanOnce(map, P(40, 200), P(820, 105));
  state.counters["visits"] = visits;
}
BENCHMARK(BM_Unreachable)->Unit(benchmark::kMillisecond)->Iterations(5)->MeasureProcessCPUTime();

}  // namespace
