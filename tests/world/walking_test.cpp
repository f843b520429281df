// Walking with real actors: the hero's steps, speeds and arrival, persons
// walking, stepping aside, and the owner contract of walks through the
// interpreter (waiting and not waiting walks, walks replaced or stopped).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "walk_fixtures.h"
#include "world/directions.h"
#include "world/walking.h"
#include "world_fixture.h"

namespace vv::world {
namespace {

// The game's answer to a macro that finishes on a hero walk.
struct StandingHost : script::SceneHost {
  using SceneHost::SceneHost;
  // The qualified name is needed: a plain HeroStandPose() would call this method again without
  // end.
  void HeroStandPose() override { world::HeroStandPose(); }
};

// Puts a hero at 300,335 and the person WIRT on a plain rectangular floor without obstacles. Tests
// either call the walking functions directly or compile a small script and let Frame() run it.
class Walking : public testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    host = std::make_unique<StandingHost>(scene::Scenes());
    // The assignment above drops whatever host was held before, so the interpreter must be given
    // the new pointer before it runs anything.
    script::SetScriptHost(host.get());
    LoadHero();
    // The floor: x 0..1000, y 210..470.
    Desc().walkTriangles[0] = testing::Tri(0, 210, 0, 470, 1000, 470);
    // Together with the first triangle this covers the rectangle, split along the diagonal from
    // 0,210 to 1000,470.
    Desc().walkTriangles[1] = testing::Tri(0, 210, 1000, 470, 1000, 210);
    Desc().walkTriangleCount = 2;
    wirt = AddPerson("WIRT", 4, {0, 2, 4, 6});
    StartScene();
    PlaceAt(300, 335);  // scale 0.5
  }
  void PlaceAt(float x, float y) {
    HeroState& h = Hero();
    h.x = x, h.y = y;
    RecomputeHeroScale(h);
  }
  // The name must belong to a macro of the compiled script, because the index found is used
  // directly. The value is 1 while the macro waits for its walk and 0 once it is released.
  int16_t Pending(const char* macro) { return script::Interp().macros[script::FindMacro(macro)].pending; }
  // Frames until the hero stops walking (at most `limit`).
  int WalkOut(int limit = 400) {
    int frames = 0;
    while (Hero().walking && frames < limit) {
      Frame();
      ++frames;
    }
    return frames;
  }
  int wirt = -1;
};

// Across, a step is speed times scale, 12 x 0.5 = 6; down, it is three tenths of that, 1.8.
// HeroWalkStep is called directly, so no countdown has to run out first.
TEST_F(Walking, SpeedTwelveAtScaleHalfMovesSixAcrossOrOnePointEightDown) {
  struct Case {
    int to_x, to_y;
    float dx, dy;
  };
  for (const Case c : {Case{600, 335, 6.0f, 0.0f}, Case{300, 460, 0.0f, 1.8f}, Case{0, 335, -6.0f, 0.0f}}) {
    PlaceAt(300, 335);
    ASSERT_FALSE(WalkTowards(c.to_x, c.to_y));
    HeroWalkStep();
    EXPECT_NEAR(Hero().x - 300, c.dx, 1e-4) << c.to_x << "," << c.to_y;
    EXPECT_NEAR(Hero().y - 335, c.dy, 1e-4) << c.to_x << "," << c.to_y;
    StopHeroWalk();
  }
}

// The window is 15 x 0.5 = 7.5 by 6 x 0.5 = 3, and its limits are outside it: a dy of exactly 3
// still needs a walk. HeroWalkTo settles this itself, before any frame runs.
TEST_F(Walking, TheHeroArrivesWithinFifteenBySixTimesHisScale) {
  struct Case {
    int dx, dy;
    bool there;  // at scale 0.5: |dx| < 7.5 and |dy| < 3
  };
  for (const Case c : {Case{7, 0, true}, Case{8, 0, false}, Case{-7, 2, true}, Case{0, 3, false}, Case{0, -2, true}}) {
    PlaceAt(300, 335);
    HeroWalkTo(300 + c.dx, 335 + c.dy, kWalkToPoint, -1);
    EXPECT_EQ(!HeroWalkActive(), c.there) << c.dx << "," << c.dy;
    if (c.there) {
      EXPECT_FLOAT_EQ(Hero().x, 300.0f + c.dx);  // snapped onto the point
      EXPECT_FLOAT_EQ(Hero().y, 335.0f + c.dy);
    }
    // The cases that are not there yet have started a walk, which must not reach into the next
    // case.
    StopHeroWalk();
  }
}

