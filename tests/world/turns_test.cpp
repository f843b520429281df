// The turn table, the turn player (lengths, displacements, footstep,
// shadows, the countdown that paces it) and SETFRAME's modes.
#include <gtest/gtest.h>

#include <vector>

#include "world/directions.h"
#include "world/shadow_state.h"
#include "world/turns.h"
#include "world_fixture.h"

namespace vv::world {
namespace {

// Checks a turn from choice to end: QueueTurn picks table entries for a change of view and sign,
// PlayTurnStep plays them frame by frame, and StepHero lets the countdown decide when a frame is
// due. The table tests use a bare HeroState, while the TurnPlayer tests need a loaded hero in a
// started scene, since they also read the draw object, the shadow call and the footstep sounds.
// WalkFrameForMode is tested alone, as a plain function of its arguments.
struct QueueCase {
  const char* name;
  int old_view, old_sign, new_view, new_sign;
  bool walking;
  int outfit;
  std::vector<std::pair<int, int>> expected;  // (slot, sign)
};

std::vector<std::pair<int, int>> Queued(const HeroState& h) {
  std::vector<std::pair<int, int>> out;
  // Without a turn under way the queue counts as empty, whatever queue_count holds, so a refused
  // turn compares equal to an empty expected list.
  if (!h.turning) return out;
  for (int i = 0; i < h.queue_count; ++i) out.emplace_back(h.queue[i].slot, h.queue[i].sign);
  return out;
}

TEST(QueueTurn, TheLastMatchingRowFillsTheQueue) {
  const QueueCase cases[] = {
      {"front to right, on the spot", 0, 1, 1, -1, false, 0, {{17, -1}, {18, -1}}},
      {"front to right, walking", 0, 1, 1, -1, true, 0, {{2, 1}, {3, 1}}},
      {"front to right, walking in the second outfit", 0, 1, 1, -1, true, 1, {{17, -1}, {18, -1}}},
      {"left to down-right: the later row wins", 1, 1, 3, -1, false, 0, {{15, 1}, {16, 1}, {17, -1}}},
      {"left to down-right walking: the later row has both columns", 1, 1, 3, -1, true, 0,
       {{15, 1}, {16, 1}, {17, -1}}},
      {"left to down-left", 1, 1, 3, 1, false, 0, {{15, 1}}},
      {"left to down-left walking", 1, 1, 3, 1, true, 0, {{0, 1}}},
      {"right to left on the spot", 1, -1, 1, 1, false, 0, {{19, -1}, {20, -1}, {13, 1}, {14, 1}}},
      {"left to right walking", 1, 1, 1, -1, true, 0, {{8, -1}}},
      {"up-left to down-left, same sign", 4, -1, 3, -1, false, 0, {{20, 1}, {13, -1}, {14, -1}, {15, -1}}},
      {"back to up-right", 2, 1, 4, 1, false, 0, {{13, -1}}},
      {"front to back", 0, 1, 2, 1, false, 0, {{17, 1}, {18, 1}, {19, 1}, {20, 1}}},
      {"front to front mirrored: no row", 0, 1, 0, -1, false, 0, {}},
      {"no change", 3, -1, 3, -1, false, 0, {}},
  };
  for (const QueueCase& c : cases) {
    SCOPED_TRACE(c.name);
    HeroState h;
    h.outfit = static_cast<int16_t>(c.outfit);
    // QueueTurn takes the new view and sign before the old ones, the reverse of the order in
    // QueueCase: the first case calls it with 1, -1, 0, 1.
    const bool queued = QueueTurn(h, c.new_view, c.new_sign, c.old_view, c.old_sign, c.walking);
    // An empty expected list stands for a change that no table row matches; QueueTurn must then
    // return false.
    EXPECT_EQ(queued, !c.expected.empty());
    EXPECT_EQ(Queued(h), c.expected);
    if (queued) {
      EXPECT_EQ(h.current_turn.slot, c.expected[0].first);
      EXPECT_EQ(h.current_turn.frame, 0);
      EXPECT_TRUE(h.first_step_mark);
    }
  }
}

// The same change from front to right gives slots 2 and 3 for a walking hero in the table above;
// with the switch set, walking = true still yields the pair 17 and 18.
TEST(QueueTurn, WalkingTurnsSwitchedOffTurnOnTheSpot) {
  HeroState h;
  h.walking_turns_off = true;
  ASSERT_TRUE(QueueTurn(h, 1, -1, 0, 1, true));
  EXPECT_EQ(Queued(h), (std::vector<std::pair<int, int>>{{17, -1}, {18, -1}}));
}

// Mode 0 keeps the frame. Mode 2 keeps it for sign 1 and moves it half a cycle of twelve for sign
// -1, and mode 4 does the reverse: 5 becomes 11, and 8 becomes 14 - 12 = 2. Modes 1 and 3, tried
// here with the sign equal to the previous one, return false.
TEST(SetFrame, ModesChooseTheFrameByTheSign) {
  struct Case {
    int frame, mode, sign, previous;
    bool ok;
    int out;
  };
  const Case cases[] = {
      {5, 0, -1, -1, true, 5},  {5, 2, 1, -1, true, 5},  {5, 2, -1, 1, true, 11}, {8, 2, -1, 1, true, 2},
      {5, 4, -1, 1, true, 5},   {5, 4, 1, -1, true, 11}, {5, 1, 1, 1, false, 0},  {5, 3, -1, -1, false, 0},
  };
  for (const Case& c : cases) {
    int out = -99;
    EXPECT_EQ(WalkFrameForMode(c.frame, c.mode, c.sign, c.previous, &out), c.ok);
    if (c.ok) {
      EXPECT_EQ(out, c.out) << c.frame << " mode " << c.mode;
    }
  }
}

class TurnPlayer : public testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    LoadHero();
    StartScene();
    HeroState& h = Hero();
    h.x = 300, h.y = 335;  // scale 0.5
    // The scale is stored in the hero's state, so it has to be recomputed after y is set by hand:
    // (335 - 200) / 270 = 0.5.
    RecomputeHeroScale(h);
  }
  // One entry (slot, sign) queued by hand.
  void Queue(int slot, int sign) {
    HeroState& h = Hero();
    h.queue[0] = {static_cast<int16_t>(slot), 0, static_cast<int16_t>(sign)};
    h.queue_count = 1;
    h.queue_position = 0;
    // Leaves the state a successful QueueTurn leaves: the first entry is also in current_turn, and
    // both turning and first_step_mark are set.
    h.current_turn = h.queue[0];
    h.turning = true;
    h.first_step_mark = true;
  }
  int PlayToEnd() {
    int steps = 0;
    // Each call plays one frame without looking at the countdown. The cap of 100 makes a turn that
    // never ends fail on its length instead of hanging the test.
    while (Hero().turning && steps < 100) {
      PlayTurnStep();
      ++steps;
    }
    return steps;
  }
};

