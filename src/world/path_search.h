// The path search through the walk triangles: a depth-first branch and
// bound from the start, then from the target backwards, that tries the
// straight line's crossings first and then points between touching
// triangles, nearest first. A deadline on the path clock and a count of
// visits bound it; the planned path's points live here too.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "world/walk_geometry.h"

namespace vv::world {

inline constexpr int kMaxSearchDepth = 100;
// The stack and the raw path: a full stack of 100 points plus the target.
inline constexpr int kRawPathPoints = kMaxSearchDepth + 1;
// A planned path may gain the real start, the real end and the hero's own
// position in front of a moved start.
inline constexpr int kMaxPathPoints = kRawPathPoints + 3;
// Between two touching triangles: their shared corners and edge crossings.
inline constexpr int kMaxCandidates = 15;
inline constexpr int32_t kNoPathLength = 32767;
// The search's deadline in ticks of the path clock (14 ms each).
inline constexpr uint32_t kPathDeadlineTicks = 100;
// Calls of the search's visit step one search may make. A headless clock
// stands still while the search runs, so this is what ends a search that
// cannot finish. On an open grid of 100 triangles the first path may take
// a few thousand visits (the straight line's crossings often land a pixel
// outside the next triangle), so the budget is generous; a visit costs
// well under a microsecond, which keeps an unreachable target below 0.1 s.
inline constexpr int kPathVisitBudget = 100000;
// Once a path is known the search only looks for a shorter one; this many
// more visits bound that (the deadline stands for it on a running clock), so
// a click on an open floor costs about a millisecond, not the whole budget.
inline constexpr int kPathVisitsAfterPath = 20000;

struct Path {
  std::array<Point16, kMaxPathPoints> points{};
  int count = 0;

  std::span<const Point16> View() const { return {points.data(), static_cast<size_t>(count)}; }
  bool Insert(int at, std::span<const Point16> add);  // false when it does not fit
  void Remove(int first, int last);                   // points first..last
};

// Candidate points from triangle t into triangle u, pulled toward their
// centroid and thinned (they do not depend on the point being visited).
struct TriangleLink {
  uint8_t to = 0;
  uint8_t count = 0;
  std::array<Point16, kMaxCandidates> points{};
};

// The triangles that may hold a point, by cells of the triangles' bounding
// box: each cell lists, in index order, the triangles whose box reaches into
// it, so a search asks only those instead of every triangle.
inline constexpr int kGridCells = 16;  // at most this many cells across and down
struct TriangleGrid {
  int x0 = 0, y0 = 0;            // the box's top left corner
  int shift_x = 0, shift_y = 0;  // a cell is 1 << shift pixels wide and high
  int cols = 0, rows = 0;
  std::vector<uint16_t> first;   // triangles of cell c: [first[c], first[c + 1])
  std::vector<uint8_t> triangles;

  // The triangles of the point's cell, ascending; none outside the box.
  std::span<const uint8_t> Near(Point16 p) const;
};

struct TriangleLinks {
  std::vector<TriangleLink> links;                 // grouped by t, each group by u ascending
  std::array<uint16_t, kMaxWalkTriangles + 1> first{};  // links of t: [first[t], first[t + 1])
  TriangleGrid grid;
};

TriangleLinks BuildTriangleLinks(std::span<const scene::WalkTriangle> triangles);
// The links of the loaded scene's triangles, worked out again when they change.
const TriangleLinks& SceneTriangleLinks(std::span<const scene::WalkTriangle> triangles);

// The path clock: ticks of the interface tick.
using PathClock = uint32_t (*)();
uint32_t WorldPathClock();
// The interface tick's step (timer thread).
void TickPathClock();

enum class SearchCut : uint8_t { None, Deadline, Budget };
const char* SearchCutName(SearchCut cut);

struct SearchLimits {
  PathClock clock = &WorldPathClock;
  uint32_t deadline_ticks = kPathDeadlineTicks;
  int visit_budget = kPathVisitBudget;
  int visits_after_path = kPathVisitsAfterPath;
};

struct SearchReport {
  int visits = 0;
  int first_path_visits = 0;  // the visits made when the first path was found
  int paths_found = 0;
  int depth_limit_hits = 0;  // visits refused at depth 100
  int32_t length = kNoPathLength;
  SearchCut cut = SearchCut::None;
  bool reversed = false;  // the backward search found the shorter path
};

// True when a path from `from` to `to` was found; `out` holds it (raw: the
// start, the points passed, the target). A cut search keeps the best path
// found before the cut, and has none when it found none.
bool FindPath(const WalkMap& map, Point16 from, Point16 to, Path* out, SearchReport* report,
              const SearchLimits& limits = {});

}  // namespace vv::world
