// Interim bodies of the seams: they record the request and draw nothing
// until the shadow code takes them over.
#include "world/seams.h"

#include "world/world_state.h"

namespace vv::world {

void DrawHeroShadow(const HeroShadowCall& call) {
  SeamLog& log = World().seams;
  ++log.hero_shadows;
  log.last_hero_shadow = call;
}

void DrawPersonShadow(int person, int /*x*/, int /*y*/) {
  SeamLog& log = World().seams;
  ++log.person_shadows;
  log.last_person_shadow = person;
}

void HideCharacterShadow(int /*person*/) { ++World().seams.shadows_hidden; }

void ClipCharacterShadows(int /*person*/, int /*x0*/, int /*y0*/, int /*x1*/, int /*y1*/) {
  ++World().seams.shadows_clipped;
}

void ShadowPathStep(int /*anima*/, int /*frame_x*/, int /*frame_y*/) { ++World().seams.shadow_path_steps; }

void PersonShadowOffset(int /*person*/, float* dx, float* dy) {
  ++World().seams.shadow_offsets;
  *dx = 0.0f;
  *dy = 0.0f;
}

}  // namespace vv::world