// The displacements hold for scale 0.5. The sign mirrors only x: slot 1 moves by -19, 7 with sign
// 1 and by 19, 7 with sign -1, and its walk frames 9 and 3 lie half a cycle apart.
TEST_F(TurnPlayer, AWalkingTurnMovesTheHeroByItsStrideAndSetsTheWalkFrame) {
  struct Case {
    int slot, sign;
    float dx, dy;
    int frame;
  };
  const Case cases[] = {
      {0, 1, -20, 1, 3},   {1, 1, -19, 7, 9},    {1, -1, 19, 7, 3},    {2, -1, -6, 12.5f, 9}, {4, 1, 21.5f, -3, 3},
      {5, -1, -14, -11.5f, 3}, {7, 1, -18.5f, -6.5f, 3}, {8, -1, -42.5f, 0, 6}, {9, 1, -25, -5, 0}, {10, 1, 25, 2.5f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot * 10 + c.sign);
    HeroState& h = Hero();
    // The previous case moved the hero and so changed his scale; both go back to the start, or the
    // next stride would be measured from the wrong place.
    h.x = 300, h.y = 335;
    RecomputeHeroScale(h);
    h.walking = true;  // a walking hero keeps walking after the turn
    Queue(c.slot, c.sign);
    EXPECT_EQ(PlayToEnd(), TurnLength(c.slot, true));
    EXPECT_FLOAT_EQ(h.x, 300 + c.dx);
    EXPECT_FLOAT_EQ(h.y, 335 + c.dy);
    EXPECT_EQ(h.walk_frame, c.frame);
    EXPECT_NEAR(h.scale, (h.y - 200) / 270.0f, 1e-6);  // recomputed from the new y
  }
}

// Length depends on the slot and on whether the hero walks: slot 15 takes 2 frames here while he
// walks and 4 when he stands.
TEST_F(TurnPlayer, TurnsOnTheSpotAreShorterWhileWalking) {
  const std::pair<int, int> walking[] = {{15, 2}, {16, 3}, {13, 4}, {20, 4}, {9, 8}, {3, 4}};
  for (const auto& [slot, length] : walking) {
    Hero().walking = true;
    Queue(slot, 1);
    EXPECT_EQ(PlayToEnd(), length) << slot;
  }
  Hero().walking = false;
  Queue(15, 1);
  EXPECT_EQ(PlayToEnd(), 4);
}

