// Interim body of the insertion seam: no insertion plays until the
// insertion code takes it over. The shadow seams live in shadows.cpp.
#include "world/seams.h"

namespace vv::world {

bool HeroInsertionPlays() { return false; }

}  // namespace vv::world
