// Character shadows: which mask and anchor a hero shadow takes, the fades,
// the patch kept inside its picture, the commands' person rules, the
// background stamps and the shadow paths.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "world/shadow_patch.h"
#include "world/shadow_state.h"
#include "world/shadows.h"
#include "world_fixture.h"

namespace vv::world {
namespace {

// Mask sizes tell the masks apart on screen.
constexpr int kWalkW = 40, kWalkH = 20, kTurnW = 30, kTurnH = 12, kRoundW = 110, kRoundH = 28;

// Puts a hero, one person (WIRT) and one element (KISTE) into a running scene and gives every
// shadow mask a known size. The tests read results back from the draw objects or from Shadows(),
// so expected sizes and positions can be worked out from the constants above.
class Shadowing : public testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    kiste = AddElement("KISTE", 16, 150, 360, testing::Picture16(20, 20, 0x1234));
    wirt = AddPerson("WIRT", 2, {0});
    scene::Scenes().persons.persons[wirt].shadowKind = 1;
    scene::Scenes().persons.persons[wirt].shadowParameter = 1.0f;
    scene::Scenes().persons.persons[wirt].shadowBuffer.assign(12000, 0);
    StartScene();
    // Masks and scales are set after StartScene(), so they hold whatever the start put there.
    ShadowState& s = Shadows();
    for (auto& view : s.walk)
      for (ShadowMask& m : view) MaskFromImage8(testing::Decoded(testing::Packed(kWalkW, kWalkH, 0x0001)), m);
    for (auto& slot : s.turn)
      for (ShadowMask& m : slot) MaskFromImage8(testing::Decoded(testing::Packed(kTurnW, kTurnH, 0x0001)), m);
    MaskFromImage8(testing::Decoded(testing::Packed(kRoundW, kRoundH, 0x0001)), s.round);
    Hero().scale = 1.0f;
    Hero().walk_frame = 5;
    World().persons[wirt].scale = 1.0f;
  }
  // Nothing checks the object for null, so the shadow's draw object must exist. The result is a
  // live reference: a test that keeps it sees what later drawings change.
  const gfx::DrawObject& HeroShadowObject(int which = 0) { return *Object(Shadows().hero[which].draw_object); }
  const gfx::DrawObject& PersonShadowObject() { return *Object(Shadows().persons[wirt].draw_object); }
  // Runs the commands as a macro of their own until it ends. The limit of 20 frames keeps a macro
  // that never finishes from hanging the test.
  void Run(const std::string& commands) {
    Compile("[M]\n" + commands);
    Start("M");
    for (int i = 0; i < 20 && Active("M"); ++i) Frame();
  }
  // There is no range check: x and y must lie inside the background.
  uint16_t Background(int x, int y) { return gfx::Sprites().background.pixels[y * gfx::Sprites().background.width + x]; }
  int kiste = -1, wirt = -1;
};

// The standing flag decides the mask: frame 3 without it takes the round shadow, as the stride
// case below shows, but with it the walk mask.
HeroShadowCall Standing(int view, int sign) {
  HeroShadowCall c;
  c.view = view, c.sign = sign, c.x = 300, c.y = 400, c.frame = 3, c.standing = true;
  return c;
}