TEST_F(TurnPlayer, OneFootstepAtFrameTwoOfTheFirstEntryAtHalfTheScale) {
  HeroState& h = Hero();
  ASSERT_TRUE(QueueTurn(h, 2, 1, 0, 1, false));  // four entries
  // A step plays the current frame and then moves on, so these two play frames 0 and 1 and the
  // third plays frame 2, where the footstep falls. Its scale is half of the hero's 0.5.
  PlayTurnStep();
  PlayTurnStep();
  EXPECT_EQ(World().sounds.footsteps, 0);
  PlayTurnStep();
  EXPECT_EQ(World().sounds.footsteps, 1);
  EXPECT_FLOAT_EQ(World().sounds.last_footstep_scale, 0.25f);
  // The three remaining entries also pass their frame 2, but must stay silent.
  PlayToEnd();
  EXPECT_EQ(World().sounds.footsteps, 1);
}

TEST_F(TurnPlayer, FramesAreDrawnAtTheTurnSizeWithTheirShadows) {
  HeroState& h = Hero();
  h.x = 300, h.y = 470;  // scale 1.0: the factor would enlarge, but never above 1
  RecomputeHeroScale(h);
  Queue(15, -1);  // factors 0.97, 0.98, 0.975, 0.97 (outfit 0)
  PlayTurnStep();
  // The same pointer is read again after the second turn, so the test relies on the hero keeping
  // one draw object while its picture changes.
  const gfx::DrawObject* o = Object(h.draw_object);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->w, 19);  // trunc(20 x 0.97)
  const HeroShadowCall& s = Shadows().last_hero_call;
  EXPECT_EQ(s.turn_slot, 15);
  EXPECT_EQ(s.turn_frame, 0);
  EXPECT_EQ(s.view, 0);
  EXPECT_EQ(s.sign, -1);
  EXPECT_EQ(s.y, 480);  // 10 below the feet at slot 15

  Queue(2, 1);  // a walking turn: the round shadow moves with the stride
  PlayTurnStep();
  PlayTurnStep();
  EXPECT_EQ(Shadows().last_hero_call.frame, 3);
  EXPECT_EQ(Shadows().last_hero_call.x, 304);
  EXPECT_EQ(Shadows().last_hero_call.y, 480);
  EXPECT_EQ(o->w, 20);  // 1.06 capped at 1.0
}

TEST_F(TurnPlayer, TheEndOfATurnStandsAHeroWhoDoesNotWalk) {
  HeroState& h = Hero();
  // The new facing is set here by the test; at the end of the turn it must appear in standing_view
  // and standing_sign.
  h.view = 1, h.sign = -1;
  ASSERT_TRUE(QueueTurn(h, 1, -1, 0, 1, false));
  // A value other than the standing frame 3, so that the check below proves the end of the turn
  // sets it.
  h.walk_frame = 7;
  PlayToEnd();
  EXPECT_FALSE(h.turning);
  EXPECT_EQ(h.walk_frame, 3);
  EXPECT_EQ(h.standing_view, 1);
  EXPECT_EQ(h.standing_sign, -1);
  EXPECT_TRUE(Shadows().last_hero_call.standing);
  const gfx::DrawObject* o = Object(h.draw_object);
  EXPECT_EQ(o->h, 20);  // the standing picture (40 high) at scale 0.5
}

TEST_F(TurnPlayer, TheStepCountdownPacesTheFrames) {
  HeroState& h = Hero();
  h.step_delay = 4;  // reloaded with trunc(4 x 1.3) = 5
  ASSERT_TRUE(QueueTurn(h, 2, 1, 0, 1, false));
  std::vector<int> frames;
  // The first step is due at once, moves to frame 1 and reloads 5. Five ticks bring the count to
  // 0, so the next steps fall at ticks 5 and 10.
  for (int tick = 0; tick < 12; ++tick) {
    StepHero();
    frames.push_back(h.current_turn.frame);
    TickHeroCountdown();
  }
  EXPECT_EQ(frames, (std::vector<int>{1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3}));
  // However many ticks ran out, one frame per step.
  for (int i = 0; i < 50; ++i) TickHeroCountdown();
  StepHero();
  EXPECT_EQ(h.current_turn.frame, 0);  // the second entry begins
  EXPECT_EQ(h.queue_position, 1);
  EXPECT_TRUE(HeroBusy());
}

}  // namespace
}  // namespace vv::world
