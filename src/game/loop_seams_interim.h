// The interim behaviours behind the loop's seams, for the table's defaults
// (loop_seams.cpp). A module that fills a slot deletes its interim here.
#pragma once

#include <string>
#include <string_view>

#include "game/loop_seams.h"

namespace vv::game::interim {

// The hero's insertions and default reply (interim_actors.cpp).
bool HeroLastAnimationFinished();
void PlayHeroAnimation(const char* name);
void GiveDefaultReply(int clicked_x);

}  // namespace vv::game::interim
