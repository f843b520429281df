// Interim answers about the hero's animation.
#include "game/hero_animation_seam.h"

namespace vv::game {

bool HeroLastAnimationFinished() { return true; }

}  // namespace vv::game
