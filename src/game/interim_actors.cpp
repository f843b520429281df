// Interim hero insertions and default reply: an animation by name is only
// counted, and the hero's answer to an unusable item is counted, not said.
#include "game/loop_seams_interim.h"

namespace vv::game::interim {

bool HeroLastAnimationFinished() { return true; }

void PlayHeroAnimation(const char* name) {
  InterimCallRecord& r = InterimCalls();
  ++r.heroAnimations;
  r.lastHeroAnimation = name;
}

void GiveDefaultReply(int) { ++InterimCalls().defaultReplies; }

}  // namespace vv::game::interim
