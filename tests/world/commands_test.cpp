// The placing, turning, standing and ordering commands through the
// interpreter, with the owner contract of turns and the INIT exception.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "world/directions.h"
#include "world/shadow_state.h"
#include "world_fixture.h"

namespace vv::world {
namespace {

// Runs script commands that place, turn, stand, hide and order the hero VASK and the person WIRT,
// then reads the results from their state and their draw objects. Each test compiles a small macro
// and steps whole frames, either with Run until the macro ends or frame by frame where timing
// matters. The fixture adds KISTE and WIRT before it starts the scene and places the hero
// afterwards, at 300, 335, where his scale is 0.5. Tests that turn the hero first have him stand,
// since a hero not yet drawn in the scene does not turn.
class Commands : public testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    LoadHero();
    AddElement("KISTE", 16, 150, 360, testing::Picture16(20, 20, 0x1234));
    wirt = AddPerson("WIRT", 2, {0, 6});
    StartScene();
    HeroState& h = Hero();
    h.x = 300, h.y = 335;
    // The hero's scale does not follow y by itself and has to be recomputed after a direct change.
    // Here it is (335 - 200) / 270 = 0.5.
    RecomputeHeroScale(h);
  }
  // Runs macro `name` until it ends (at most `limit` frames); the frames it took.
  int Run(const char* name, int limit = 100) {
    Start(name);
    int frames = 0;
    while (Active(name) && frames < limit) {
      Frame();
      ++frames;
    }
    return frames;
  }
  // The place in the draw order. Of two objects the one with the smaller index lies under the
  // other.
  int Index(int id) { return gfx::FindDrawObject(id); }
  int wirt = -1;
};

TEST_F(Commands, SetPositionPlacesAndScalesTheCharacters) {
  // *A passes the value of variable A, so y is 400. NIEMAND names nobody, and the macro simply
  // goes on.
  Compile("[M]\nLET A 400\nSETPOSITION VASK 300 *A\nSETPOSITION WIRT 100 210\nSETPOSITION NIEMAND 5 5\n");
  Run("M");
  EXPECT_FLOAT_EQ(Hero().x, 300);
  EXPECT_FLOAT_EQ(Hero().y, 400);
  // The scale is the distance below y 200 divided by 270: (400 - 200) / 270.
  EXPECT_FLOAT_EQ(Hero().scale, 200.0f / 270);
  EXPECT_EQ(Var("VASKX"), 300);
  EXPECT_EQ(Var("VASKY"), 400);
  const Person& p = World().persons[wirt];
  EXPECT_FLOAT_EQ(p.x, 100);
  EXPECT_FLOAT_EQ(p.scale, 0.1f);  // placed: at least 0.1
  float x = 0, y = 0;
  EXPECT_TRUE(PersonPosition(wirt, &x, &y));
  EXPECT_FLOAT_EQ(y, 210);
  EXPECT_FALSE(PersonPosition(1, &x, &y));
}

TEST_F(Commands, MovePKeepsTheScaleAndMoveArFollowsTheSigns) {
  Compile("[M]\nMOVEP VASK 10 100\n");
  Run("M");
  EXPECT_FLOAT_EQ(Hero().y, 435);
  // At y 435 the perspective would give 235 / 270, but MOVEP moves him without touching the scale,
  // and its 100 is taken as whole pixels.
  EXPECT_FLOAT_EQ(Hero().scale, 0.5f);

  struct Case {
    int code, sign, previous;
    float dx;  // at scale 0.5 for MOVEAR 20
  };
  // With the sign held at 1, the previous sign decides for codes 3 and -3: code 3 moves right when
  // it is 1 and left when it is -1, and -3 does the reverse. Codes 5 and -1 move nothing, not even
  // in y.
  const Case cases[] = {{0, -1, -1, 10},  {1, 1, 1, -10},  {2, 1, -1, 10},   {2, -1, 1, -10}, {3, 1, 1, 10},
                        {3, 1, -1, -10},  {4, -1, 1, 10},  {4, 1, -1, -10},  {-3, 1, -1, 10}, {-3, 1, 1, -10},
                        {5, 1, 1, 0},     {-1, 1, 1, 0}};
  for (const Case& c : cases) {
    HeroState& h = Hero();
    h.x = 300, h.y = 335;
    RecomputeHeroScale(h);
    h.sign = static_cast<int16_t>(c.sign), h.previous_sign = static_cast<int16_t>(c.previous);
    Compile("[M]\nMOVEAR VASK 20 10 " + std::to_string(c.code) + "\n");
    Run("M");
    EXPECT_FLOAT_EQ(h.x, 300 + c.dx) << c.code << " " << c.sign << " " << c.previous;
    // Both distances shrink with the scale of 0.5: 20 becomes 10 and 10 becomes 5. Unlike MOVEP,
    // the scale is then recomputed for y 340.
    EXPECT_FLOAT_EQ(h.y, c.dx == 0 ? 335 : 340);
    if (c.dx != 0) {
      EXPECT_FLOAT_EQ(h.scale, 140.0f / 270);
    }
  }
}

