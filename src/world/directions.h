// Directions: the angle of a movement or look, the hero's view and mirror
// sign from it (or from a fixed facing code), facing a point, a person's
// eight directions with their mirrored fallbacks; the perspective scale;
// and float-to-integer truncation that cannot overflow.
#pragma once

#include <cstdint>
#include <optional>

#include "world/characters.h"

namespace vv::world {

struct Facing {
  int16_t view = 0;
  int16_t sign = 1;
  bool operator==(const Facing&) const = default;
};

// trunc toward zero, saturated to the int range; NaN gives 0.
int TruncInt(double v);

// The angle in whole degrees (0..360) of the vector (dx, dy), y growing
// downward and vertical movement stretched by 1 / 0.3. A zero vector has no
// angle.
std::optional<int> AngleOf(double dx, double dy);
Facing ViewFromAngle(int angle);
// A facing code (view x sign) as the fixed-direction mode reads it.
Facing FacingFromCode(int code);
// The hero's direction choice: the fixed facing while one is set, else the
// angle's view.
Facing ChooseHeroFacing(const HeroState& hero, int angle);
// Turns the hero toward (x, y) without moving him: from his head (150 x
// scale above the feet) unless `at_feet`. A zero vector keeps his facing.
void FaceTowards(HeroState& hero, int x, int y, bool at_feet);

// The direction of a person for `angle`, with the fallbacks when the person
// has no pictures for it; sets direction, sign and previous sign.
int16_t DirectionOfAngle(int angle);
void PersonDirectionFromAngle(Person& person, const scene::Person& pictures, int angle);
// Direction `direction` (0..7), or its first fallback the person has
// pictures for (WALKTODIR's forced direction).
void PersonDirectionWithFallbacks(Person& person, const scene::Person& pictures, int direction);
bool PersonHasDirection(const scene::Person& pictures, int direction);

// (y - horizon) x base scale / (base y - horizon), clamped to lo..1.0; 1.0
// when base y equals the horizon.
float PerspectiveScale(float y, int horizon_y, int base_y, float base_scale, float lo);
// The hero's scale from his y: kept with no perspective, 1.0 at full size.
void RecomputeHeroScale(HeroState& hero);
void RecomputePersonScale(Person& person, float lo);

}  // namespace vv::world
