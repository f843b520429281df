// The walk-debug overlay: what walking sees, drawn over the presented
// picture only (the work surface and the sprite layer never see it): the
// walk triangles with their indices, the footprints with their centres, the
// areas with their names, the light radii at the hero's scale, the horizon
// and base lines, the hero's raw and planned path with his waypoint, the
// persons' targets, and a status line.
#pragma once

#include "gfx/display.h"

namespace vv::world {

// Draws the overlay of the loaded scene over `picture`.
void DrawWalkOverlay(const gfx::PresentedPicture& picture);

// F9: on at the next present, or off (the next present shows the picture
// as it is).
void ToggleWalkOverlay();
bool WalkOverlayShown();

}  // namespace vv::world
