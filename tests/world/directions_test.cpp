// Angles to views and person directions, facing a point, the fixed facing
// codes, and the perspective scale.
#include <gtest/gtest.h>

#include <cmath>

#include "world/directions.h"
#include "world_fixture.h"

namespace vv::world {
namespace {

// Movement is in pixels with y growing downwards, so 90 degrees is down. A facing pairs a view
// number with the sign that mirrors it.
struct AngleCase {
  const char* name;
  double dx, dy;
  int angle;
  Facing facing;
};

TEST(Directions, MovementVectorsGiveTheViewOfTheirSector) {
  // Sign -1 means right in views 1 and 3 but left in view 4, so a sign says nothing without its
  // view. The vertical weight turns (100, 40) into atan(133.3 / 100) = 53 degrees. The exact
  // up-right angle is 306.87, yet 307 is expected: that fits cutting -53.13 to -53 before adding
  // 360.
  const AngleCase cases[] = {
      {"right", 100, 0, 0, {1, -1}},
      {"down", 0, 50, 90, {0, 1}},
      {"left", -100, 0, 180, {1, 1}},
      {"up", 0, -50, 270, {2, 1}},
      // Vertical movement counts 1 / 0.3 times: a shallow slope is diagonal.
      {"shallow down-right", 100, 40, 53, {3, -1}},
      {"down-left", -100, 40, 126, {3, 1}},
      {"up-left", -100, -40, 233, {4, -1}},
      {"up-right", 100, -40, 307, {4, 1}},
      {"nearly flat right, upward", 100, -1, 359, {1, -1}},
  };
  for (const AngleCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<int> a = AngleOf(c.dx, c.dy);
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(*a, c.angle);
    EXPECT_EQ(ViewFromAngle(*a), c.facing);
  }
}

TEST(Directions, SectorBoundsGoToTheEarlierRow) {
  // Neighbouring pairs hold the last degree of one sector and the first of the next: 67 is still
  // down-right, 68 is down. The right sector wraps, from 339 over 360 and 0 to 21.
  const std::pair<int, Facing> cases[] = {
      {21, {1, -1}}, {22, {3, -1}}, {67, {3, -1}}, {68, {0, 1}},   {111, {0, 1}}, {112, {3, 1}},
      {157, {3, 1}}, {158, {1, 1}}, {202, {1, 1}}, {203, {4, -1}}, {248, {4, -1}}, {249, {2, 1}},
      {292, {2, 1}}, {293, {4, 1}}, {338, {4, 1}}, {339, {1, -1}}, {360, {1, -1}}, {0, {1, -1}},
  };
  for (const auto& [angle, facing] : cases) EXPECT_EQ(ViewFromAngle(angle), facing) << angle;
}

TEST(Directions, AZeroVectorHasNoAngleAndKeepsTheFacing) {
  EXPECT_FALSE(AngleOf(0, 0).has_value());
  HeroState h;
  h.x = 100, h.y = 300, h.view = 4, h.sign = -1, h.previous_sign = 1;
  // Looking from the feet makes the vector exactly zero; from the head a vertical distance would
  // remain and turn him.
  FaceTowards(h, 100, 300, true);
  EXPECT_EQ(h.view, 4);
  EXPECT_EQ(h.sign, -1);
  EXPECT_EQ(h.previous_sign, 1);
}

TEST(Directions, FacingLooksFromTheHeadUnlessAtTheFeet) {
  HeroState h;
  h.x = 100, h.y = 300, h.scale = 1.0f;
  // A point level with his feet, to his right: at the feet it is "right";
  // from his head 150 pixels up it lies far below, so he faces down-right.
  FaceTowards(h, 200, 300, true);
  EXPECT_EQ((Facing{h.view, h.sign}), (Facing{1, -1}));
  // From the head the vector is (100, 150): 150 / 0.3 = 500, about 78 degrees, inside the down
  // sector of 68 to 111.
  FaceTowards(h, 200, 300, false);
  EXPECT_EQ((Facing{h.view, h.sign}), (Facing{0, 1}));
  EXPECT_EQ(h.previous_sign, -1);
}

TEST(Directions, AFixedFacingReplacesEveryChoice) {
  // A code's magnitude is the view and its sign the mirroring, with 0 as down. Codes outside that
  // set, such as -2 and 7, fall back to right.
  const std::pair<int, Facing> codes[] = {{-3, {3, -1}}, {0, {0, 1}},  {3, {3, 1}},  {1, {1, 1}},
                                          {-4, {4, -1}}, {2, {2, 1}},  {4, {4, 1}},  {-1, {1, -1}},
                                          {-2, {1, -1}}, {7, {1, -1}}};
  HeroState h;
  h.fixed_direction = true;
  for (const auto& [code, facing] : codes) {
    h.fixed_facing = static_cast<int16_t>(code);
    EXPECT_EQ(ChooseHeroFacing(h, 90), facing) << code;
  }
}

scene::Person PicturesIn(std::initializer_list<int> directions) {
  scene::Person p;
  p.framesPerDirection = 1;
  for (int d : directions) p.frames[d][0].image = {1, 2, 3};
  return p;
}

TEST(Directions, PersonsFallBackToTheNearestDirectionTheyHave) {
  struct Case {
    const char* name;
    std::initializer_list<int> has;
    int angle;
    int direction, sign;
  };
  // Directions run from 0, down, by way of 2, left, and 4, up, to 7, down-right. Sign -1 shows the
  // opposite side's pictures mirrored. A shared range end can differ from the hero's table: 112 is
  // down here but down-left there.
  const Case cases[] = {
      {"has it", {0, 1, 2, 3, 4, 5, 6, 7}, 126, 1, 1},
      {"down-left from down-right mirrored", {7, 0}, 126, 7, -1},
      {"down-left from down when no down-right", {0}, 126, 0, 1},
      {"left from right mirrored", {6, 1}, 180, 6, -1},
      {"up from up-left", {3, 2}, 270, 3, 1},
      {"right from left mirrored", {2, 4}, 0, 2, -1},
      {"nothing fits: as chosen", {}, 270, 4, 1},
      // Both ends of every range belong to it; the first range tested wins.
      {"67 is down-right", {0, 1, 2, 3, 4, 5, 6, 7}, 67, 7, 1},
      {"112 is down", {0, 1, 2, 3, 4, 5, 6, 7}, 112, 0, 1},
      {"338 is up-right", {0, 1, 2, 3, 4, 5, 6, 7}, 338, 5, 1},
      {"below 22 is right", {0, 1, 2, 3, 4, 5, 6, 7}, 10, 6, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const scene::Person pictures = PicturesIn(c.has);
    Person p;
    // Start from -1 so that previous_sign shows the old sign was saved before the new one was
    // stored.
    p.sign = -1;
    PersonDirectionFromAngle(p, pictures, c.angle);
    EXPECT_EQ(p.direction, c.direction);
    EXPECT_EQ(p.sign, c.sign);
    EXPECT_EQ(p.previous_sign, -1);
  }
}

TEST(Directions, PerspectiveScaleIsClampedAndSafeAtTheHorizon) {
  EXPECT_FLOAT_EQ(PerspectiveScale(470, 200, 470, 1.0f, 0.1f), 1.0f);
  // (335 - 200) / (470 - 200) = 0.5. At 210 the fraction 10 / 270 is about 0.037, so the lower
  // limit decides.
  EXPECT_FLOAT_EQ(PerspectiveScale(335, 200, 470, 1.0f, 0.1f), 0.5f);
  EXPECT_FLOAT_EQ(PerspectiveScale(210, 200, 470, 1.0f, 0.1f), 0.1f);
  EXPECT_FLOAT_EQ(PerspectiveScale(210, 200, 470, 1.0f, 0.01f), 10.0f / 270.0f);
  EXPECT_FLOAT_EQ(PerspectiveScale(900, 200, 470, 1.0f, 0.1f), 1.0f);
  EXPECT_FLOAT_EQ(PerspectiveScale(300, 200, 200, 1.0f, 0.1f), 1.0f);  // base y = horizon
  EXPECT_FLOAT_EQ(PerspectiveScale(300, 200, 470, std::nanf(""), 0.1f), 0.1f);
}

TEST(Directions, TruncationSaturatesInsteadOfOverflowing) {
  EXPECT_EQ(TruncInt(-2.9), -2);
  // Casting a double outside int's range is undefined behaviour in C++, hence the limits here and
  // 0 for NaN.
  EXPECT_EQ(TruncInt(1e30), std::numeric_limits<int>::max());
  EXPECT_EQ(TruncInt(-1e30), std::numeric_limits<int>::min());
  EXPECT_EQ(TruncInt(std::nan("")), 0);
}

}  // namespace
}  // namespace vv::world
