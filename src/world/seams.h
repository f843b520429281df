// Calls between the actors and the parts of the world they share: character
// shadows (shadows.cpp). Each call site is one function here; a part that is
// not built yet only records that it was asked (SeamLog), so tests can see
// the calls.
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
  // An insertion line shows both shadow points: the first shadow's round
  // mask is drawn at full factor (the second's always is).
  bool both_shadows = false;
};

struct SeamLog {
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
// An insertion line without that shadow point: the hero's shadow `which`
// (0 first, 1 second) is hidden.
void HideHeroShadow(int which);
// After the insertion steps, with a shadow element set: the shadows of
// characters that neither walk nor play an insertion are drawn again at
// their last points, over the element's new picture.
void RedrawShadowsOnElement();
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
