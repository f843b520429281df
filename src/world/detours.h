// Planning a found path for walking: nearly straight points go, a start or
// end inside a footprint moves out of it, every footprint the path crosses
// gets a detour round its corners on the cheaper side, and points that a
// free line of sight makes unnecessary are dropped.
#pragma once

#include "world/path_search.h"

namespace vv::world {

// A middle point closer than this to the line through its neighbours goes.
inline constexpr int kStraightening = 6;
// An obstacle edge counts as crossed only this near the segment's start.
inline constexpr int kEntryReach = 2000;
// A detour point outside the walk area costs this much.
inline constexpr int kOffAreaCost = 2000;
// Detour points stand this far (x scale / 3) outside a footprint.
inline constexpr double kDetourDistance = 50.0;
// An exit point stands this far outside the footprint's nearest edge.
inline constexpr int kExitStep = 5;
inline constexpr int kMaxDetourPoints = 8;

// Mode 0: a walk to a point, whose end may lie inside a footprint (the hero
// walks to its edge, then in). Mode 1: stepping aside, which does not walk
// into a footprint at all (the path is emptied).
inline constexpr int kWalkToPoint = 0;
inline constexpr int kWalkAside = 1;

struct DetourReport {
  int straightened = 0;  // nearly straight points removed
  int detours = 0;
  int left_out = 0;      // detours that did not fit the path
  int smoothed = 0;      // points a free line of sight removed
  bool start_moved = false;
  bool end_moved = false;
  bool emptied = false;  // mode 1 with the end inside a footprint
};

DetourReport PlanDetours(const WalkMap& map, Path& path, int mode);

// A point just outside obstacle `o`, beyond the edge nearest to p.
Point16 ExitPoint(const Obstacle& o, Point16 p);

}  // namespace vv::world
