// Insertions and gestures: a scene insertion's frames, sound and end; the
// gesture commands' states; insertions that replace one another; the
// persons' insertions; the facing codes; the draw order of characters level
// with each other; the hero's default replies.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "scene/text_file.h"
#include "world/default_reply.h"
#include "world/draw_order.h"
#include "world/gesture.h"
#include "world/insertion.h"
#include "world/shadow_state.h"
#include "world/talk.h"
#include "world/talk_state.h"
#include "world_fixture.h"

namespace vv::world {
namespace {

using testing::ColourOf;
using testing::Packed;

// One frame line of a test insertion. The defaults mean no sound and no first shadow, so a bare
// frame name is enough for a plain line.
struct Line {
  const char* frame;
  int16_t sound = -1;
  int16_t shadow1_x = scene::kNoShadow, shadow1_y = 0;
};

// Works on a copy, since the scrambling is done in place. GLOBAL.ICS has to be handed over in this
// form.
std::vector<uint8_t> Scrambled(const std::string& text) {
  std::vector<uint8_t> b(text.begin(), text.end());
  scene::ScrambleText(b.data(), b.size());
  return b;
}

// Fills the scene tables and both file sources before each test, then starts the scene with the
// hero at 200, 400. The expected positions below are counted from that point.
class Insertions : public testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    scene::SceneState& s = scene::Scenes();
    // The scene state keeps pointers to the fixture's own sources, so no frame may run once the
    // fixture is gone.
    s.sceneFiles = &files;
    s.globalFiles = &global;
    scene::VariableTable& v = s.variables;
    for (const char* name : {"SLAP", "SHOOT", "GUN"}) v.variables[v.count++].name.Set(name);
    s.sounds.count = 2;
    s.sounds.sounds[0].name.Set("DRZWI.SND");
    s.sounds.sounds[1].name.Set("NEXT.SND");
    // Each picture is put into both sources, so a frame is found whether it is asked for as a
    // scene's file or a global one.
    for (const char* f : {"A.PBM", "B.PBM", "C.PBM", "N.PBM", "G.PBM"}) {
      files.Add(f, Packed(10, 20, ColourOf(f)));
      global.Add(f, Packed(10, 20, ColourOf(f)));
    }
    // Two gesture frames each; BOPRO1, the held pose, one.
    std::string ics;
    for (const char* g : {"PP_D0", "SC34P1", "OPUSZCZA_WYC_DM_RU", "SPPRP0", "BO34P2", "BOPRO2", "SPSTP", "KLFR", "KOLT",
                         "KLPRO", "KLTYL", "34PKL", "MONETA", "34TKL", "MOW34"})
      ics += std::string("[") + g + "]\nG.PBM 0 0 19 1000 0 1000 0\nG.PBM 0 0 19 1000 0 1000 0\n";
    ics += "[BOPRO1]\nG.PBM 0 0 19 1000 0 1000 0\n";
    global.Add("GLOBAL.ICS", Scrambled(ics));
    // The order matters: the single line of NEXT follows directly behind the last line of OTWIERA
    // and has sound 1. A player that runs one line too far would play that sound.
    AddInsertion("OTWIERA", {{"A.PBM"}, {"B.PBM", 0}, {"C.PBM"}});
    AddInsertion("NEXT", {{"N.PBM", 1}});
    AddInsertion("SHADOWED", {{"A.PBM", -1, 6, -2}, {"B.PBM"}});
    // The tables must be filled before the scene starts; the hero's place and step delay are set
    // afterwards so that the start can't replace them.
    StartScene();
    Hero().x = 200, Hero().y = 400;
    Hero().step_delay = 1;
  }