// Sizes and corners are cut to whole numbers after scaling. Walking: 40 x 20 at 0.99 is 39.6 x
// 19.8, so 39 x 19; the anchor (60, 15) puts the corner at 300 - 59.4 = 240.6, so 240, and 400 -
// 14.85 = 385.15, so 385.
TEST_F(Shadowing, TheMaskAndAnchorFollowTheCall) {
  struct Case {
    const char* what;
    HeroShadowCall call;
    int mask_w, mask_h;
    int ax, ay;
    float factor;
  };
  HeroShadowCall walk;
  walk.view = 1, walk.sign = 1, walk.x = 300, walk.y = 400;  // facing 1: direction 2
  HeroShadowCall mirrored_front = walk;
  mirrored_front.view = 2, mirrored_front.sign = -1;  // facing -2 counts as 0
  // A view outside the tables still draws a walk mask, with the same anchor (48, 20) as facing 0.
  HeroShadowCall bad_view = walk;
  bad_view.view = 7;
  HeroShadowCall turn = walk;
  turn.view = 0, turn.frame = 0, turn.turn_slot = 15, turn.turn_frame = 1;
  HeroShadowCall turn_outside = turn;
  turn_outside.turn_slot = 25;
  HeroShadowCall stride = walk;
  stride.frame = 3;  // a walking turn's frame: the round shadow
  HeroShadowCall both = stride;
  both.both_shadows = true;
  // which = 1 is enough to keep the factor 0.99, even without both_shadows; the reduction to 0.7
  // is for a lone first shadow.
  HeroShadowCall second = stride;
  second.which = 1;
  const Case cases[] = {
      {"walking", walk, kWalkW, kWalkH, 60, 15, 0.99f},
      {"walking, facing -2", mirrored_front, kWalkW, kWalkH, 48, 20, 0.99f},
      {"standing, facing -3", Standing(3, -1), kWalkW, kWalkH, 55, 20, 0.99f},
      {"standing, facing 2", Standing(2, 1), kWalkW, kWalkH, 50, 30, 0.99f},
      {"a view outside the tables", bad_view, kWalkW, kWalkH, 48, 20, 0.99f},
      {"a turn on the spot", turn, kTurnW, kTurnH, 48, 25, 0.99f},
      {"a turn slot outside 13..20", turn_outside, kTurnW, kTurnH, 48, 25, 0.99f},
      {"a lone round shadow", stride, kRoundW, kRoundH, 55, 14, 0.7f},
      {"both shadow points", both, kRoundW, kRoundH, 55, 14, 0.99f},
  };
  for (const Case& c : cases) {
    DrawHeroShadow(c.call);
    const gfx::DrawObject& o = HeroShadowObject();
    EXPECT_EQ(o.w, static_cast<int>(c.mask_w * c.factor)) << c.what;
    EXPECT_EQ(o.h, static_cast<int>(c.mask_h * c.factor)) << c.what;
    EXPECT_EQ(o.x, static_cast<int>(300 - c.ax * c.factor)) << c.what;
    EXPECT_EQ(o.y, static_cast<int>(400 - c.ay * c.factor)) << c.what;
    EXPECT_EQ(o.shown, 1) << c.what;
    EXPECT_EQ(o.depth, 0) << c.what;
  }
  // The cases hold both a view and a turn slot out of range, yet the nine drawings together raise
  // the count by one only.
  EXPECT_EQ(Shadows().debug_reports, 1);
  DrawHeroShadow(second);
  EXPECT_EQ(HeroShadowObject(1).w, static_cast<int>(kRoundW * 0.99f)) << "the second shadow is never reduced";
}

// While a fade runs, the width is the mask's 40 times a plain fraction: 3/4, 2/4, 1/4 give 30, 20,
// 10. Fading in over 4 starts hidden, passes 10 and 20, and the fourth drawing is already back at
// the normal 0.99, so 39 and not 30.
TEST_F(Shadowing, FadesShrinkAndGrowOverTheNextDrawings) {
  struct Case {
    const char* command;
    std::vector<int> widths;  // per drawing; 0: hidden
    bool on_after;
  };
  const Case cases[] = {
      {"MINSHADOW VASK 0 4", {30, 20, 10, 0}, false},
      {"MAXSHADOW VASK 0 4", {0, 10, 20, 39}, true},
      {"MINSHADOW VASK 0 0", {0, 0}, false},  // a count below 1 acts as 1
      {"MAXSHADOW VASK 0 -3", {0, 39}, true},
  };
  for (const Case& c : cases) {
    // A fresh scene for each case, so that no fade or switched-off shadow carries over from the
    // one before.
    SetUp();
    Run(std::string(c.command) + "\n");
    for (size_t i = 0; i < c.widths.size(); ++i) {
      DrawHeroShadow(Standing(0, 1));
      const gfx::DrawObject& o = HeroShadowObject();
      EXPECT_EQ(o.shown ? o.w : 0, c.widths[i]) << c.command << " drawing " << i;
    }
    EXPECT_EQ(Shadows().hero[0].on, c.on_after) << c.command;
  }
}

TEST_F(Shadowing, SetShadowSwitchesBothHeroShadowsAndEndsTheFirstsFades) {
  // Drawn first so that the shadow is on screen; otherwise finding it hidden below would prove
  // nothing.
  DrawHeroShadow(Standing(0, 1));
  StartShadowFadeOut(script::kHeroPerson, 0, 4);
  StartShadowFadeIn(script::kHeroPerson, 1, 4);
  SetShadowLevel(script::kHeroPerson, 0);
  EXPECT_FALSE(Shadows().hero[0].on);
  EXPECT_FALSE(Shadows().hero[1].on);
  EXPECT_EQ(HeroShadowObject().shown, 0);
  EXPECT_FALSE(Shadows().hero[0].fade_out.active);
  EXPECT_TRUE(Shadows().hero[1].fade_in.active) << "the second shadow's fades go on";
  SetShadowLevel(script::kHeroPerson, 5);
  EXPECT_TRUE(Shadows().hero[0].on && Shadows().hero[1].on);
  EXPECT_EQ(Shadows().hero_level, 5);
}