// Arrival only needs the hero to be near, about 11 by 4.5 pixels at y 401, where the scale is 201
// / 270 = 0.74. The exact values come from the snap onto the target.
TEST_F(Walking, AWalkEndsExactlyOnItsTargetAndSetsThePositionVariables) {
  HeroWalkTo(613, 401, kWalkToPoint, -1);
  EXPECT_TRUE(HeroWalkActive());
  WalkOut();
  EXPECT_FALSE(HeroWalkActive());
  EXPECT_FLOAT_EQ(Hero().x, 613);
  EXPECT_FLOAT_EQ(Hero().y, 401);
  EXPECT_EQ(Var("VASKX"), 613);
  EXPECT_EQ(Var("VASKY"), 401);
  EXPECT_GT(World().sounds.footsteps, 0);
}

// Left and right always add up to 64 x k: 32 + 32 in the middle, 0 + 32 at the right edge with k
// 0.5. Positions far off either side give the full volume on one side and 0 on the other, never a
// negative one.
TEST_F(Walking, FootstepVolumesFollowThePositionAndAreClamped) {
  struct Case {
    float k, x;
    int scroll, left, right;
  };
  const Case cases[] = {{1.0f, 320, 0, 32, 32}, {1.0f, 0, 0, 64, 0}, {0.5f, 640, 0, 0, 32},
                        {1.0f, 960, 384, 4, 60}, {1.0f, 2000, 0, 0, 64}, {1.0f, -500, 0, 64, 0}};
  for (const Case& c : cases) {
    // Starting at -1, which is no valid volume, shows that both results are written.
    int left = -1, right = -1;
    FootstepVolumes(c.k, c.x, c.scroll, &left, &right);
    EXPECT_EQ(left, c.left) << c.x;
    EXPECT_EQ(right, c.right) << c.x;
  }
}

TEST_F(Walking, APersonOfDelayThreeStepsEveryThirdTickAndArrivesWithinTenByFive) {
  Person& p = World().persons[wirt];
  p.x = 200, p.y = 400, p.step_delay = 3, p.speed = 12;
  PersonWalkTo(wirt, 400, 400, -1, nullptr);
  int steps = 0;
  float x = p.x;
  for (int tick = 0; tick < 9; ++tick) {
    Frame(1);
    // The walk is level, so a change of x is enough to tell that a step was taken.
    if (p.x != x) ++steps;
    x = p.x;
  }
  EXPECT_EQ(steps, 3);
  for (int i = 0; i < 300 && p.walking; ++i) Frame(1);
  EXPECT_FALSE(p.walking);
  EXPECT_LT(std::abs(p.x - 400), 10 + 12.0f);  // the arriving step is still taken

  // A step wider than the window still ends the walk instead of passing on for ever.
  p.x = 200, p.speed = 60;
  PersonWalkTo(wirt, 230, 400, -1, nullptr);
  for (int i = 0; i < 30 && p.walking; ++i) Frame(1);
  EXPECT_FALSE(p.walking);
}

TEST_F(Walking, WalkEffectGivesAPersonsFramesTheirStepSounds) {
  scene::SoundTable& sounds = scene::Scenes().sounds;
  sounds.sounds[0].name.Set("KROK1.SND");
  sounds.sounds[1].name.Set("KROK2.SND");
  sounds.count = 2;
  // Frame 0 set and removed again ("on" below 1), frames 1 and 2 set.
  Compile("[M]\nWALKEFFECT WIRT 0 KROK1.SND 0 1 0\nWALKEFFECT WIRT 1 KROK2.SND 0 1 0\n"
          "WALKEFFECT WIRT 2 KROK1.SND 0 1 0\nWALKEFFECT WIRT 0 KROK1.SND 0 0 0\n");
  Start("M");
  for (int i = 0; i < 10 && Active("M"); ++i) Frame();
  // The effects must all be set before the walk starts. A frame runs one command, so the four
  // lines fit well within the ten frames.
  ASSERT_FALSE(Active("M"));
  Person& p = World().persons[wirt];
  // With a delay of 1 each Frame(1) is one step, so heard[i] belongs to step i. The numbers in it
  // are places in the sound table: 0 for KROK1 and 1 for KROK2.
  p.x = 200, p.y = 400, p.step_delay = 1, p.speed = 4;
  PersonWalkTo(wirt, 600, 400, -1, nullptr);
  std::vector<int> heard;  // the sound of each step, -1 for none
  for (int step = 0; step < 8; ++step) {
    // Only the count tells whether this step made a sound; last_footstep_sound may still hold the
    // one from an earlier step.
    const int before = World().sounds.footsteps;
    Frame(1);
    heard.push_back(World().sounds.footsteps == before ? -1 : World().sounds.last_footstep_sound);
  }
  // Four frames a cycle: silent, KROK2, KROK1, silent.
  EXPECT_EQ(heard, (std::vector<int>{-1, 1, 0, -1, -1, 1, 0, -1}));
}