TEST_F(Commands, SetPersonDataSwitchesPerspective) {
  HeroState& h = Hero();
  // The numbers are the step delay, the base scale, the base y and the speed. A base scale of 3.0
  // keeps the current scale, 2.0 fixes it at 1, and 0.5 is a real factor for the perspective.
  Compile("[M]\nSETPERSONDATA VASK 6 3.0 470 20\nSETPOSITION VASK 300 450\n");
  Run("M");
  EXPECT_EQ(h.step_delay, 6);
  EXPECT_EQ(h.speed, 20);
  EXPECT_FLOAT_EQ(h.scale, 0.5f);  // no perspective: kept
  Compile("[M]\nSETPERSONDATA VASK 6 2.0 470 20\nSETPOSITION VASK 300 250\n");
  Run("M");
  EXPECT_FLOAT_EQ(h.scale, 1.0f);
  Compile("[M]\nSETPERSONDATA VASK 4 0.5 380 12\nSETPERSPY VASK 290\nSETPOSITION VASK 300 335\n");
  Run("M");
  // With the base at y 380 and the horizon at 290, y 335 lies 45 of 90 pixels down, which gives
  // 0.5 * 45 / 90 = 0.25.
  EXPECT_FLOAT_EQ(h.scale, 0.5f * 45 / 90);
  EXPECT_EQ(Desc().perspective.baseY, 380);  // the hero's perspective is the scene's
  EXPECT_FLOAT_EQ(Desc().perspective.baseScale, 0.5f);
  EXPECT_EQ(Desc().perspective.horizonY, 290);

  Compile("[M]\nSETPERSONDATA WIRT 3 2.0 470 8\nSETPOSITION WIRT 10 220\n");
  Run("M");
  EXPECT_FLOAT_EQ(World().persons[wirt].scale, 1.0f);
  EXPECT_EQ(World().persons[wirt].step_delay, 3);
}

