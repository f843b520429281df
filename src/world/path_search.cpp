// The path search and the candidate points between touching triangles.
#include "world/path_search.h"

#include <algorithm>
#include <cstring>

#include "world/world_state.h"

namespace vv::world {
namespace {

// Candidate points are pulled this strongly toward their centroid, and a
// point closer than kThinning to one kept already is dropped.
constexpr int kCentroidPull = 20;
// Measured between points already pulled, so a raw pair a little farther apart can still merge
// into one.
constexpr int kThinning = 3;

struct Box {
  int x0, y0, x1, y1;
};

// Every point PointInTriangle admits and every point of the triangle's
// edges lies in this box.
Box BoxOf(const scene::WalkTriangle& t) {
  // The stored extents only seed the box. The loop widens it by each corner, so the result does
  // not depend on the order in which the corners are stored.
  Box b{t.corners[0].x, t.lowestY, t.corners[2].x, t.highestY};
  for (const Point16& c : t.corners) {
    b.x0 = std::min<int>(b.x0, c.x);
    b.x1 = std::max<int>(b.x1, c.x);
    b.y0 = std::min<int>(b.y0, c.y);
    b.y1 = std::max<int>(b.y1, c.y);
  }
  return b;
}

// The comparisons include the borders: boxes that end and begin at x = 50 overlap, as triangles
// sharing just an edge or a corner must still be linked.
bool Overlap(const Box& a, const Box& b) { return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1; }

bool Holds(const scene::WalkTriangle& t, Point16 p) { return PointInTriangle(p.x, p.y, t); }

// The shared corners and edge crossings of t and u, pulled toward their
// centroid and thinned, in the order they were found.
int Candidates(const scene::WalkTriangle& t, const scene::WalkTriangle& u, std::array<Point16, kMaxCandidates>& out) {
  // Written without a bounds check: at most 3 corners of u in t, 3 corners of t in u and 3 x 3
  // edge crossings make 15, which is kMaxCandidates.
  std::array<Point16, kMaxCandidates> raw;
  int n = 0;
  for (const Point16& v : u.corners)
    if (Holds(t, v)) raw[static_cast<size_t>(n++)] = v;
  for (size_t k = 0; k < 3; ++k) {
    const Point16 a = t.corners[k], b = t.corners[(k + 1) % 3];
    if (Holds(u, a)) raw[static_cast<size_t>(n++)] = a;
    for (size_t m = 0; m < 3; ++m)
      if (const auto c = Crossing(a, b, u.corners[m], u.corners[(m + 1) % 3])) raw[static_cast<size_t>(n++)] = *c;
  }
  if (n == 0) return 0;
  int sx = 0, sy = 0;
  for (int i = 0; i < n; ++i) {
    sx += raw[static_cast<size_t>(i)].x;
    sy += raw[static_cast<size_t>(i)].y;
  }
  int kept = 0;
  for (int i = 0; i < n; ++i) {
    const Point16 c = raw[static_cast<size_t>(i)];
    // Each point moves n / (n + 20) of the way to the centroid. With x = 100 and 200, n is 2 and
    // sx is 300: 2300 / 22 gives 104 and 4300 / 22 gives 195. The division truncates.
    const Point16 pulled{static_cast<int16_t>((sx + kCentroidPull * c.x) / (n + kCentroidPull)),
                         static_cast<int16_t>((sy + kCentroidPull * c.y) / (n + kCentroidPull))};
    bool near = false;
    // Only points already kept are compared, so of a close group the one found first stays. The
    // first point is kept whatever follows, so triangles that touch never end with zero
    // candidates.
    for (int j = 0; j < kept && !near; ++j) near = Distance(out[static_cast<size_t>(j)], pulled) < kThinning;
    if (!near) out[static_cast<size_t>(kept++)] = pulled;
  }
  return kept;
}

// Serves one Run followed by Report. It holds references to the map, the links and the limits, so
// these must outlive it. The triangle span is capped because visited_ and target_in_ are indexed
// by triangle number.
class Search {
 public:
  Search(const WalkMap& map, const TriangleLinks& links, const SearchLimits& limits, Path* out)
      : map_(map),
        tri_(map.triangles.first(std::min<size_t>(map.triangles.size(), kMaxWalkTriangles))),
        links_(links),
        grid_(links.grid),
        limits_(limits),
        out_(out),
        start_(limits.clock ? limits.clock() : 0) {}

