// What the saves ask of the hero's animation, until the hero's own module
// answers it.
#pragma once

namespace vv::game {

// True when the hero's last animation has finished, so that a save of the
// current state catches him at rest. Interim answer: always true.
bool HeroLastAnimationFinished();

}  // namespace vv::game
