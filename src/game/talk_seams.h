// The loop's talking slots and the tick counters of spoken lines, filled
// from src/world's talking.
#pragma once

#include "game/loop_seams.h"

namespace vv::game::talk {

void FillTalkSlots(LoopSeams& s);
// The game tick's talk clock and message countdown, and the view's scroll
// for the boxes and panels.
void InstallTalkHooks();

}  // namespace vv::game::talk