  // The two passes share best_, so the backward one starts with the forward length as its bound.
  // They share the visit count and the cut as well: after a cut forward pass, the backward Visit
  // returns at once.
  void Run(Point16 from, Point16 to) {
    out_->count = 0;
    if (!InArea(to)) return;
    Aim(to);
    Visit(from);
    if (!InArea(from)) return;
    Aim(from);
    const int32_t before = best_;
    Visit(to);
    // The backward pass stored its points from the target to the start, so they are turned round
    // to run from `from` to `to`.
    if (best_ < before) {
      std::reverse(out_->points.begin(), out_->points.begin() + out_->count);
      report_.reversed = true;
    }
  }

  SearchReport Report() {
    report_.paths_found = paths_found_;
    report_.length = best_;
    return report_;
  }

 private:
  bool InArea(Point16 p) const { return PointInWalkArea(map_, p.x, p.y) != 0; }

  // Which triangles hold the target is asked at every step that reaches a
  // triangle; it does not change while the search runs one way.
  void Aim(Point16 target) {
    target_ = target;
    // Clears what the other pass aimed at. Asking only the target's cell is enough, since a
    // triangle's box covers all points that Holds admits.
    target_in_.fill(false);
    for (const uint8_t t : grid_.Near(target)) target_in_[t] = Holds(tri_[t], target);
  }

  // A search that cannot finish is cut whether or not it has a path yet.
  bool Cut() {
    // The first cut sticks, so the whole recursion unwinds without asking the clock again and the
    // reported reason stays the first one.
    if (report_.cut != SearchCut::None) return true;
    // With the default limits, a first path at visit 300 lets the search run on to visit 20300.
    // The count goes on from the first path even when shorter ones follow.
    if (report_.visits >= limits_.visit_budget ||
        (paths_found_ > 0 && report_.visits - report_.first_path_visits >= limits_.visits_after_path))
      report_.cut = SearchCut::Budget;
    else if (limits_.clock && limits_.clock() - start_ >= limits_.deadline_ticks) report_.cut = SearchCut::Deadline;
    return report_.cut != SearchCut::None;
  }

  // Expects the target at stack_[depth_], put there by Expand. For a direct path depth_ is 1, so
  // two points are copied: the start and the target.
  void Record(int32_t length) {
    if (paths_found_ == 0) report_.first_path_visits = report_.visits;
    std::copy_n(stack_.begin(), depth_ + 1, out_->points.begin());
    out_->count = depth_ + 1;
    best_ = length;
    ++paths_found_;
  }

  void Visit(Point16 p) {
    if (Cut()) return;
    // Counted before the depth test, so refused visits use up the budget too.
    ++report_.visits;
    if (depth_ >= kMaxSearchDepth) {
      ++report_.depth_limit_hits;
      return;
    }
    stack_[static_cast<size_t>(depth_)] = p;
    length_[static_cast<size_t>(depth_)] =
        depth_ > 0 ? length_[static_cast<size_t>(depth_ - 1)] + Distance(stack_[static_cast<size_t>(depth_ - 1)], p) : 0;
    const int32_t so_far = length_[static_cast<size_t>(depth_)];
    ++depth_;
    // The straight distance is the least the rest can cost. With best_ 500 and 300 walked, a point
    // 200 from the target is dropped, since 500 is not less than 500.
    if (so_far + Distance(p, target_) < best_) Expand(p, so_far);
    --depth_;
  }

  // visited_ marks the triangles entered on the current path only. Each mark is taken back on the
  // way out, so another branch may pass through the same triangle, while one path cannot circle
  // back into it.
  void Expand(Point16 p, int32_t so_far) {
    for (const uint8_t t : grid_.Near(p)) {
      if (report_.cut != SearchCut::None) break;
      const scene::WalkTriangle& tt = tri_[t];
      if (visited_[t] || !Holds(tt, p)) continue;
      visited_[t] = true;
      // From inside the target's triangle the straight line ends the path, so no other triangle is
      // tried from p. The mark must be cleared here because the break skips the clearing below.
      if (target_in_[t]) {
        stack_[static_cast<size_t>(depth_)] = target_;
        Record(so_far + Distance(p, target_));
        visited_[t] = false;
        break;
      }
      for (size_t e = 0; e < 3; ++e) {
        const auto q = Crossing(p, target_, tt.corners[e], tt.corners[(e + 1) % 3]);
        if (!q) continue;
        // Goes on only when a triangle not yet on the path holds the crossing; otherwise Expand
        // would find nothing to enter there.
        for (const uint8_t u : grid_.Near(*q))
          if (!visited_[u] && Holds(tri_[u], *q)) Visit(*q);
      }
      for (int l = links_.first[t]; l < links_.first[static_cast<size_t>(t) + 1]; ++l) {
        // The link only supplies the points. At each of them Expand asks the grid again which
        // triangles hold it, so the path is not bound to enter link.to.
        const TriangleLink& link = links_.links[static_cast<size_t>(l)];
        if (visited_[link.to]) continue;
        VisitNearestFirst(p, link);
      }
      visited_[t] = false;
    }
  }