// The hero stands at 300,335, right on the person's level line from 100 to 500. His way out is an
// ordinary walk in mode kWalkAside, and stepping_aside must be cleared when it ends.
TEST_F(Walking, APersonWalkingAtTheHeroMakesHimStepAside) {
  Person& p = World().persons[wirt];
  p.x = 100, p.y = 335, p.step_delay = 1, p.speed = 12;
  p.checks_hero = true;
  PersonWalkTo(wirt, 500, 335, -1, nullptr);
  bool aside = false;
  for (int i = 0; i < 100 && !aside; ++i) {
    Frame(1);
    aside = Hero().stepping_aside;
  }
  ASSERT_TRUE(aside);
  EXPECT_TRUE(HeroWalkActive());
  EXPECT_EQ(World().walk.last.mode, kWalkAside);
  EXPECT_NE(Hero().target_y, 335);  // out of the person's line
  WalkOut();
  EXPECT_FALSE(Hero().stepping_aside);
}

TEST_F(Walking, WaitingAndNotWaitingWalksReleaseTheirMacroOnce) {
  // The "-" makes the macro wait. LET A is held behind two such walks, so A turns 1 only when the
  // hero has come back from 400 to 340. The walk to 500 has no "-", so LET B follows while he is
  // still on his way.
  Compile("[M]\nWALKTO VASK 400 335 -\nWALKTO VASK 340 335 -\nLET A 1\nWALKTO VASK 500 335 +\nLET B 1\n");
  Start("M");
  Frame();
  EXPECT_EQ(Var("A"), 0);
  EXPECT_EQ(Pending("M"), 1);
  for (int i = 0; i < 300 && Var("A") == 0; ++i) Frame();
  EXPECT_EQ(Var("A"), 1);
  EXPECT_FLOAT_EQ(Hero().x, 340);
  Frame();  // one command a frame: the walk, then LET
  Frame();
  EXPECT_EQ(Var("B"), 1);  // the walk without "-" does not hold the macro
  EXPECT_TRUE(HeroWalkActive());
  WalkOut();
  // Exactly 0 matters: the last walk holds no macro, so its end must not count down a second time.
  EXPECT_EQ(Pending("M"), 0);
  EXPECT_FALSE(Active("M"));
}

// The hero already stands on the target, so no walk step will ever end this walk; the macro must
// be released straight away, or LET A would never run.
TEST_F(Walking, AWalkToWhereTheHeroStandsEndsAtOnce) {
  Compile("[M]\nWALKTO VASK 300 335 -\nLET A 1\n");
  Start("M");
  Frame();
  Frame();
  EXPECT_EQ(Var("A"), 1);
  EXPECT_EQ(Pending("M"), 0);
}

TEST_F(Walking, AMacroThatEndsOnAWalkLeavesTheHeroStandingAtItsEnd) {
  Compile("[M]\nWALKTO VASK 400 335 -\n");
  Start("M");
  Frame();
  WalkOut();
  // One more frame after the arrival lets the interpreter finish the macro; ending on a hero walk
  // is what calls the host's HeroStandPose.
  Frame();
  EXPECT_FALSE(Active("M"));
  EXPECT_FLOAT_EQ(Hero().x, 400);
  EXPECT_EQ(Hero().walk_frame, kStandingWalkFrame);
}

TEST_F(Walking, ALookOrAReplacingWalkEndsTheWalkAndReleasesItsOwner) {
  Compile("[M]\nWALKTO VASK 700 335 -\nLET A 1\n[L]\nLOOKTO 300 100\n[W]\nWALKTO VASK 200 335 -\nLET B 1\n");
  Start("M");
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_TRUE(HeroWalkActive());
  Start("L");
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_FALSE(HeroWalkActive());
  // The hero never got to 700. M goes on because the look ended its walk, not because he arrived.
  EXPECT_EQ(Var("A"), 1);
  EXPECT_EQ(Pending("M"), 0);

  // A is still 1 from the first half, so from here only the pending counts and B tell anything.
  Start("M");
  for (int i = 0; i < 5; ++i) Frame();
  Start("W");  // replaces M's walk
  for (int i = 0; i < 3; ++i) Frame();
  // M is released as soon as W's walk takes over, while W itself waits until the hero reaches 200.
  EXPECT_EQ(Pending("M"), 0);
  for (int i = 0; i < 300 && Var("B") == 0; ++i) Frame();
  EXPECT_EQ(Var("B"), 1);
  EXPECT_EQ(Pending("W"), 0);
}

// The lock is a state that stays on after the LOCKWALK command has run: the same click does
// nothing before UNLOCKWALK and starts a walk after it.
TEST_F(Walking, LockWalkStopsClicksButNotScripts) {
  Compile("[M]\nLOCKWALK\n[U]\nUNLOCKWALK\n");
  Start("M");
  Frame();
  ClickWalkTo(500, 335);
  EXPECT_FALSE(HeroWalkActive());
  Start("U");
  Frame();
  ClickWalkTo(500, 335);
  EXPECT_TRUE(HeroWalkActive());
}

}  // namespace
}  // namespace vv::world