  // Appends the lines to the one table that all insertions share and records only the first index
  // and the count. After three lines of OTWIERA, the next insertion's firstLine is three higher.
  void AddInsertion(const char* name, std::vector<Line> lines) {
    scene::InsertionTable& t = scene::Scenes().insertions;
    scene::Insertion& e = t.insertions[static_cast<size_t>(t.count++)];
    e.name.Set(name);
    e.firstLine = t.lineCount;
    e.lineCount = static_cast<int16_t>(lines.size());
    for (const Line& l : lines) {
      scene::InsertionLine& out = t.lines[static_cast<size_t>(t.lineCount++)];
      out.frame.Set(l.frame);
      // The two x offsets differ so that a test can tell from the frame's position which facing
      // was used.
      out.xRight = 2, out.xLeft = 8, out.y = 19;
      out.shadow1X = l.shadow1_x, out.shadow1Y = l.shadow1_y;
      out.shadow2X = scene::kNoShadow;
      out.sound = l.sound;
      out.channel = 1;
      out.volume = 64;
    }
  }

  // Frames until the hero's insertion has ended (at most `max`).
  void PlayOut(int max = 40) {
    // The limit also ends the loop for a held pose, which starts again by itself and would keep it
    // running.
    for (int i = 0; i < max && HeroInsertionPlays(); ++i) Frame();
    // One more frame lets a macro that was just released run its next command.
    Frame();
  }

  const InsertionState& Ins() { return World().insertions; }
  int State() { return static_cast<int>(Ins().gesture_state); }

  scene::MemoryFileSource files;
};

TEST_F(Insertions, ASceneInsertionShowsEachLineOncePlaysItsOwnSoundsAndReleasesItsMacro) {
  // LET stands behind the insertion, so A turns 1 only when the macro has been let go.
  Compile("[M]\nRUNINSERTION VASK OTWIERA 1.0 0 -\nLET A 1\n");
  Start("M");
  Frame();
  EXPECT_TRUE(HeroInsertionPlays());
  EXPECT_FALSE(Ready("M"));
  // The first frame takes up the command; the next three draw one line each.
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(Ins().log.frames_drawn, 3);
  EXPECT_EQ(Var("A"), 0) << "the macro waits for the end";
  PlayOut();
  EXPECT_EQ(Var("A"), 1);
  EXPECT_EQ(Ins().log.frames_drawn, 3);
  // Of the three lines only B.PBM has a sound, so one sound in all shows that no line was played
  // twice.
  EXPECT_EQ(World().sounds.played, 1);
  EXPECT_EQ(World().sounds.last_sound, 0) << "the line behind the last is the next insertion's";
}

TEST_F(Insertions, TheLinesOffsetForTheFacingPlacesTheFrameAndTheFactorScalesIt) {
  struct Case {
    const char* command;
    int x;  // the frame's left edge
    int width;
  };
  // The picture is 10 pixels wide, so half scale gives a width of 5 and turns the offset 2 into 1.
  // With factor 9 the product 4.5 is held to 1.0, the same result as factor 2.
  Hero().scale = 0.5f;
  const Case cases[] = {
      {"RUNINSERTION VASK OTWIERA 1.0 0", 200 - 1, 5},   // x offset 2 at scale 0.5
      {"RUNINSERTION VASK OTWIERA 1.0 1", 200 - 4, 5},   // mirrored: offset 8
      {"RUNINSERTION VASK OTWIERA 2.0 0", 200 - 2, 10},  // factor 2: scale 1.0
      {"RUNINSERTION VASK OTWIERA 9.0 0", 200 - 2, 10},  // clamped to 1.0
  };
  for (const Case& c : cases) {
    Compile(std::string("[M]\n") + c.command + "\n");
    Start("M");
    // Two frames are needed: one takes up the command and the second draws the first line.
    Frame();
    Frame();
    const gfx::DrawObject* o = Object(Hero().draw_object);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->x, c.x) << c.command;
    EXPECT_EQ(o->w, c.width) << c.command;
    // The insertion must be over before the next row, or that row would start on top of it.
    PlayOut();
  }
}