  void VisitNearestFirst(Point16 p, const TriangleLink& link) {
    struct Ranked {
      int distance;
      Point16 point;
    };
    // Sorted in a local copy: the distances depend on p, and the link's own points are shared by
    // all levels of the recursion.
    std::array<Ranked, kMaxCandidates> order;
    for (int i = 0; i < link.count; ++i)
      order[static_cast<size_t>(i)] = {Distance(p, link.points[static_cast<size_t>(i)]), link.points[static_cast<size_t>(i)]};
    // Nearest first, equal distances in their order: an insertion sort of
    // at most 15 points, which (unlike stable_sort) asks for no buffer.
    for (int i = 1; i < link.count; ++i) {
      const Ranked r = order[static_cast<size_t>(i)];
      int j = i;
      for (; j > 0 && order[static_cast<size_t>(j - 1)].distance > r.distance; --j)
        order[static_cast<size_t>(j)] = order[static_cast<size_t>(j - 1)];
      order[static_cast<size_t>(j)] = r;
    }
    // A near point tends to give a short path early, and its length then prunes the later points.
    for (int i = 0; i < link.count; ++i) Visit(order[static_cast<size_t>(i)].point);
  }

  const WalkMap& map_;
  std::span<const scene::WalkTriangle> tri_;
  const TriangleLinks& links_;
  const TriangleGrid& grid_;
  const SearchLimits& limits_;
  Path* out_;
  uint32_t start_;
  Point16 target_{};
  int32_t best_ = kNoPathLength;
  int paths_found_ = 0;
  // The number of points on stack_, and so the index of the next free one. It reaches 100 at most,
  // which leaves the last element for the target.
  int depth_ = 0;
  std::array<Point16, kRawPathPoints> stack_{};
  // length_[i] is the walked length from the pass's first point to stack_[i].
  std::array<int32_t, kRawPathPoints> length_{};
  std::array<bool, kMaxWalkTriangles> visited_{};
  std::array<bool, kMaxWalkTriangles> target_in_{};
  SearchReport report_;
};

}  // namespace

bool Path::Insert(int at, std::span<const Point16> add) {
  const int n = static_cast<int>(add.size());
  // A refused insert leaves the path as it was.
  if (at < 0 || at > count || count + n > kMaxPathPoints) return false;
  // Copied from the back because the ranges overlap. With 4 points, inserting 2 at index 1 moves
  // points 1..3 to 3..5. `add` must not view this path's own points, which the shift may
  // overwrite.
  std::copy_backward(points.begin() + at, points.begin() + count, points.begin() + count + n);
  std::copy(add.begin(), add.end(), points.begin() + at);
  count += n;
  return true;
}

void Path::Remove(int first, int last) {
  // The range is clamped to the path, and an empty one removes nothing. From 6 points, removing
  // 2..3 moves 4..5 down to 2..3 and leaves 4.
  first = std::max(first, 0);
  last = std::min(last, count - 1);
  if (first > last) return;
  std::copy(points.begin() + last + 1, points.begin() + count, points.begin() + first);
  count -= last - first + 1;
}

namespace {

// The smallest shift that makes `span` pixels fit in kGridCells cells.
int CellShift(int span) {
  // A span of 639 gives 19 at shift 5, still too many, and 9 at shift 6: cells of 64 pixels in 10
  // columns.
  int shift = 0;
  while ((span >> shift) >= kGridCells) ++shift;
  return shift;
}

TriangleGrid BuildGrid(const std::array<Box, kMaxWalkTriangles>& boxes, int n) {
  TriangleGrid g;
  // An empty map leaves `first` empty, which Near tests for.
  if (n == 0) return g;
  Box all = boxes[0];
  for (int t = 1; t < n; ++t) {
    const Box& b = boxes[static_cast<size_t>(t)];
    all = {std::min(all.x0, b.x0), std::min(all.y0, b.y0), std::max(all.x1, b.x1), std::max(all.y1, b.y1)};
  }
  g.x0 = all.x0;
  g.y0 = all.y0;
  g.shift_x = CellShift(all.x1 - all.x0);
  g.shift_y = CellShift(all.y1 - all.y0);
  g.cols = ((all.x1 - all.x0) >> g.shift_x) + 1;
  g.rows = ((all.y1 - all.y0) >> g.shift_y) + 1;
  // One entry more than there are cells, so that the last cell has an end too.
  g.first.assign(static_cast<size_t>(g.cols * g.rows + 1), 0);
  for (int r = 0; r < g.rows; ++r)
    for (int c = 0; c < g.cols; ++c) {
      const int cell = r * g.cols + c;
      g.first[static_cast<size_t>(cell)] = static_cast<uint16_t>(g.triangles.size());
      // Scanning by index for each cell is what makes its list ascending.
      for (int t = 0; t < n; ++t) {
        const Box& b = boxes[static_cast<size_t>(t)];
        // The same subtraction and shift as in Near, so a point inside a box falls into a cell
        // that lists its triangle.
        if (((b.x0 - g.x0) >> g.shift_x) <= c && c <= ((b.x1 - g.x0) >> g.shift_x) &&
            ((b.y0 - g.y0) >> g.shift_y) <= r && r <= ((b.y1 - g.y0) >> g.shift_y))
          g.triangles.push_back(static_cast<uint8_t>(t));
      }
    }
  g.first.back() = static_cast<uint16_t>(g.triangles.size());
  return g;
}

}  // namespace

std::span<const uint8_t> TriangleGrid::Near(Point16 p) const {
  // Tested before the shift, since a negative difference would give a negative cell.
  if (p.x < x0 || p.y < y0 || first.empty()) return {};
  const int c = (p.x - x0) >> shift_x, r = (p.y - y0) >> shift_y;
  if (c >= cols || r >= rows) return {};
  const size_t cell = static_cast<size_t>(r * cols + c);
  return {triangles.data() + first[cell], static_cast<size_t>(first[cell + 1] - first[cell])};
}

TriangleLinks BuildTriangleLinks(std::span<const scene::WalkTriangle> triangles) {
  TriangleLinks out;
  const int n = static_cast<int>(std::min<size_t>(triangles.size(), kMaxWalkTriangles));
  std::array<Box, kMaxWalkTriangles> boxes;
  for (int t = 0; t < n; ++t) boxes[static_cast<size_t>(t)] = BoxOf(triangles[static_cast<size_t>(t)]);
  for (int t = 0; t < n; ++t) {
    out.first[static_cast<size_t>(t)] = static_cast<uint16_t>(out.links.size());
    // Both directions of a pair are worked out and stored, so the links of t are found in one run
    // of the list.
    for (int u = 0; u < n; ++u) {
      if (u == t || !Overlap(boxes[static_cast<size_t>(t)], boxes[static_cast<size_t>(u)])) continue;
      TriangleLink link;
      link.to = static_cast<uint8_t>(u);
      link.count = static_cast<uint8_t>(Candidates(triangles[static_cast<size_t>(t)], triangles[static_cast<size_t>(u)], link.points));
      if (link.count > 0) out.links.push_back(link);
    }
  }
  // Closes the last triangle's group and gives the unused numbers empty groups.
  for (int t = n; t <= kMaxWalkTriangles; ++t) out.first[static_cast<size_t>(t)] = static_cast<uint16_t>(out.links.size());
  out.grid = BuildGrid(boxes, n);
  return out;
}

const TriangleLinks& SceneTriangleLinks(std::span<const scene::WalkTriangle> triangles) {
  WalkState& w = World().walk;
  // Sizes are compared first so that memcmp stays inside both arrays. The copy in links_of detects
  // triangles changed in place; the returned reference shows new contents after a rebuild.
  const bool same = w.links_built && w.links_of.size() == triangles.size() &&
                    std::memcmp(w.links_of.data(), triangles.data(), triangles.size_bytes()) == 0;
  if (!same) {
    w.links = BuildTriangleLinks(triangles);
    w.links_of.assign(triangles.begin(), triangles.end());
    w.links_built = true;
  }
  return w.links;
}

// Relaxed order is enough: the counter is read by itself and publishes no other data.
uint32_t WorldPathClock() { return World().counters.path_clock.load(std::memory_order_relaxed); }

void TickPathClock() { World().counters.path_clock.fetch_add(1, std::memory_order_relaxed); }

const char* SearchCutName(SearchCut cut) {
  switch (cut) {
    case SearchCut::None: return "none";
    case SearchCut::Deadline: return "deadline";
    case SearchCut::Budget: return "budget";
  }
  return "?";
}

bool FindPath(const WalkMap& map, Point16 from, Point16 to, Path* out, SearchReport* report,
              const SearchLimits& limits) {
  // Declared outside the condition because Search keeps a reference to it until the report is
  // taken.
  TriangleLinks local;
  if (!map.links) local = BuildTriangleLinks(map.triangles);
  Search search(map, map.links ? *map.links : local, limits, out);
  search.Run(from, to);
  const SearchReport r = search.Report();
  if (report) *report = r;
  return out->count > 0;
}

}  // namespace vv::world
