// The interim behaviours behind the loop's seams, for the table's defaults
// (loop_seams.cpp). A module that fills a slot deletes its interim here.
#pragma once

#include <string>
#include <string_view>

#include "game/loop_seams.h"

namespace vv::game::interim {

// Shadows (interim_interface.cpp).
void StampElementShadow(int element, int dx, int dy, int darkness);

}  // namespace vv::game::interim
