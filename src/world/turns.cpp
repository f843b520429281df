// The turn table and the turn player.
#include "world/turns.h"

#include <algorithm>

#include "script/interpreter.h"
#include "shell/config.h"
#include "world/character_draw.h"
#include "world/directions.h"
#include "world/walking.h"
#include "world/world_state.h"

namespace vv::world {
namespace {

// How an entry's sign follows from the new sign s and the old sign s0.
enum class Sgn : uint8_t { S, NegS, S0, NegS0, Plus, Minus };
// Opposite and Same test the product of the two signs, so they rely on both being +1 or -1.
// LeftToRight means the new sign is 1 and the old one -1; RightToLeft is the reverse.
enum class When : uint8_t { Any, Opposite, Same, LeftToRight, RightToLeft };

// One turning slot to play, with its sign still expressed relative to the signs of the change;
// SignOf makes it a number when the row is queued.
struct Entry {
  int8_t slot;
  Sgn sign;
};

// `from` is the old view and `to` the new one. The counts are needed because unused array places
// are zero-filled, and slot 0 is a real slot that could not mark the end of a list.
struct Row {
  int8_t from, to;
  When when;
  Entry walking[4];
  uint8_t walking_count;
  Entry spot[4];
  uint8_t spot_count;
};

using enum Sgn;

// Tested in this order; the last row that matches wins. Rows whose two
// columns are equal repeat the entries.
constexpr Row kRows[] = {
    {0, 1, When::Any, {{2, NegS}, {3, NegS}}, 2, {{17, S}, {18, S}}, 2},
    {2, 1, When::Any, {{6, S}, {7, S}}, 2, {{13, S}, {14, S}}, 2},
    {1, 2, When::Any, {{4, NegS0}, {5, NegS0}}, 2, {{19, S0}, {20, S0}}, 2},
    {1, 0, When::Any, {{0, S0}, {1, S0}}, 2, {{15, S0}, {16, S0}}, 2},
    {4, 4, When::Opposite, {{5, S0}, {6, S0}}, 2, {{20, S}, {13, S0}}, 2},
    {3, 4, When::Opposite, {{3, S}, {4, S}}, 2, {{18, NegS}, {19, NegS}}, 2},
    {4, 3, When::Opposite, {{7, S}, {0, S}}, 2, {{14, S}, {15, S}}, 2},
    {3, 3, When::Opposite, {{1, S0}, {2, S0}}, 2, {{16, S0}, {17, S}}, 2},
    {1, 3, When::Any, {{0, S}}, 1, {{15, S}}, 1},
    {3, 0, When::Any, {{1, S0}}, 1, {{16, S0}}, 1},
    {0, 3, When::Any, {{2, NegS}}, 1, {{17, S}}, 1},
    {3, 1, When::Any, {{3, NegS}}, 1, {{18, S}}, 1},
    {1, 4, When::Any, {{4, S}}, 1, {{19, NegS}}, 1},
    {4, 2, When::Any, {{5, S0}}, 1, {{20, NegS0}}, 1},
    {2, 4, When::Any, {{6, NegS}}, 1, {{13, NegS}}, 1},
    {4, 1, When::Opposite, {{7, S}}, 1, {{14, S}}, 1},
    {1, 1, When::RightToLeft, {{8, Minus}}, 1, {{15, Plus}, {16, Plus}, {17, Minus}, {18, Minus}}, 4},
    {1, 1, When::LeftToRight, {{8, Plus}}, 1, {{19, Minus}, {20, Minus}, {13, Plus}, {14, Plus}}, 4},
    {0, 2, When::Any, {{10, Plus}}, 1, {{17, Plus}, {18, Plus}, {19, Plus}, {20, Plus}}, 4},
    {2, 0, When::Any, {{9, Plus}}, 1, {{13, Plus}, {14, Plus}, {15, Plus}, {16, Plus}}, 4},
    {4, 3, When::Same, {{20, NegS}, {13, S}, {14, S}, {15, S}}, 4, {{20, NegS}, {13, S}, {14, S}, {15, S}}, 4},
    {3, 4, When::Same, {{16, S}, {17, NegS}, {18, NegS}, {19, NegS}}, 4, {{16, S}, {17, NegS}, {18, NegS}, {19, NegS}}, 4},
    {1, 4, When::Same, {{19, S}, {20, S}, {13, NegS}}, 3, {{19, S}, {20, S}, {13, NegS}}, 3},
    {1, 3, When::Opposite, {{15, S0}, {16, S0}, {17, S}}, 3, {{15, S0}, {16, S0}, {17, S}}, 3},
    {0, 4, When::Any, {{17, NegS}, {18, NegS}, {19, NegS}}, 3, {{17, NegS}, {18, NegS}, {19, NegS}}, 3},
    {2, 3, When::Any, {{13, S}, {14, S}, {15, S}}, 3, {{13, S}, {14, S}, {15, S}}, 3},
    {3, 2, When::Any, {{18, S0}, {19, S0}, {20, S0}}, 3, {{18, S0}, {19, S0}, {20, S0}}, 3},
    {3, 1, When::Opposite, {{16, NegS}, {17, S}, {18, S}}, 3, {{16, NegS}, {17, S}, {18, S}}, 3},
    {4, 1, When::Same, {{20, NegS}, {13, S}, {14, S}}, 3, {{20, NegS}, {13, S}, {14, S}}, 3},
    {4, 0, When::Any, {{14, NegS0}, {15, NegS0}, {16, NegS0}}, 3, {{14, NegS0}, {15, NegS0}, {16, NegS0}}, 3},
};

// Tells whether a row applies to new sign s and old sign s0. With s = 1 and s0 = -1, Any, Opposite
// and LeftToRight hold; Same and RightToLeft do not.
bool Holds(When w, int s, int s0) {
  switch (w) {
    case When::Any: return true;
    case When::Opposite: return s * s0 == -1;
    case When::Same: return s * s0 == 1;
    case When::RightToLeft: return s == -1 && s0 == 1;
    case When::LeftToRight: return s == 1 && s0 == -1;
  }
  return false;
}

// Works out the actual sign of an entry: NegS0 with s0 = -1 gives 1, whatever s is. Plus and Minus
// ignore both signs.
int16_t SignOf(Sgn g, int s, int s0) {
  switch (g) {
    case S: return static_cast<int16_t>(s);
    case NegS: return static_cast<int16_t>(-s);
    case S0: return static_cast<int16_t>(s0);
    case NegS0: return static_cast<int16_t>(-s0);
    case Plus: return 1;
    case Minus: return -1;
  }
  return 1;
}

// Where a walking turn leaves the hero: displacement at scale 1 (dx taken
// times the entry's sign) and the walk frame for sign +1 and -1.
struct Displacement {
  int dx, dy;
  int frame_plus, frame_minus;
};
// Indexed by walking slot. PlayTurnStep applies a row once, after the slot's last frame; until
// then the hero's position stays where the slot began.
constexpr Displacement kDisplacement[kWalkingTurnSlots] = {
    {-40, 2, 3, 3},  {-38, 14, 9, 3}, {12, 25, 9, 9}, {45, 10, 9, 9}, {43, -6, 3, 3},  {28, -23, 9, 3},
    {-26, -18, 9, 9}, {-37, -13, 3, 3}, {85, 0, 6, 6}, {-50, -10, 0, 0}, {50, 5, 0, 0}};

// The shadow of a walking-turn frame moves with the stride; shift per frame.
constexpr int8_t kTurnShadowDx[kWalkingTurnSlots][kTurnFrames] = {
    {-7, -18, -35, -47}, {-8, -16, -30, -36}, {2, 4, 7, 10},    {10, 20, 30, 40},
    {10, 20, 30, 40},    {6, 12, 18, 22},     {-4, -9, -17, -22}, {-9, -18, -25, -30},
    {15, 20, 44, 55, 75, 85, 80, 75}, {-5, -10, -18, -22, -30, -38, -45, -50}, {5, 10, 18, 22, 30, 38, 45, 50}};
constexpr int8_t kTurnShadowDy[kWalkingTurnSlots][kTurnFrames] = {
    {0, 0, 0, 0},     {1, 3, 5, 7},       {5, 10, 15, 20},  {2, 4, 6, 8},
    {-1, -2, -3, -4}, {-5, -10, -10, -15}, {-4, -8, -12, -14}, {-3, -6, -8, -10},
    {0, -1, -2, -2, -2, -2, -2, -1}, {0, -8, -15, -22, -27, -20, -17, -10}, {8, 14, 18, 23, 25, 19, 11, 5}};
// The rotation shadows of slots 13..20 sit this far below the feet (x scale).
constexpr int8_t kSpotShadowDy[8] = {0, 0, 10, 12, 12, 10, 0, 0};

// Spot slots take only a vertical offset from their own table: slot 15 has index 2 there, so at
// scale 0.5 its shadow lies 5 pixels below the feet. Walking slots shift the shadow per frame
// instead, mirrored by the sign in x but not in y.
void DrawTurnShadow(const HeroState& h, const TurnEntry& t) {
  HeroShadowCall c;
  c.sign = t.sign;
  if (t.slot >= kFirstSpotTurnSlot) {
    c.view = 0;
    c.x = TruncInt(h.x);
    c.y = TruncInt(h.y + kSpotShadowDy[t.slot - kFirstSpotTurnSlot] * h.scale);
    c.frame = 0;
    c.turn_slot = t.slot;
    c.turn_frame = t.frame;
  } else {
    c.view = h.view;
    c.x = TruncInt(h.x + kTurnShadowDx[t.slot][t.frame] * h.scale * t.sign);
    c.y = TruncInt(h.y + kTurnShadowDy[t.slot][t.frame] * h.scale);
    c.frame = t.slot == 8 ? 6 : 3;
  }
  DrawHeroShadow(c);
}

}  // namespace

// Only a successful match touches the hero, so a false return leaves a queue that is already
// playing as it was. View 0 or 2 with just the sign changed has no row and returns false.
bool QueueTurn(HeroState& h, int n, int s, int o, int s0, bool walking_turn) {
  if (n == o && s == s0) return false;
  // All three conditions must hold for the walking column; otherwise the spot column is used, even
  // when a walking turn was asked for.
  const bool walking = walking_turn && !h.walking_turns_off && h.outfit == 0;
  const Row* match = nullptr;
  // There is no early exit because a later, narrower row must override a general one. Going from
  // view 1 to 3 with opposite signs matches the Any row with one entry first, then the Opposite
  // row with three, and the latter is queued.
  for (const Row& r : kRows)
    if (r.from == o && r.to == n && Holds(r.when, s, s0)) match = &r;
  if (!match) return false;
  const Entry* entries = walking ? match->walking : match->spot;
  const int count = walking ? match->walking_count : match->spot_count;
  // Signs are fixed here, so playing needs no knowledge of the old facing. From view 4 to 1 with
  // both signs 1, the spot column queues slot 20 with sign -1, then 13 and 14 with sign 1.
  for (int i = 0; i < count; ++i) h.queue[i] = {entries[i].slot, 0, SignOf(entries[i].sign, s, s0)};
  h.queue_count = static_cast<uint8_t>(count);
  h.queue_position = 0;
  // A copy is played: PlayTurnStep counts frames in current_turn and leaves the queue entries
  // alone.
  h.current_turn = h.queue[0];
  h.turning = true;
  // Armed once per queue, not per slot, so a turn of several slots sounds this footstep only once.
  h.first_step_mark = true;
  return true;
}

// Stepping aside overrides everything else. Otherwise a step_delay of 10 becomes 13, and a
// configured speed of 4 brings it to 9; the lower bound of 1 catches speeds that would use up the
// whole delay. The setting is read as signed, so a negative one lengthens the delay.
int32_t HeroStepReload(const HeroState& h) {
  if (h.stepping_aside) return kAsideStepDelay;
  int32_t reload = TruncInt(h.step_delay * 1.3);
  if (!h.tempo_fixed) reload -= static_cast<int16_t>(shell::ConfigWord(shell::kCfgWalkSpeed));
  return std::max(reload, int32_t{1});
}

// The hero gets no displacement for the slot that was cut short. Returning early when nothing is
// turning keeps the script action from being ended without a turn.
void AbandonTurn() {
  HeroState& h = World().hero;
  if (!h.turning) return;
  h.turning = false;
  h.current_turn = {};
  h.queue_count = 0;
  script::EndAction(script::ActionKind::HeroTurn, 0);
}

void PlayTurnStep() {
  WorldState& w = World();
  HeroState& h = w.hero;
  if (!h.turning) return;
  // A reference, so the increment below persists between calls. Assigning current_turn later also
  // changes what t refers to, so finish with t's slot and sign before that.
  TurnEntry& t = h.current_turn;
  const int length = TurnLength(t.slot, h.walking);
  // A frame outside the slot's length draws nothing but still counts on, so the queue cannot stall
  // on it.
  if (t.frame >= 0 && t.frame < length) {
    // The per-frame size factor may enlarge the picture, but never past full size: scale 0.8 with
    // factor 1.5 is drawn at 1.0, not 1.2.
    const float factor = w.sprites.turn_size[t.slot][t.frame];
    const float scale = std::min(h.scale * factor, 1.0f);
    DrawHeroPicture(TurnPicture(w.sprites, t.slot, t.frame), w.sprites.turns[t.slot].hotspot[t.frame], t.sign, scale);
    DrawTurnShadow(h, t);
    h.drawn_turn = t;
  }
  if (t.frame == 2 && h.first_step_mark) {
    PlayHeroFootstep(h.scale * 0.5f);
    h.first_step_mark = false;
  }
  ++t.frame;
  // The slot's last frame is drawn and the slot is finished in the same call, so no step is spent
  // between slots.
  if (t.frame < length) return;

  if (t.slot >= 0 && t.slot < kWalkingTurnSlots) {
    const Displacement& d = kDisplacement[t.slot];
    // Slot 3 with sign -1 at scale 0.5 moves the hero by -22.5 in x and 5 in y, and walking
    // resumes at frame 9. Spot slots skip this block and leave him in place.
    h.x += static_cast<float>(d.dx * t.sign) * h.scale;
    h.y += static_cast<float>(d.dy) * h.scale;
    h.walk_frame = t.sign > 0 ? d.frame_plus : d.frame_minus;
  }
  // Must follow the move, so that the next slot is drawn and displaced with the scale of the new
  // position.
  RecomputeHeroScale(h);
  ++h.queue_position;
  if (h.queue_position < h.queue_count) {
    h.current_turn = h.queue[h.queue_position];
    h.current_turn.frame = 0;
    return;
  }
  // Cleared before the hero is stood and the action ended: an AbandonTurn reached from either call
  // then returns at once instead of ending the action a second time.
  h.turning = false;
  h.current_turn = {};
  h.queue_count = 0;
  // A walking hero goes on toward his target; one who stood turns into his
  // standing pose. Either way a macro waiting for the turn goes on.
  if (!h.walking) StandHero();
  script::EndAction(script::ActionKind::HeroTurn, 0);
}

// Modes 2 and 4 shift the frame by half of the 12-frame cycle when the sign they look at is
// negative: frame 8 becomes 2. Any other mode leaves *out unwritten, so check the result before
// using it.
bool WalkFrameForMode(int frame, int mode, int sign, int previous_sign, int* out) {
  switch (mode) {
    case 0: *out = frame; return true;
    case 2: *out = sign < 0 ? (frame + 6) % 12 : frame; return true;
    case 4: *out = previous_sign < 0 ? (frame + 6) % 12 : frame; return true;
    default: return false;
  }
}

}  // namespace vv::world
