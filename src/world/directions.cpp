// Angles, views, person directions and the perspective scale.
#include "world/directions.h"

#include <cmath>
#include <limits>

namespace vv::world {
namespace {

constexpr double kPi = 3.141592;  // the game's own value, which decides the bounds
constexpr double kVertical = 0.3;

// Fallbacks per direction; a negative entry is that direction mirrored.
// 8 marks the end of a list (direction 0 has no "-0").
constexpr int kFallbacks[8][6] = {
    {1, 7, 8},           {-7, 0, 2, -6, 8},   {-6, 1, 3, -5, -7, 8}, {-5, 2, 4, -6, 8},
    {3, 5, 8},           {-3, 4, 6, -2, 8},   {-2, 5, 7, -1, -3, 8}, {-1, 0, 6, -2, 8}};

}  // namespace

int TruncInt(double v) {
  // NaN fails both comparisons below and would reach the cast, which is undefined for values an
  // int cannot hold.
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

std::optional<int> AngleOf(double dx, double dy) {
  if (dx == 0.0 && dy == 0.0) return std::nullopt;
  if (std::isnan(dx) || std::isnan(dy)) return std::nullopt;
  // With dx zero the division gives an infinity and the arctangent a quarter turn, so straight
  // down is 90. atan covers only the right half-plane; adding kPi below reaches the left. (10, 3)
  // gives 45, while (-10, 3) gives 134, because kPi is slightly below pi and the result is
  // truncated.
  double a = std::atan((dy / kVertical) / dx);
  if (dx < 0.0) a += kPi;
  int deg = TruncInt(a * 180.0 / kPi);
  if (deg > 360) deg -= 360;
  // Up and to the right comes out negative: -45 becomes 315.
  if (deg < 0) deg += 360;
  return deg;
}

Facing ViewFromAngle(int a) {
  // A bound shared by two rows belongs to the earlier one.
  if (a >= 22 && a <= 67) return {3, -1};
  // Both ends are open, so 67 stays with the row above and 112 goes to the row below;
  // DirectionOfAngle gives 112 to direction 0 instead.
  if (a > 67 && a < 112) return {0, 1};
  if (a >= 112 && a <= 157) return {3, 1};
  if (a > 157 && a <= 202) return {1, 1};
  if (a > 202 && a <= 248) return {4, -1};
  if (a > 248 && a <= 292) return {2, 1};
  if (a > 292 && a <= 338) return {4, 1};
  // What is left wraps through zero: 339 to 360 and 0 to 21.
  return {1, -1};
}

Facing FacingFromCode(int code) {
  switch (code) {
    case -3: return {3, -1};
    case 0: return {0, 1};
    case 3: return {3, 1};
    case 1: return {1, 1};
    case -4: return {4, -1};
    case 2: return {2, 1};
    case 4: return {4, 1};
    default: return {1, -1};
  }
}

Facing ChooseHeroFacing(const HeroState& hero, int angle) {
  return hero.fixed_direction ? FacingFromCode(hero.fixed_facing) : ViewFromAngle(angle);
}

void FaceTowards(HeroState& hero, int x, int y, bool at_feet) {
  const double dx = x - static_cast<double>(hero.x);
  // At y 400 and scale 0.5 a look from the head starts at y 325.
  const double from_y = at_feet ? hero.y : hero.y - 150.0 * hero.scale;
  const std::optional<int> angle = AngleOf(dx, y - from_y);
  // Leaves before previous_sign is touched, so the whole facing stays as it was.
  if (!angle) return;
  hero.previous_sign = hero.sign;
  hero.sign = 1;
  const Facing f = ChooseHeroFacing(hero, *angle);
  hero.view = f.view;
  hero.sign = f.sign;
}

// Directions count clockwise on the screen from 0, straight down: 180 gives 2, 270 gives 4 and 0
// gives 6.
int16_t DirectionOfAngle(int a) {
  // Tested in this order, both ends included: the first range that holds wins.
  if (a >= 22 && a <= 67) return 7;
  if (a >= 67 && a <= 112) return 0;
  if (a >= 112 && a <= 157) return 1;
  if (a >= 157 && a <= 202) return 2;
  if (a >= 202 && a <= 248) return 3;
  if (a >= 248 && a <= 292) return 4;
  if (a >= 292 && a <= 338) return 5;
  return 6;
}

bool PersonHasDirection(const scene::Person& pictures, int direction) {
  if (direction < 0 || direction >= scene::kPersonDirections || pictures.framesPerDirection <= 0) return false;
  // The first frame stands for the whole direction; later frames are not looked at.
  return !pictures.frames[direction][0].image.empty();
}

void PersonDirectionFromAngle(Person& person, const scene::Person& pictures, int angle) {
  PersonDirectionWithFallbacks(person, pictures, DirectionOfAngle(angle));
}

void PersonDirectionWithFallbacks(Person& person, const scene::Person& pictures, int direction) {
  person.previous_sign = person.sign;
  person.sign = 1;
  // Wraps into 0..7, so 8 becomes 0 and -1 becomes 7, and keeps the kFallbacks index in range.
  const int16_t d = static_cast<int16_t>(direction & 7);
  person.direction = d;
  if (PersonHasDirection(pictures, d)) return;
  // For a missing direction 1 the first try is 7, which, if it has pictures, is used with sign -1.
  // If no entry has pictures, the direction asked for stays, with sign 1.
  for (int entry : kFallbacks[d]) {
    if (entry == 8) break;
    const int candidate = entry < 0 ? -entry : entry;
    if (!PersonHasDirection(pictures, candidate)) continue;
    person.direction = static_cast<int16_t>(candidate);
    if (entry < 0) person.sign = -1;
    return;
  }
}

float PerspectiveScale(float y, int horizon_y, int base_y, float base_scale, float lo) {
  if (base_y == horizon_y) return 1.0f;
  // With horizon 100, base 400 and base scale 1, y 250 gives 0.5; y 50, above the horizon, gives a
  // negative value that the lower limit replaces.
  const double s = (static_cast<double>(y) - horizon_y) * base_scale / (base_y - horizon_y);
  if (!(s >= lo)) return lo;  // NaN too
  if (s > 1.0) return 1.0f;
  return static_cast<float>(s);
}

void RecomputeHeroScale(HeroState& hero) {
  // full_size wins over no_perspective; with only the latter set the scale keeps its last value.
  if (hero.full_size) {
    hero.scale = 1.0f;
  } else if (!hero.no_perspective) {
    hero.scale = PerspectiveScale(hero.y, hero.horizon_y, hero.base_y, hero.base_scale, 0.1f);
  }
}

void RecomputePersonScale(Person& person, float lo) {
  if (person.full_size) {
    person.scale = 1.0f;
  } else if (!person.no_perspective) {
    person.scale = PerspectiveScale(person.y, person.horizon_y, person.base_y, person.base_scale, lo);
  }
}

}  // namespace vv::world
