// Calls from the actors into parts of the world that come later: character
// shadows and their offsets. Each call site is one function here; until the
// subsystem behind it exists, the function only records that it was asked
// (SeamLog), so tests can see the calls.
#pragma once

#include <cstdint>

namespace vv::world {

// One request to draw a hero shadow, with the arguments the shadow drawing
// takes.
struct HeroShadowCall {
  int view = 0;
  int sign = 1;
  int x = 0, y = 0;   // foot point
  int which = 0;      // 0 first shadow, 1 second
  int frame = -1;     // -1: the current walk frame
  int turn_slot = -1; // 13..20 for a turn on the spot
  int turn_frame = 0;
  bool standing = false;  // drawn by the standing pose
};

struct SeamLog {
  int hero_shadows = 0;
  HeroShadowCall last_hero_shadow;
  int person_shadows = 0;
  int last_person_shadow = -1;
  int shadows_hidden = 0;
  int shadows_clipped = 0;
  int shadow_path_steps = 0;
  int shadow_offsets = 0;
  int scroll_margin_tests = 0;
};

struct SoundLog {
  int played = 0;  // sound requests made (channel 0 counts once)
  int last_channel = -1;
  int last_sound = -1;
  int last_volume = 0;
  int footsteps = 0;  // steps that asked for a step sound (hero and persons)
  float last_footstep_scale = 0.0f;
  int last_footstep_sound = -1;  // -1: the step had no sound
  int last_footstep_left = 0, last_footstep_right = 0;
};

// Character shadows.
void DrawHeroShadow(const HeroShadowCall& call);
void DrawPersonShadow(int person, int x, int y);
// HIDE: the character's shadow object too, unless the shadow is detached.
void HideCharacterShadow(int person);
// CHWINDOW: the character's shadows are clipped like its draw object.
void ClipCharacterShadows(int person, int x0, int y0, int x1, int y1);
// After a film stream frame: the shadow path of that anima moves on.
void ShadowPathStep(int anima, int frame_x, int frame_y);

// SHIFTSHADOWP: where person p's shadow sits from its feet (at scale 1);
// stepping aside measures from there.
void PersonShadowOffset(int person, float* dx, float* dy);

}  // namespace vv::world
