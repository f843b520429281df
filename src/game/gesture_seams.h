// The loop's slots for the hero's insertions and default reply, filled from
// src/world's insertions and gestures.
#pragma once

#include "game/loop_seams.h"

namespace vv::game::actors {

void FillGestureSlots(LoopSeams& s);

}  // namespace vv::game::actors
