// Plans walks over arbitrary walk geometry: any triangles (degenerate,
// unsorted, far out), any footprints, any points and both modes, through
// the path search, the detours and the nearest walkable point.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_input.h"
#include "world/detours.h"
#include "world/path_search.h"

namespace {

using vv::fuzz::Input;
namespace scene = vv::scene;
namespace world = vv::world;

uint32_t StillClock() { return 0; }

world::Point16 Point(Input& in) { return {in.I16(), in.I16()}; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  std::vector<scene::WalkTriangle> tris(static_cast<size_t>(in.Below(world::kMaxWalkTriangles + 1)));
  for (scene::WalkTriangle& t : tris) {
    for (world::Point16& c : t.corners) c = Point(in);
    t.lowestY = in.I16();
    t.highestY = in.I16();
  }
  world::WalkMap map;
  map.triangles = tris;
  map.horizon_y = in.I16();
  map.base_y = in.I16();
  map.base_scale = in.Real();
  map.obstacle_count = in.Below(11);
  for (int o = 0; o < map.obstacle_count; ++o) {
    world::Obstacle& ob = map.obstacles[static_cast<size_t>(o)];
    ob.element = o;
    for (world::Point16& c : ob.corners) c = Point(in);
    ob.centre = Point(in);
  }
  world::SearchLimits limits;
  limits.clock = &StillClock;
  limits.visit_budget = 2000;
  const world::Point16 from = Point(in), to = Point(in);
  world::Path path;
  world::SearchReport report;
  if (world::FindPath(map, from, to, &path, &report, limits)) world::PlanDetours(map, path, in.Below(2));
  world::NearestWalkablePoint(map, from.x, from.y);

  // A path of any points straight to the planning.
  world::Path any;
  any.count = in.Below(world::kRawPathPoints + 1);
  for (int i = 0; i < any.count; ++i) any.points[static_cast<size_t>(i)] = Point(in);
  world::PlanDetours(map, any, in.Below(2));
  return 0;
}