TEST_F(Insertions, FacingCodes) {
  struct Case {
    int code, sign, previous, hero, current, facing;
  };
  // For the hero, the rows with code 3 give the previous facing and those with -3 its opposite. A
  // person with code 3, and the hero with the unlisted code 7, keep the current facing: sign 1,
  // previous 1 and current -1 give -1.
  const Case cases[] = {
      {0, -1, -1, 1, -1, 1},  {1, 1, 1, 1, 1, -1},   {2, -1, 1, 0, 1, -1},  {3, 1, 1, 1, -1, 1},
      {3, 1, -1, 1, 1, -1},   {4, -1, 1, 1, -1, 1},  {4, 1, -1, 1, 1, -1},  {-3, 1, -1, 1, -1, 1},
      {-3, 1, 1, 1, 1, -1},   {3, 1, 1, 0, -1, -1},  {7, 1, 1, 1, -1, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(InsertionFacing(c.code, c.sign, c.previous, c.hero != 0, c.current), c.facing)
        << c.code << " " << c.sign << " " << c.previous << " " << c.hero;
}

TEST_F(Insertions, TheHerosShadowsFollowTheLinesPoints) {
  Hero().full_size = true;
  // Facing code 1 turns the insertion to the left, so the shadow's x offset 6 is subtracted: 200 -
  // 6 = 194. The y offset -2 is not mirrored and gives 398.
  Compile("[M]\nRUNINSERTION VASK SHADOWED 1.0 1\n");
  Start("M");
  Frame();
  Frame();
  const HeroShadowCall& call = Shadows().last_hero_call;
  EXPECT_EQ(call.x, 200 - 6) << "mirrored with the facing";
  EXPECT_EQ(call.y, 400 - 2);
  // Frame 3 marks a shadow that belongs to an insertion; the idle animation test relies on this
  // value not turning up.
  EXPECT_EQ(call.frame, 3);
  EXPECT_EQ(call.which, 0);
  EXPECT_FALSE(call.both_shadows) << "a lone first shadow";
  Frame();
  // The draw object itself stays in the list and is only hidden, so it is looked up first and then
  // its shown flag is checked.
  const gfx::DrawObject* first = Object(Shadows().hero[0].draw_object);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->shown, 0) << "the next line has no point: the shadow goes";
}

// One waiting or one-phase gesture command per row: the gesture it starts,
// whether its macro waits, GestureState while it plays and after the
// macro went on.
TEST_F(Insertions, GestureCommandsAndTheirStates) {
  struct Case {
    const char* command;
    int16_t view, sign, outfit;
    const char* gesture;  // "" none
    bool waits;
    int playing_state, final_state;
  };
  // View, n and outfit together choose the gesture. A row without a gesture must not wait, because
  // no end would ever come to release its macro. SHOOT does start a gesture but goes on at once
  // and leaves the state at 0.
  const Case cases[] = {
      {"PICKUP 0", 0, 1, 0, "PP_D0", true, 1, 0},
      {"PICKUP 7", 3, 1, 0, "SC34P1", true, 1, 0},
      {"GIVE 9", 4, 1, 1, "OPUSZCZA_WYC_DM_RU", true, 1, 0},
      {"SHOOTF 0", 1, -1, 0, "SPPRP0", true, 1, 0},
      {"SHOOTF 0", 0, 1, 0, "", false, 0, 0},        // no shooting gesture facing the front
      {"PICKUP 0", 2, 1, 0, "", false, 0, 0},        // GLOBAL.ICS lacks PP_U0: the macro goes on
      {"SLAPF 2", 3, 1, 0, "BO34P2", true, 1, 0},
      {"SLAPF 5", 1, 1, 0, "BOPRO2", true, 1, 0},    // another n: the last variant
      {"SLAPF 1", 1, 1, 0, "BOPRO1", false, 3, 3},   // the held pose goes on repeating
      {"SLAPF 0", 2, 1, 0, "", false, 0, 0},
      {"SHOOT", 4, 1, 0, "SPSTP", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // Both resets are needed for each row: the first removes a held pose still playing, the second
    // clears last_gesture, which the rows expecting no gesture compare with an empty name.
    ResetInsertionsForScene();
    World().insertions.log = InsertionLog{};
    Hero().view = c.view, Hero().sign = c.sign, Hero().outfit = c.outfit;
    Compile(std::string("[M]\n") + c.command + "\nLET A 1\n");
    // A is still 1 from the row before and would make a waiting macro look released.
    scene::SetVariable(scene::Scenes().variables, "A", 0);
    Start("M");
    Frame();
    EXPECT_STREQ(Ins().log.last_gesture, c.gesture);
    Frame();  // a macro that goes on sets A now
    EXPECT_EQ(Var("A"), c.waits ? 0 : 1);
    EXPECT_EQ(State(), c.playing_state);
    EXPECT_EQ(HeroInsertionPlays(), *c.gesture != '\0');
    // A held pose does not end by itself, so four frames are enough to see that it goes on.
    PlayOut(c.playing_state == 3 ? 4 : 40);
    Frame();
    EXPECT_EQ(Var("A"), 1);
    EXPECT_EQ(State(), c.final_state);
    // In state 3 the pose is still playing, so the checks that belong to a gesture's end are left
    // out.
    if (c.final_state != 3) {
      EXPECT_FALSE(HeroInsertionPlays());
      EXPECT_EQ(Var("SLAP"), 0) << "cleared at the gesture's end";
      EXPECT_EQ(Var("SHOOT"), 0);
    }
  }
}

TEST_F(Insertions, SlapFOneHoldsThePoseUntilSlapFTwoWhichWaitsForItsOwnGesture) {
  Hero().view = 1;
  // DONOTHING keeps the macro busy while the pose repeats. Since SLAPF 1 does not wait, SLAPF 2
  // would otherwise follow before any repeat could be seen.
  Compile("[M]\nSLAPF 1\nDONOTHING 12\nSLAPF 2\nLET A 1\n");
  Start("M");
  for (int i = 0; i < 10; ++i) Frame();
  // BOPRO1 has a single frame, so ten frames leave room for several starts.
  EXPECT_GE(Ins().log.gestures_started, 3) << "the pose starts again at each end";
  EXPECT_EQ(State(), 3);
  EXPECT_EQ(Var("SLAP"), 0) << "cleared as each pose ends";
  // The log gives a C string; wrapping it in std::string compares the letters and not the
  // addresses.
  for (int i = 0; i < 8 && std::string(Ins().log.last_gesture) != "BOPRO2"; ++i) Frame();
  EXPECT_STREQ(Ins().log.last_gesture, "BOPRO2");
  EXPECT_EQ(Var("A"), 0);
  PlayOut();
  Frame();
  EXPECT_EQ(Var("A"), 1);
  EXPECT_EQ(State(), 0);
  EXPECT_FALSE(HeroInsertionPlays()) << "the held pose is over";
}

TEST_F(Insertions, AReplacedInsertionEndsCleanly) {
  // A gesture over a scene insertion releases the insertion's macro.
  Hero().view = 4;
  // M waits for its insertion while S starts a gesture on the same hero. A can become 1 this early
  // only if the replaced insertion lets M go.
  Compile("[M]\nRUNINSERTION VASK OTWIERA 1.0 0 -\nLET A 1\n[S]\nSHOOT\n");
  Start("M");
  Frame();
  Start("S");
  Frame();
  Frame();
  EXPECT_EQ(Var("A"), 1);
  // The shooting gesture has to finish first, so that the second half begins with a free hero.
  PlayOut();
  // A scene insertion over a waiting gesture lets the gesture's command go on.
  Hero().view = 0;
  // A already holds 1, so the second insertion's macro sets 2. B shows separately that the macro
  // behind PICKUP went on.
  Compile("[M]\nPICKUP 0\nLET B 1\n[R]\nRUNINSERTION VASK OTWIERA 1.0 0 -\nLET A 2\n");
  Start("M");
  Frame();
  EXPECT_EQ(State(), 1);
  Start("R");
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(Var("B"), 1);
  // The gesture was cut off before its end, yet the state must return to 0, or the next waiting
  // command would meet an old state.
  EXPECT_EQ(State(), 0);
  PlayOut();
  Frame();
  EXPECT_EQ(Var("A"), 2);
}

TEST_F(Insertions, IdleAnimationsSetNoStateAndDrawNoShadows) {
  PlayIdleGesture("KLFR");
  EXPECT_TRUE(HeroInsertionPlays());
  // The second call comes while the first animation plays and is dropped; the count of 1 shows
  // that it neither replaced nor restarted it.
  PlayIdleGesture("KLFR");
  EXPECT_EQ(Ins().log.gestures_started, 1) << "not over a playing insertion";
  PlayOut();
  EXPECT_EQ(State(), 0) << "only the waiting commands' gestures end in state 2";
  EXPECT_NE(Shadows().last_hero_call.frame, 3) << "no insertion shadow";
  // The idle animation must leave nothing behind that PICKUP could take for the end of its own
  // gesture.
  Compile("[M]\nPICKUP 0\nLET A 1\n");
  Start("M");
  Frame();
  EXPECT_EQ(Var("A"), 0) << "PICKUP after an idle animation still waits for its gesture";
}

TEST_F(Insertions, ExtraSevenAndNinePlayTheIdleAnimationOfTheView) {
  struct Case {
    int number;
    int16_t view, outfit;
    const char* gesture;  // "" none
  };
  // Outfit matters as well as view: in view 3, number 7 gives 34PKL in outfit 0 and MOW34 in
  // outfit 1. Outfit 1 facing view 1 has nothing for number 9.
  const Case cases[] = {{9, 0, 0, "KOLT"}, {7, 1, 0, "KLPRO"}, {9, 2, 0, "KLTYL"}, {7, 3, 0, "34PKL"},
                        {9, 3, 0, "MONETA"}, {7, 4, 0, "34TKL"}, {7, 3, 1, "MOW34"}, {9, 1, 1, ""}};
  for (const Case& c : cases) {
    ResetInsertionsForScene();
    World().insertions.log = InsertionLog{};
    Hero().view = c.view, Hero().outfit = c.outfit;
    ExtraIdleGesture(c.number);
    EXPECT_STREQ(Ins().log.last_gesture, c.gesture) << c.number << " " << c.view << " " << c.outfit;
    EXPECT_EQ(State(), 0);
  }
  // Facing the front, EXTRA 7 takes the colt only with the gun.
  Hero().view = 0, Hero().outfit = 0;
  std::set<std::string> without, with;
  // No frame runs between the calls, so a new name reaches the log only if a call may start over
  // an animation still playing, unlike PlayIdleGesture.
  for (int i = 0; i < 16; ++i) {
    ExtraIdleGesture(7);
    without.insert(Ins().log.last_gesture);
  }
  scene::SetVariable(scene::Scenes().variables, "GUN", 1);
  for (int i = 0; i < 16; ++i) {
    ExtraIdleGesture(7);
    with.insert(Ins().log.last_gesture);
  }
  // The sets drop repeats, so sixteen calls give one name without the gun and both names with it.
  EXPECT_EQ(without, (std::set<std::string>{"KLFR"}));
  EXPECT_EQ(with, (std::set<std::string>{"KLFR", "KOLT"}));
}

TEST_F(Insertions, APersonsInsertionStepsItsFramesAndShadowAndReleasesItsMacro) {
  const int p = AddPerson("WIRT", 2, {0});
  AddInsertion("WINKT", {{"A.PBM", 0, 4, 1}, {"B.PBM"}});
  // SetUp started the scene before this person existed, so it is started again. The position is
  // set afterwards.
  StartScene();
  World().persons[p].x = 300, World().persons[p].y = 420;
  World().persons[p].step_delay = 1;
  World().persons[p].full_size = true;
  Compile("[M]\nRUNINSERTION WIRT WINKT 1.0 1 -\nLET A 1\n");
  Start("M");
  Frame();
  Frame();
  EXPECT_TRUE(PersonInsertionPlays(p));
  EXPECT_EQ(Shadows().last_person, p);
  EXPECT_EQ(World().persons[p].current_frame, 1) << "the walk frame counter moves on";
  EXPECT_EQ(World().sounds.played, 1);
  // Four frames cover the second line, the insertion's end and the LET behind it.
  for (int i = 0; i < 4; ++i) Frame();
  EXPECT_FALSE(PersonInsertionPlays(p));
  EXPECT_EQ(Var("A"), 1);
}

TEST_F(Insertions, CharactersLevelWithEachOtherKeepTheirOrderOthersSortByFeet) {
  struct Case {
    float y;     // the second person's feet; the first stands at 400
    int above;   // the second ends above the first (1), below (0), where it was (-1)
  };
  // A larger y means feet further down the screen, nearer the viewer. So 420 puts the second
  // person above the first, 380 below, and an equal 400 must leave the order alone.
  const Case cases[] = {{400.0f, -1}, {380.0f, 0}, {420.0f, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    gfx::ResetSpriteLayer();
    ResetWorld();
    // AddPerson appends, so without this the persons of the row before would still be there.
    scene::Scenes().persons.count = 0;
    const int a = AddPerson("A", 1, {0});
    const int b = AddPerson("B", 1, {0});
    StartScene();
    World().persons[a].x = 300, World().persons[a].y = 400;
    World().persons[b].x = 304, World().persons[b].y = c.y;
    World().persons[a].full_size = World().persons[b].full_size = true;
    // Looks both objects up again on each call, because sorting can move them in the layer. The
    // higher position is the one drawn on top.
    auto b_above = [&] {
      return gfx::FindDrawObject(World().persons[b].draw_object) > gfx::FindDrawObject(World().persons[a].draw_object);
    };
    // With equal feet there is no fixed right order, only the one from before the drawing, so it
    // is noted here.
    const bool before = b_above();
    DrawPersonFrame(b);
    DrawPersonFrame(a);
    // b is drawn again where a overlaps it.
    DrawPersonFrame(b);
    EXPECT_EQ(b_above(), c.above < 0 ? before : c.above == 1);
  }
}

class DefaultReplies : public Insertions {};

TEST_F(DefaultReplies, ThreeRepliesInARowCycleFromTheOppositeSide) {
  ResetTalking();
  const DefaultReplyLine lines[kDefaultReplyCount] = {{"Eins.", 80}, {"Zwei.", 90}, {"Drei.", 100}};
  struct Case {
    int clicked_x;
    int index;
    int side;
  };
  // After the reset the replies run 1, 2, 0, 1. The middle of the screen divides the sides: a
  // click at 321 puts the face on the left, one at 320 on the right.
  const Case cases[] = {{500, 1, kLeftPanel}, {100, 2, kRightPanel}, {321, 0, kLeftPanel}, {320, 1, kRightPanel}};
  for (const Case& c : cases) {
    EXPECT_EQ(GiveDefaultReply(lines, c.clicked_x, 0), c.index) << c.clicked_x;
    EXPECT_TRUE(TalkActive());
    EXPECT_EQ(Talking().face_side, c.side) << c.clicked_x;
    EXPECT_STREQ(Talking().text.data(), lines[c.index].text.data());
    // The refused call must not move the cycle on: after reply 1 the next row still expects 2, not
    // 0.
    EXPECT_EQ(GiveDefaultReply(lines, c.clicked_x, 0), -1) << "not while a line is said";
    // Without this the line would still be running and the next row would get -1.
    EndTalk();
  }
  // The number in the name is ten times the index plus one, in three digits: index 2 gives 030.
  EXPECT_STREQ(DefaultReplyVoice(0), "N010.SND");
  EXPECT_STREQ(DefaultReplyVoice(2), "N030.SND");
}

}  // namespace
}  // namespace vv::world