TEST_F(Commands, StayTakesAFacingOrAStandingPicture) {
  struct Case {
    const char* word;
    int view, sign;
    bool turns;
  };
  // A number is a view, and a minus sign mirrors it. Picture names work in either case and without
  // their extension, and an unknown word leaves the facing alone. A trailing * takes the new view
  // at once, without a turn.
  const Case cases[] = {
      {"0", 0, 1, false},         {"1", 1, 1, true},          {"-1", 1, -1, true},   {"-3", 3, -1, true},
      {"SSPR2.PBM", 1, 1, true},  {"ssba2", 2, 1, true},      {"HALLO", 0, 1, false}, {"4*", 4, 1, false},
      {"SSST2.PBM*", 4, 1, false}, {"-4", 4, -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    HeroState& h = Hero();
    h.view = 0, h.sign = 1;
    // Every case starts from view 0 with sign 1, so "0" asks for the facing he already has and
    // causes no turn.
    StandHero();
    const int footsteps = World().sounds.footsteps;
    Compile(std::string("[M]\nSTAY ") + c.word + "\nLET A 1\n");
    const int frames = Run("M");
    EXPECT_EQ(h.view, c.view);
    EXPECT_EQ(h.sign, c.sign);
    EXPECT_EQ(h.standing_view, c.view);
    EXPECT_EQ(h.standing_sign, c.sign);
    EXPECT_FALSE(h.turning);
    // Without a turn the macro goes straight on; with one it waits for it.
    EXPECT_EQ(frames > 3, c.turns);
    EXPECT_EQ(World().sounds.footsteps > footsteps, c.turns);
  }
}

TEST_F(Commands, LookToTurnsOnTheSpotWithoutHoldingTheMacro) {
  HeroState& h = Hero();
  Compile("[M]\nLOOKTO 600 335\nLET A 1\n");
  Start("M");
  Frame();
  EXPECT_TRUE(h.turning);
  // The target lies level with him to the right. View and sign take the final facing at the start
  // of the turn, so only the turning flag tells that it is still going on.
  EXPECT_EQ((Facing{h.view, h.sign}), (Facing{1, -1}));
  Frame();
  EXPECT_EQ(Var("A"), 1);
  EXPECT_TRUE(h.turning);

  // A walking hero who keeps his facing is stood where he is.
  h.turning = false;
  h.walking = true;
  h.walk_frame = 8;
  Compile("[M]\nLOOKTO 700 335\n");
  Run("M");
  EXPECT_FALSE(h.walking);
  EXPECT_FALSE(h.turning);
  EXPECT_EQ(h.walk_frame, 3);
}

TEST_F(Commands, RotateToWaitsForTheTurnOnceTheHeroIsPlaced) {
  HeroState& h = Hero();
  Compile("[M]\nROTATETO 600 335\nLET A 1\n[D]\nSTAYDEF\n");
  Run("M", 3);
  EXPECT_FALSE(h.turning);  // not drawn in this scene yet
  EXPECT_EQ(Var("A"), 1);
  // The first run has already set A, so it must be cleared before A can show that the second run
  // waits.
  scene::SetVariable(scene::Scenes().variables, "A", 0);

  Run("D");
  Start("M");
  Frame();
  EXPECT_TRUE(h.turning);
  EXPECT_FALSE(Ready("M"));
  // The macro is held by one pending release, which the end of the turn gives back.
  EXPECT_EQ(script::Interp().macros[script::FindMacro("M")].pending, 1);
  int frames = 0;
  while (h.turning && frames < 100) {
    Frame();
    ++frames;
    if (h.turning) {
      EXPECT_EQ(Var("A"), 0);
    }
  }
  Frame();
  EXPECT_EQ(Var("A"), 1);
  EXPECT_EQ(h.standing_view, 1);
}

TEST_F(Commands, HeroCommandsInInitLeaveARestoredHeroAlone) {
  struct Case {
    const char* command;
    std::function<bool()> changed;
  };
  HeroState& h = Hero();
  const Case cases[] = {
      {"SETPOSITION VASK 10 400", [&] { return h.x == 10; }},
      {"STAY -3", [&] { return h.view == 3; }},
      {"ROTATETO 600 200", [&] { return h.turning; }},
      {"PUNDERP VASK WIRT", [&] { return Index(h.draw_object) < Index(World().persons[wirt].draw_object); }},
      {"PUNDERE VASK KISTE", [&] { return Index(h.draw_object) < Index(Desc().elements[0].drawObject); }},
  };
  for (const Case& c : cases) {
    for (const char* macro : {"INIT", "OTHER"}) {
      SCOPED_TRACE(std::string(c.command) + " in " + macro);
      SetUp();
      Compile("[D]\nSTAYDEF\n[" + std::string(macro) + "]\n" + c.command + "\n");
      // Stands the hero before the flag is set, because ROTATETO would otherwise change nothing in
      // OTHER either.
      Run("D");
      script::Interp().hero_position_restored = true;
      Start(macro);
      Frame();
      // The check reads the state only now, after the command ran. The same command must act in
      // OTHER and do nothing in INIT, so the exception is tied to the macro's name together with
      // the restored flag.
      EXPECT_EQ(c.changed(), std::string(macro) == "OTHER");
    }
  }
}

TEST_F(Commands, ShowFrameIsDrawnOnceByThePersonsStep) {
  Person& p = World().persons[wirt];
  p.x = 400, p.y = 470;
  Compile("[M]\nSHOWFRAME WIRT 1\nSHOWFRAME VASK 1\n");
  Start("M");
  Frame();
  const gfx::DrawObject* o = Object(p.draw_object);
  EXPECT_EQ(o->shown, 1);
  EXPECT_EQ(p.current_frame, 1);
  // The request is cleared as soon as the frame has been drawn, so the person's normal step takes
  // over again. His own position is not changed by it.
  EXPECT_FALSE(p.showing_fixed_frame);
  EXPECT_FLOAT_EQ(p.x, 400);
  EXPECT_EQ(o->x, 392);
  EXPECT_EQ(Shadows().last_person, wirt);
  Frame();
  EXPECT_EQ(Hero().walk_frame, 3);  // the hero has no fixed frames
}

TEST_F(Commands, SetFrameHideAndTheDrawOrder) {
  HeroState& h = Hero();
  Person& p = World().persons[wirt];
  h.sign = -1;
  p.sign = 1, p.previous_sign = -1;
  // The macro runs one command per frame here, so each Frame below stands for one line of the
  // script, and the order of the checks follows the order of the commands.
  Compile(
      "[M]\nSETFRAME VASK 5 2\nSETFRAME WIRT 1 4\nSTAYDEF\nHIDE VASK\nPUNDERE WIRT KISTE\nPOVERE WIRT KISTE\n"
      "CHWINDOW VASK 10 20 300 400\nCHWINDOW NIEMAND 1 1 1 1\nSETFRAME WIRT 1 3\n");
  Start("M");
  Frame();
  // The frame lands 6 above the number given: 5 becomes 11 for the hero, whose sign is -1, and 1
  // becomes 7 for WIRT, whose previous sign is -1.
  EXPECT_EQ(h.walk_frame, 11);
  Frame();
  EXPECT_EQ(p.current_frame, 7);
  Frame();
  Frame();
  EXPECT_EQ(gfx::IsDrawObjectShown(h.draw_object), 0);
  // Hiding the hero must hide his shadow too, or it would stay behind on the floor.
  EXPECT_EQ(gfx::IsDrawObjectShown(Shadows().hero[0].draw_object), 0);
  Frame();
  const int kiste = Index(Desc().elements[0].drawObject);
  // PUNDERE puts him directly beneath the crate and POVERE directly above it, with no other object
  // between them.
  EXPECT_EQ(Index(p.draw_object), kiste - 1);
  Frame();
  EXPECT_EQ(Index(p.draw_object), Index(Desc().elements[0].drawObject) + 1);
  Frame();
  EXPECT_EQ(Object(h.draw_object)->clip_x1, 300);
  // The clip window applies to the hero's shadows as well, so that they are cut off at the same
  // edge as he is.
  EXPECT_EQ(Object(Shadows().hero[0].draw_object)->clip_x1, 300);
  EXPECT_EQ(Object(Shadows().hero[1].draw_object)->clip_x1, 300);
  Frame();
  Frame();
  EXPECT_EQ(p.current_frame, 7);  // mode 3 has no meaning
}

TEST_F(Commands, PointRotateSwitchesWalkingTurnsAndTheOutMacroRestoresIt) {
  HeroState& h = Hero();
  Compile("[M]\nPOINTROTATE 1\n");
  Run("M");
  EXPECT_TRUE(h.walking_turns_off);
  h.walking_turns_off = false;  // a long walk switched them on for itself
  RestoreWalkingTurns();
  // The value set by POINTROTATE is remembered apart from the flag, so a temporary change to the
  // flag can be undone.
  EXPECT_TRUE(h.walking_turns_off);
  SetHeroFrameDelay(5);
  EXPECT_EQ(h.step_delay, 5);
}

}  // namespace
}  // namespace vv::world
