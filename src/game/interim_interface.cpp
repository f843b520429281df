// Interim shadows: nothing is drawn; each call is counted so tests see the
// loop reach it.
#include "game/loop_seams_interim.h"

namespace vv::game::interim {

void StampElementShadow(int, int, int, int) { ++InterimCalls().shadowStamps; }

}  // namespace vv::game::interim
