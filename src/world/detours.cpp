// Straightening, exit points, detours round footprints and smoothing.
#include "world/detours.h"

#include <cmath>

#include "world/directions.h"

namespace vv::world {
namespace {

// A negative obstacle means that no crossing was found; callers test that field before they use
// the others. Edge k runs from corner k to corner k + 1.
struct EdgeCrossing {
  int obstacle = -1;
  int edge = -1;
  Point16 at{};
};

// The mask wraps the index, so corner 4 is corner 0 and edge 3 closes the outline.
Point16 CornerOf(const Obstacle& o, int k) { return o.corners[static_cast<size_t>(k & 3)]; }

// The crossing of segment a-b with an edge of obstacle o nearest to a (by
// rounded distance, below kEntryReach); edge `skip` is not looked at.
EdgeCrossing NearestEdgeCrossing(const WalkMap& map, int o, Point16 a, Point16 b, int skip) {
  EdgeCrossing best;
  // Starting at the reach makes one comparison do two jobs: a crossing at 2000 or farther is
  // refused, and among equals the first edge stays.
  long nearest = kEntryReach;
  const Obstacle& ob = map.obstacles[static_cast<size_t>(o)];
  for (int k = 0; k < 4; ++k) {
    if (k == skip) continue;
    const auto c = Crossing(a, b, CornerOf(ob, k), CornerOf(ob, k + 1));
    if (!c) continue;
    const double dx = c->x - a.x, dy = c->y - a.y;
    const long d = std::lround(std::sqrt(dx * dx + dy * dy));
    if (d < nearest) {
      nearest = d;
      best = {o, k, *c};
    }
  }
  return best;
}

// The entry point (side -1) or exit point (side +1) at crossing c of a
// segment that starts at `from`: 50 x s toward the start or beyond the
// crossing, the vertical share by the rounded slope. A vertical segment,
// whose slope has no value, moves straight along itself.
Point16 BesideCrossing(const WalkMap& map, Point16 c, Point16 from, int side) {
  const double s = MapScaleAt(map, c.y) / 3.0;
  const int dx = from.x - c.x, dy = from.y - c.y;
  // The signs point from the start onward through the crossing; side -1 turns them back. With the
  // crossing at (100, 100), the start at (0, 100) and a reach of 50, the entry point is (50, 100)
  // and the exit point (150, 100).
  const double sgn = dx > 0 ? -1.0 : 1.0, sgny = dy > 0 ? -1.0 : 1.0;
  const double reach = s * kDetourDistance;
  if (dx == 0) return {c.x, Coord16(static_cast<double>(std::lround(c.y + side * reach * sgny)))};
  // Rounded to a whole number: a slope of 0.4 becomes 0 and leaves y alone, 1.6 becomes 2 and
  // moves y by twice the reach.
  const double slope = std::fabs(std::round(static_cast<double>(dy) / dx));
  return {Coord16(static_cast<double>(std::llround(c.x + side * reach * sgn))),
          Coord16(static_cast<double>(std::llround(std::clamp(c.y + side * reach * slope * sgny, -1e9, 1e9))))};
}

// A corner moved away from the footprint's centre by 50 x s.
Point16 DetourCorner(const WalkMap& map, const Obstacle& o, int k) {
  const Point16 c = CornerOf(o, k);
  const double dx = c.x - o.centre.x, dy = c.y - o.centre.y;
  const long len = std::lround(std::sqrt(dx * dx + dy * dy));
  // A corner on the centre has no direction to move in, and the division below would be by zero.
  if (len == 0) return c;
  const double reach = kDetourDistance * MapScaleAt(map, c.y) / 3.0;
  // A corner 30 right of and 40 below the centre has length 50; with a reach of 50 it ends up 60
  // right and 80 below.
  return {Coord16(c.x + dx * reach / static_cast<double>(len)), Coord16(c.y + dy * reach / static_cast<double>(len))};
}

// Add does not check the room. BuildDetour puts in at most the entry, four corners and the exit,
// six points where kMaxDetourPoints allows eight.
struct Detour {
  std::array<Point16, kMaxDetourPoints> points{};
  int count = 0;
  int cost = 0;
  void Add(Point16 p) { points[static_cast<size_t>(count++)] = p; }
};

void Cost(const WalkMap& map, Detour& d) {
  double total = 0;
  for (int i = 0; i + 1 < d.count; ++i) {
    const double dx = d.points[static_cast<size_t>(i + 1)].x - d.points[static_cast<size_t>(i)].x;
    const double dy = d.points[static_cast<size_t>(i + 1)].y - d.points[static_cast<size_t>(i)].y;
    // The running total is cut to a whole number after every leg: legs of 10.7 and 5.6 give 10,
    // then 15.
    total = std::trunc(total + std::sqrt(dx * dx + dy * dy));
    // The last point, the exit, starts no leg and so is not tested against the walk area.
    if (PointInWalkArea(map, d.points[static_cast<size_t>(i)].x, d.points[static_cast<size_t>(i)].y) == 0)
      total += kOffAreaCost;
  }
  d.cost = TruncInt(total);
}

// Round the corners from the entry edge to the exit edge, both ways; the
// cheaper way, the decreasing one on equal cost.
Detour BuildDetour(const WalkMap& map, const Obstacle& o, Point16 entry, int entry_edge, int exit_edge, Point16 exit) {
  Detour up, down;
  up.Add(entry);
  // From entry edge 1 to exit edge 3 this way passes corners 2 and 3. The counter n limits it to
  // one round.
  for (int k = (entry_edge + 1) & 3, n = 0; n < 4; k = (k + 1) & 3, ++n) {
    up.Add(DetourCorner(map, o, k));
    if (k == exit_edge) break;
  }
  up.Add(exit);
  down.Add(entry);
  // The other way starts at the entry edge's own corner and stops at the far corner of the exit
  // edge: for edges 1 and 3, corners 1 and 0. Adding 3 under the mask steps back by one without
  // going negative.
  for (int k = entry_edge & 3, n = 0; n < 4; k = (k + 3) & 3, ++n) {
    down.Add(DetourCorner(map, o, k));
    if (k == ((exit_edge + 1) & 3)) break;
  }
  down.Add(exit);
  Cost(map, up);
  Cost(map, down);
  return up.cost < down.cost ? up : down;
}

int Straighten(Path& path) {
  int removed = 0;
  // Each removal gives the remaining points new neighbours, so the scan starts again from the
  // front until a whole pass removes nothing. The first and last point are never candidates.
  for (bool again = true; again;) {
    again = false;
    for (int i = 0; i + 2 < path.count; ++i) {
      if (PointLineDistance(path.points[static_cast<size_t>(i + 1)], path.points[static_cast<size_t>(i)],
                            path.points[static_cast<size_t>(i + 2)]) < kStraightening) {
        path.Remove(i + 1, i + 1);
        ++removed;
        again = true;
        break;
      }
    }
  }
  return removed;
}

void DetourObstacles(const WalkMap& map, Path& path, DetourReport& report) {
  // The footprint handled last is not looked at again, so the way just laid round it does not call
  // for another detour.
  int ignore = -1;
  for (int i = 0; i + 1 < path.count; ++i) {
    const Point16 a = path.points[static_cast<size_t>(i)], b = path.points[static_cast<size_t>(i + 1)];
    EdgeCrossing entry;
    long nearest = kEntryReach;
    for (int o = 0; o < map.obstacle_count; ++o) {
      if (o == ignore) continue;
      const EdgeCrossing c = NearestEdgeCrossing(map, o, a, b, -1);
      if (c.obstacle < 0) continue;
      const double dx = c.at.x - a.x, dy = c.at.y - a.y;
      const long d = std::lround(std::sqrt(dx * dx + dy * dy));
      if (d < nearest) {
        nearest = d;
        entry = c;
      }
    }
    if (entry.obstacle < 0) continue;
    EdgeCrossing exit;
    int j = i;
    // The way out is sought in the same segment first, leaving out the entry edge, then in the
    // following segments with all four edges. Index j ends at the segment that leaves the
    // footprint.
    for (; j + 1 < path.count; ++j) {
      exit = NearestEdgeCrossing(map, entry.obstacle, path.points[static_cast<size_t>(j)],
                                 path.points[static_cast<size_t>(j + 1)], j == i ? entry.edge : -1);
      if (exit.obstacle >= 0) break;
    }
    if (exit.obstacle < 0) continue;
    const Obstacle& o = map.obstacles[static_cast<size_t>(entry.obstacle)];
    const Detour d = BuildDetour(map, o, BesideCrossing(map, entry.at, a, -1), entry.edge, exit.edge,
                                 BesideCrossing(map, exit.at, path.points[static_cast<size_t>(j)], 1));
    // Points i + 1 to j go and the detour comes in: 10 points with i = 2, j = 4 and a detour of 5
    // make 13. If that exceeds the limit, the path stays as it is here and the detour is counted
    // as left out.
    if (path.count - (j - i) + d.count > kRawPathPoints) {
      ++report.left_out;
      continue;
    }
    path.Remove(i + 1, j);
    path.Insert(i + 1, {d.points.data(), static_cast<size_t>(d.count)});
    ignore = entry.obstacle;
    ++report.detours;
    // With i = 2 and a detour of 4, the new points are 3 to 6. This makes i 5 and the loop's
    // increment 6, the exit point.
    i += d.count - 1;  // on with the segment that leaves the exit point
  }
}

// From each point k, looks for later points in free sight and drops those between. After a removal
// the search starts again at k; a blocked point does not end it, since one farther on may be
// visible.
int Smooth(const WalkMap& map, Path& path) {
  int removed = 0;
  for (int k = 0; k < path.count; ++k) {
    for (int j = k; j + 2 < path.count;) {
      if (LineOfSight(map, path.points[static_cast<size_t>(k)], path.points[static_cast<size_t>(j + 2)])) {
        // With k = 0 and j = 1, point 3 is in sight, so points 1 and 2 go: two removed.
        removed += j + 1 - k;
        path.Remove(k + 1, j + 1);
        j = k;
      } else {
        ++j;
      }
    }
  }
  return removed;
}

}  // namespace

Point16 ExitPoint(const Obstacle& o, Point16 p) {
  int edge = 0, nearest = 0;
  for (int k = 0; k < 4; ++k) {
    const int d = PointLineDistance(p, CornerOf(o, k), CornerOf(o, k + 1));
    if (k == 0 || d < nearest) {
      nearest = d;
      edge = k;
    }
  }
  const Point16 a = CornerOf(o, edge), b = CornerOf(o, edge + 1);
  const double ex = b.x - a.x, ey = b.y - a.y, len2 = ex * ex + ey * ey;
  double fx = a.x, fy = a.y;
  // An edge of no length has no direction; its corner then serves as the foot of the
  // perpendicular.
  if (len2 > 0) {
    const double t = ((p.x - a.x) * ex + (p.y - a.y) * ey) / len2;
    fx += t * ex;
    fy += t * ey;
  }
  // The signs lead outward when the corners run clockwise with y growing downward. For p = (40,
  // 10) and an edge from (0, 0) to (100, 0), the foot is (40, 0) and the result (35, -5): both
  // axes are always shifted.
  const int x = TruncInt(fx) + (ey >= 1 ? kExitStep : -kExitStep);
  const int y = TruncInt(fy) + (ex < 0 ? kExitStep : -kExitStep);
  return {Coord16(x), Coord16(y)};
}

DetourReport PlanDetours(const WalkMap& map, Path& path, int mode) {
  DetourReport report;
  if (path.count < 2) return report;
  report.straightened = Straighten(path);

  Point16 real_start{}, real_end{};
  const int in_start = PointInObstacle(map, path.points[0].x, path.points[0].y);
  if (in_start >= 0) {
    // The real start is set aside while the detours and smoothing work from a point outside the
    // footprint; it returns to the front at the end.
    real_start = path.points[0];
    path.points[0] = ExitPoint(map.obstacles[static_cast<size_t>(in_start)], real_start);
    report.start_moved = true;
  }
  Point16& last = path.points[static_cast<size_t>(path.count - 1)];
  const int in_end = PointInObstacle(map, last.x, last.y);
  if (in_end >= 0) {
    // The caller gets an empty path and the emptied flag; start_moved may already be set by then.
    if (mode == kWalkAside) {
      path.count = 0;
      report.emptied = true;
      return report;
    }
    real_end = last;
    last = ExitPoint(map.obstacles[static_cast<size_t>(in_end)], real_end);
    report.end_moved = true;
  }

  // Detours come before smoothing, which can then drop detour corners that a free line of sight
  // makes needless.
  DetourObstacles(map, path, report);
  report.smoothed = Smooth(map, path);

  // The real ends go back in after smoothing, so that neither step sees the legs inside the
  // footprints. The end is inserted at the count as it stands after the start was added.
  if (report.start_moved) path.Insert(0, {&real_start, 1});
  if (report.end_moved) path.Insert(path.count, {&real_end, 1});
  return report;
}

}  // namespace vv::world
