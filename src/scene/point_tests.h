// Whether a point lies in a walk triangle, the walk area, an area of the
// ACE file or an element's footprint: the point tests that clicks, the
// cursor, the scripts and walking share. Coordinates are scene coordinates.
#pragma once

#include "scene/areas.h"
#include "scene/scene_description.h"

namespace vv::scene {

// The walk area's triangle test: the x range from the first to the third
// vertex, the y range of the triangle, then the sides of the three edges as
// the triangle's middle vertex lies. Points on some edges count as outside.
bool PointInWalkTriangle(int x, int y, const WalkTriangle& t);
// 1 + the index of the first triangle at or after `first` that holds the
// point, 0 when none does.
int PointInWalkArea(const SceneDescription& scene, int x, int y, int first = 0);

// A triangle of an area, whichever way its corners run; its edges count
// as inside.
bool PointInAreaTriangle(int x, int y, const std::array<Point16, 3>& t);
bool PointInArea(const Area& area, int x, int y);

// The footprint of element `e` (its corners are relative to the element's
// position); false for an invalid footprint.
bool PointInFootprint(const SceneDescription& scene, int e, int x, int y);
// The first element whose valid footprint holds the point, or -1.
int FootprintAt(const SceneDescription& scene, int x, int y);

}  // namespace vv::scene