TEST_F(Shadowing, APatchNeverOutgrowsItsPicture) {
  ShadowState& s = Shadows();
  // 500 pixels are too few for a round patch near full size, which takes 108 x 27 = 2916. The
  // factor has to come down instead, to about 0.4 for that mask (44 x 11 = 484), and the picture
  // must not grow.
  s.persons[wirt].picture.assign(500, 0);
  DrawPersonShadow(wirt, 300, 400);
  const gfx::DrawObject& o = PersonShadowObject();
  EXPECT_EQ(o.shown, 1);
  EXPECT_GT(o.w, 0);
  EXPECT_LE(o.w * o.h, 500);
  EXPECT_EQ(s.persons[wirt].picture.size(), 500u);

  // NaN fails every comparison, so a plain test for "too small" or "too large" would let it
  // through, and converting it to an integer size is undefined. The first pass starts from a
  // shadow that is shown, so hiding it is a real change.
  for (const float f : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -1.0f}) {
    s.persons[wirt].factor = f;
    DrawPersonShadow(wirt, 300, 400);
    EXPECT_EQ(PersonShadowObject().shown, 0) << f;
  }
  EXPECT_FLOAT_EQ(FitShadowFactor(s.round.View(), 0.99f, 0), 0.0f);
  // A huge but finite factor is brought down to one that fits.
  const float huge = FitShadowFactor(s.round.View(), 1e30f, 500);
  EXPECT_GT(huge, 0.0f);
  // Each side is cut to a whole number before multiplying, as the patch's own size is.
  EXPECT_LE(static_cast<int>(s.round.View().width * huge) * static_cast<int>(s.round.View().height * huge), 500);
}

TEST_F(Shadowing, AMaskWhoseSizeWouldNotFitTheScreenIsRefused) {
  // A short file whose header claims 60000 x 60000 pixels.
  std::vector<uint8_t> file = testing::Packed(4, 4, 0x0001);
  // Offsets 0 and 2 hold the width and height. 60000 x 60000 is 3.6 billion, more than a signed
  // 32-bit int can hold, so a product taken in int would overflow.
  testing::Put16(file, 0, 60000);
  testing::Put16(file, 2, 60000);
  ShadowMask m;
  EXPECT_FALSE(MaskFromPacked(file, m));
  EXPECT_TRUE(m.Empty());
  // The same mask object is filled again: a refused file must leave it usable.
  EXPECT_TRUE(MaskFromPacked(testing::Packed(40, 20, 0x0001), m));
  EXPECT_EQ(m.View().width, 40);
}

TEST_F(Shadowing, APatchAtTheSceneEdgeKeepsItsOutsideTransparent) {
  ShadowState& s = Shadows();
  HeroShadowCall c = Standing(0, 1);
  c.x = 10, c.y = 5;  // left and top lie outside the scene
  DrawHeroShadow(c);
  const gfx::DrawObject& o = HeroShadowObject();
  ASSERT_LT(o.x, 0);
  ASSERT_LT(o.y, 0);
  EXPECT_EQ(s.hero[0].picture[0], 0);  // above and left of the scene
  // The picture is packed with o.w pixels to a row, so this is its last pixel, the one furthest
  // into the scene.
  const int inside = (o.h - 1) * o.w + (o.w - 1);
  EXPECT_NE(s.hero[0].picture[static_cast<size_t>(inside)], 0);
}

