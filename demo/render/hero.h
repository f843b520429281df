// The hero as one small 3-D figure: every walk, turn, rotation, standing and
// gesture frame, and his shadows, come from this model at some facing angle
// and walk phase, so all frame families match.
#pragma once

#include <cstdint>

#include "canvas.h"

namespace demo {

// Facing in degrees: 0 towards the viewer, 90 to the screen's left, 180 away.
struct HeroPose {
  float facing = 0;
  float phase = 0;       // walk cycle 0..1
  float stride = 1;      // 0 standing still, 1 full stride
  float reach = 0;       // 0..1: the right arm reaches forward and down (gestures)
  float raise = 0;       // 0..1: the right arm lifts forward to shoulder height (shooting, hitting)
  int outfit = 0;        // 0 travelling clothes, 1 uniform, 2 the innkeeper, 3 the maid
};

struct HeroFrame {
  Canvas image{1, 1};
  int16_t x = 0, mirrored_x = 0, y = 0;  // foot point, as in a hotspot record
};

// The figure with its foot at (foot_x, foot_y) on a w x h canvas.
HeroFrame RenderHero(const HeroPose& pose, int w = 100, int h = 276, int foot_x = 50, int foot_y = 268);
// Flattened dark silhouette of the feet area (used as a shadow mask).
Canvas RenderHeroShadow(const HeroPose& pose);
// The face panel portrait (132 x 132) and its eye and mouth frames.
Canvas RenderHeroFace(int outfit);
Canvas RenderHeroEyes(int outfit, int frame);   // frame 0 open, 1 half, 2 closed
Canvas RenderHeroMouth(int outfit, int frame);  // 0 closed .. 4 wide open

}  // namespace demo