TEST_F(Shadowing, CommandsForPersonsOnlyLeaveTheHeroAndUnknownPersonsAlone) {
  const ShadowState& s = Shadows();
  Run("SHADOWSTATUS VASK 1\nSHIFTSHADOWP VASK 5 5\nSHOWSHADOW VASK 300 400 1.0\nSHOWSHADOW NIEMAND 300 400 1.0\n"
      "HIDESHADOW NIEMAND\nSETSPECSHADOW VASK KISTE\n");
  EXPECT_FALSE(s.hero_detached);
  EXPECT_EQ(Object(s.extra_object)->shown, 0) << "an unknown person is not the extra shadow";
  EXPECT_EQ(PersonShadowObject().shown, 0);

  Run("SHOWSHADOW EXTRA 300 400 1.0\n");
  // At scale 1.0 the placed round shadow hangs from the anchor (60, 15), not from the hero's (55,
  // 14).
  EXPECT_EQ(Object(s.extra_object)->x, 300 - 60);
  EXPECT_EQ(Object(s.extra_object)->w, kRoundW);
  Run("HIDESHADOW EXTRA\n");
  EXPECT_EQ(Object(s.extra_object)->y, 500 - 15);

  // The shift is stored but does not move a placed shadow: x stays 200 - 60 * 0.5 = 170, without
  // the 4.
  Run("SHADOWSTATUS WIRT 1\nSHIFTSHADOWP WIRT 4 -2\nSHOWSHADOW WIRT 200 420 0.5\nHIDE WIRT\n");
  EXPECT_TRUE(s.persons[wirt].detached);
  EXPECT_EQ(s.persons[wirt].shift_dx, 4);
  EXPECT_EQ(s.persons[wirt].shift_dy, -2);
  EXPECT_EQ(PersonShadowObject().x, 200 - 30);
  EXPECT_EQ(PersonShadowObject().w, kRoundW / 2);
  EXPECT_EQ(PersonShadowObject().shown, 1) << "HIDE leaves a placed shadow shown";
  Run("HIDESHADOW WIRT\nHIDE WIRT\n");
  EXPECT_FALSE(s.persons[wirt].detached);
  EXPECT_EQ(PersonShadowObject().shown, 0) << "attached again, HIDE hides it";

  // Unlike the commands above, this one does take the hero, whose factor is kept apart from the
  // persons'.
  Run("RELATIVEMULP VASK 0.5\nRELATIVEMULP WIRT 0.25\n");
  EXPECT_FLOAT_EQ(s.hero_factor, 0.5f);
  EXPECT_FLOAT_EQ(s.persons[wirt].factor, 0.25f);
}

TEST_F(Shadowing, StampsGoIntoTheBackgroundAndRedrawNothing) {
  const uint16_t plain = Background(400, 440);
  const int placed = Shadows().patches_drawn;
  StampRoundShadow(400, 440, 1.0f);
  EXPECT_NE(Background(400, 440), plain) << "under the mask";
  EXPECT_EQ(Background(400 - 55, 440 - 14), plain) << "the mask's transparent first row";
  EXPECT_EQ(Shadows().patches_drawn, placed);

  // The element's silhouette, moved by (10, 5).
  StampElementShadow(kiste, 10, 5, 12);
  // The moved silhouette covers x 160..179 and y 365..384. (165, 370) lies in it; (155, 362) lies
  // only under the element itself and must stay plain.
  EXPECT_NE(Background(150 + 10 + 5, 360 + 5 + 5), plain);
  EXPECT_EQ(Background(150 + 5, 360 + 2), plain);
  // Partly outside the background, or an unknown element: no harm.
  StampRoundShadow(2, 2, 1.0f);
  // The mask would reach from (965, 464) to (1074, 491).
  StampRoundShadow(1020, 478, 1.0f);
  StampElementShadow(kiste, -500, -500, 12);
  StampElementShadow(99, 0, 0, 12);
  StampRoundShadow(400, 440, std::numeric_limits<float>::quiet_NaN());
}

TEST_F(Shadowing, AShadowPathMovesTheFirstShadowOnePointAFrame) {
  const int film = AddElement("FLXKOT", 16, 540, 300, testing::Picture16(4, 1, 0));
  const int a = AddAnima(film, {});
  scene::SceneDescription& d = Desc();
  // A shadow path's offsets sit in the same table, right behind the animaCount ordinary entries.
  // The slot is read after AddAnima so that it does not fall on the new animation.
  const int slot = d.animaCount;
  d.shadowPathCount = 1;
  d.animas[slot].frameCount = 2;
  d.animas[slot].frameOffsets[0] = {-40, 140};
  d.animas[slot].frameOffsets[1] = {-20, 142};
  StartShadowPath(a, script::kHeroPerson, slot, true);
  EXPECT_TRUE(Shadows().hero_detached);
  ShadowPathStep(a, 3, 4);
  const gfx::DrawObject& o = HeroShadowObject();
  // The element's place, the frame's offset and the step's own offset add up to the shadow point:
  // 540 - 40 + 3 = 503, less 38.5 for the reduced anchor, gives 464.
  EXPECT_EQ(o.x, static_cast<int>(540 - 40 + 3 - 55 * 0.7f));
  EXPECT_EQ(o.y, static_cast<int>(300 + 140 + 4 - 14 * 0.7f));
  EXPECT_EQ(o.shown, 1);
  // This is the second of two frames: it counts towards the path's end although nothing is drawn,
  // so x keeps its value from the first step.
  ShadowPathStep(a, 10000, 0);  // a frame placed far out draws no shadow
  EXPECT_EQ(o.x, static_cast<int>(540 - 40 + 3 - 55 * 0.7f));
  EXPECT_FALSE(Shadows().paths[a].active);
  EXPECT_FALSE(Shadows().hero_detached);
  EXPECT_EQ(o.shown, 0) << "the path's end hides the shadow";
}

}  // namespace
}  // namespace vv::world
