// The script's commands that place, turn, stand, hide and order the hero and
// the persons. A person operand of -1, 17 to 101, or the hero in a command
// for persons only does nothing; in "INIT" after a loaded game the hero's
// placing and turning commands leave him where the save put him.
#include <string_view>

#include "gfx/sprites.h"
#include "scene/scene_state.h"
#include "script/interpreter.h"
#include "world/character_draw.h"
#include "world/commands.h"
#include "world/insertion.h"
#include "world/directions.h"
#include "world/draw_order.h"
#include "world/turns.h"
#include "world/walking.h"
#include "world/world.h"
#include "world/world_state.h"

namespace vv::world {
namespace {

using script::ActionKind;
using script::kHeroPerson;
using script::Step;

bool IsHero(int p) { return p == kHeroPerson; }
bool IsPerson(int p) { return p >= 0 && p < World().person_count; }
HeroState& Hero() { return World().hero; }

// kNoDrawObject stands for a number that is neither the hero nor a person of the scene. The hero's
// object is fetched through EnsureHeroDrawObject, while a person's is read as stored.
int ObjectOf(int p) {
  if (IsHero(p)) return EnsureHeroDrawObject();
  return IsPerson(p) ? World().persons[p].draw_object : kNoDrawObject;
}

int ElementObject(int e) {
  const scene::SceneDescription& d = scene::Scenes().description;
  return e >= 0 && e < d.elementCount ? d.elements[e].drawObject : kNoDrawObject;
}

// Both parameters are operand positions, not values. The pairs differ between commands:
// SETPOSITION reads x from 1 with flag 5 and y from 2 with flag 4, LOOKTO uses 1 with 3 and 2 with
// 4.
int16_t ValueOf(const script::CommandRecord& c, int value, int flag) {
  return script::ValueOf(c.Arg(value), c.Arg(flag));
}

// The person named by a plain word (CHWINDOW): "VASK" or a person's name.
int PersonOfWord(std::string_view word) {
  // Tested before the table, so a person of the same name could not take the word from the hero.
  if (word == "VASK") return kHeroPerson;
  const scene::PersonTable& t = scene::Scenes().persons;
  // Both counts bound the search, as the world and the scene's table each keep their own. With
  // equal names the first person wins.
  for (int p = 0; p < World().person_count && p < t.count; ++p)
    if (t.persons[p].name.view() == word) return p;
  return -1;
}

void SetPosition(Step& step) {
  const script::CommandRecord& c = step.cmd;
  const int p = c.Arg(3);
  const float x = ValueOf(c, 1, 5), y = ValueOf(c, 2, 4);
  if (IsHero(p)) {
    if (script::HeroCommandSkipped(step, p)) return;
    HeroState& h = Hero();
    h.x = x;
    h.y = y;
    // The scale must follow the new coordinates, and the script's position variables are brought
    // up to date last.
    RecomputeHeroScale(h);
    SetHeroPositionVariables();
  } else if (IsPerson(p)) {
    Person& r = World().persons[p];
    r.x = x;
    r.y = y;
    RecomputePersonScale(r, 0.1f);
  }
}

// Adds the offset as given, whatever the scale: x 100 with an offset of 10 becomes 110. MoveAr is
// the command that scales its offset.
void MoveP(Step& step) {
  const int p = step.cmd.Arg(3);
  const float dx = step.cmd.Arg(1), dy = step.cmd.Arg(2);
  if (IsHero(p)) {
    Hero().x += dx;
    Hero().y += dy;
  } else if (IsPerson(p)) {
    World().persons[p].x += dx;
    World().persons[p].y += dy;
  }
}

// Moves the hero by an offset that is mirrored by his present and previous signs. Operand 4
// chooses which of them count; the vertical part is scaled but not mirrored.
void MoveAr(Step& step) {
  if (!IsHero(step.cmd.Arg(3))) return;
  HeroState& h = Hero();
  const bool plus = h.sign == 1, was_plus = h.previous_sign == 1;
  bool positive = false;
  switch (step.cmd.Arg(4)) {
    case 0: positive = true; break;
    case 1: positive = false; break;
    case 2: positive = plus; break;
    // Code 3 is positive when both signs are 1, and code -3 below is its exact opposite, negative
    // in just that case.
    case 3: positive = plus && was_plus; break;
    case 4: positive = was_plus; break;
    case -3: positive = !plus || !was_plus; break;
    default: return;  // no direction of its own
  }
  const float dx = step.cmd.Arg(1);
  // With an offset of 10, a scale of 0.5, code 2 and sign -1, x changes by -5. Both axes use the
  // scale from before the move; it is recomputed afterwards.
  h.x += (positive ? dx : -dx) * h.scale;
  h.y += step.cmd.Arg(2) * h.scale;
  RecomputeHeroScale(h);
}

// Factor 3.0 switches perspective off, 2.0 holds the scale at 1.0, any
// other becomes the perspective factor.
template <typename C>
void ApplyPerspectiveFactor(C& c, float factor) {
  // Each branch sets both flags, so an earlier setting cannot linger beside the new one. The two
  // special factors leave base_scale as it was.
  if (factor == 3.0f) {
    c.no_perspective = true;
    c.full_size = false;
  } else if (factor == 2.0f) {
    c.full_size = true;
    c.no_perspective = false;
  } else {
    c.base_scale = factor;
    c.no_perspective = false;
    c.full_size = false;
  }
}

void SetPersonData(Step& step) {
  const script::CommandRecord& c = step.cmd;
  const int p = c.Arg(4);
  const float factor = c.real;
  if (IsHero(p)) {
    HeroState& h = Hero();
    h.step_delay = c.Arg(1);
    h.base_y = c.Arg(2);
    h.speed = c.Arg(3);
    // The factor goes in before the recomputation, which would otherwise still work with the old
    // flags and base scale.
    ApplyPerspectiveFactor(h, factor);
    RecomputeHeroScale(h);
    // The hero's perspective is the scene's.
    scene::Perspective& persp = scene::Scenes().description.perspective;
    // The scene's copy is written from the hero's fields, not from the operand: after factor 2.0
    // or 3.0 it receives the base scale he already had.
    persp.baseY = h.base_y;
    persp.baseScale = h.base_scale;
  } else if (IsPerson(p)) {
    Person& r = World().persons[p];
    r.step_delay = c.Arg(1);
    r.base_y = c.Arg(2);
    r.speed = c.Arg(3);
    ApplyPerspectiveFactor(r, factor);
    RecomputePersonScale(r, 0.1f);
  }
}

// For the hero the horizon is kept in three places that must agree: his own state, the scene's
// perspective and the person table. A person's horizon is its own alone.
void SetPerspY(Step& step) {
  const int p = step.cmd.Arg(2);
  const int16_t y = step.cmd.Arg(1);
  if (IsHero(p)) {
    Hero().horizon_y = y;
    scene::Scenes().description.perspective.horizonY = y;
    scene::Scenes().persons.globalHorizonY = y;
  } else if (IsPerson(p)) {
    World().persons[p].horizon_y = y;
  }
}

// The shadow is hidden by a separate call; hiding the draw object alone is not relied on to remove
// it.
void Hide(Step& step) {
  const int p = step.cmd.Arg(1);
  if (!IsHero(p) && !IsPerson(p)) return;
  gfx::HideDrawObject(ObjectOf(p));
  HideCharacterShadow(p);
}

void SetFrame(Step& step) {
  const int p = step.cmd.Arg(3);
  int frame = 0;
  if (IsHero(p)) {
    HeroState& h = Hero();
    // The frame is taken over when WalkFrameForMode returns true; otherwise the present one stays.
    if (WalkFrameForMode(step.cmd.Arg(1), step.cmd.Arg(2), h.sign, h.previous_sign, &frame)) h.walk_frame = frame;
  } else if (IsPerson(p)) {
    Person& r = World().persons[p];
    if (WalkFrameForMode(step.cmd.Arg(1), step.cmd.Arg(2), r.sign, r.previous_sign, &frame))
      r.current_frame = static_cast<int16_t>(frame);
  }
}

// For persons only. The flag marks the frame as fixed, and nothing in this command takes it back.
void ShowFrame(Step& step) {
  const int p = step.cmd.Arg(2);
  if (!IsPerson(p)) return;
  Person& r = World().persons[p];
  r.current_frame = step.cmd.Arg(1);
  r.showing_fixed_frame = true;
}

// The facing codes (view x sign) a STAY word may be.
bool FacingOfWord(std::string_view w, Facing* out) {
  struct Code {
    std::string_view word;
    Facing facing;
  };
  static constexpr Code kCodes[] = {{"0", {0, 1}},  {"1", {1, 1}},   {"-1", {1, -1}}, {"2", {2, 1}},
                                    {"3", {3, 1}},  {"-3", {3, -1}}, {"4", {4, 1}},   {"-4", {4, -1}}};
  // Words are compared as text, so "-2" or "+1" match nothing although they look like codes.
  for (const Code& c : kCodes)
    if (w == c.word) {
      *out = c.facing;
      return true;
    }
  // The output stays untouched on failure. Stay relies on this, as it has filled it with the
  // hero's present facing.
  return false;
}

// Turns the hero on the spot from his facing to `to`; false when no turn
// plays (then he is stood at once in the new facing).
bool TurnOnSpot(Facing to) {
  HeroState& h = Hero();
  // The old facing is saved before it is overwritten, because QueueTurn needs both ends of the
  // turn.
  const Facing from{h.view, h.sign};
  h.view = to.view;
  h.sign = to.sign;
  if (QueueTurn(h, to.view, to.sign, from.view, from.sign, false)) {
    StopHeroWalk();
    return true;
  }
  AbandonTurn();
  StandHero();
  return false;
}

void Stay(Step& step) {
  if (script::HeroCommandSkipped(step, kHeroPerson)) return;
  HeroState& h = Hero();
  std::string_view word = script::FieldView(step.cmd.text1);
  // A trailing '*' asks for the facing without a turn: "-3*" puts the hero in view 3 with sign -1
  // at once.
  const bool no_turn = !word.empty() && word.back() == '*';
  if (no_turn) word.remove_suffix(1);
  Facing to{h.view, h.sign};
  if (!FacingOfWord(word, &to)) {
    // A word that is no code may name a standing view. It changes the view and keeps the sign; an
    // unknown name keeps both.
    const int view = StandingViewOfName(word);
    if (view >= 0) to.view = static_cast<int16_t>(view);
  }
  // Any turn under way is dropped before he is stood, and no action is begun, since there is no
  // turn to wait for.
  if (no_turn) {
    AbandonTurn();
    h.view = to.view;
    h.sign = to.sign;
    StandHero();
    return;
  }
  // The action is tied to a turn that was really queued; without one there would be no turn whose
  // end could close it.
  if (TurnOnSpot(to)) script::BeginAction(step, ActionKind::HeroTurn, 0, true, true);
}

void StayDef(Step&) { StandHero(); }

// LOOKTO and ROTATETO: true when a turn was queued.
bool LookAt(int x, int y) {
  HeroState& h = Hero();
  // Taken before FaceTowards, which changes the hero's view and sign in place.
  const Facing before{h.view, h.sign};
  const bool was_walking = h.walking;
  FaceTowards(h, x, y, true);
  const Facing after{h.view, h.sign};
  // A walking hero who already faces the point is just stood still; there is no turn to queue.
  if (was_walking && after == before) {
    StandHero();
    return false;
  }
  StopHeroWalk();
  if (QueueTurn(h, after.view, after.sign, before.view, before.sign, false)) return true;
  // His walk was stopped above, so without a turn he still needs a standing picture. A hero who
  // was not walking is left as he is.
  if (was_walking) StandHero();
  return false;
}

// The result is dropped: LOOKTO begins no action for the turn, while ROTATETO does.
void LookTo(Step& step) { LookAt(ValueOf(step.cmd, 1, 3), ValueOf(step.cmd, 2, 4)); }

void RotateTo(Step& step) {
  if (script::HeroCommandSkipped(step, kHeroPerson) || !Hero().drawn_in_scene) return;
  if (LookAt(ValueOf(step.cmd, 1, 3), ValueOf(step.cmd, 2, 4)))
    script::BeginAction(step, ActionKind::HeroTurn, 0, true, true);
}

void PointRotate(Step& step) {
  HeroState& h = Hero();
  h.point_rotate = step.cmd.Arg(1);
  // Derived from point_rotate, so the two must be changed together.
  h.walking_turns_off = h.point_rotate != 0;
}

void ChWindow(Step& step) {
  const script::CommandRecord& c = step.cmd;
  const int p = PersonOfWord(script::FieldView(c.text1));
  if (!IsHero(p) && !IsPerson(p)) return;
  // Body and shadows get the same four numbers, so they are cut off alike.
  gfx::SetDrawObjectClip(ObjectOf(p), c.Arg(1), c.Arg(2), c.Arg(3), c.Arg(4));
  ClipCharacterShadows(p, c.Arg(1), c.Arg(2), c.Arg(3), c.Arg(4));
}

// Tells whether the character to be reordered may be touched: the hero unless the command is
// skipped for him, or a person in range.
bool Character(const Step& step, int p) {
  if (IsHero(p)) return !script::HeroCommandSkipped(step, p);
  return IsPerson(p);
}

void PUnderP(Step& step) {
  const int a = step.cmd.Arg(1), b = step.cmd.Arg(2);
  // The skip test applies to the one being moved; the other is a mere reference and needs only to
  // exist.
  if (!Character(step, a) || !(IsHero(b) || IsPerson(b))) return;
  MoveBelow(ObjectOf(a), ObjectOf(b));
}

void PUnderE(Step& step) {
  const int p = step.cmd.Arg(1);
  if (Character(step, p)) MoveBelow(ObjectOf(p), ElementObject(step.cmd.Arg(2)));
}

void POverE(Step& step) {
  const int p = step.cmd.Arg(1);
  if (IsHero(p) || IsPerson(p)) MoveAbove(ObjectOf(p), ElementObject(step.cmd.Arg(2)));
}

}  // namespace

void InstallCharacterCommands() {
  Install("SETPOSITION", SetPosition);
  Install("MOVEP", MoveP);
  Install("MOVEAR", MoveAr);
  Install("SETPERSONDATA", SetPersonData);
  Install("SETPERSPY", SetPerspY);
  Install("HIDE", Hide);
  Install("SETFRAME", SetFrame);
  Install("SHOWFRAME", ShowFrame);
  Install("STAY", Stay);
  Install("STAYDEF", StayDef);
  Install("LOOKTO", LookTo);
  Install("ROTATETO", RotateTo);
  Install("POINTROTATE", PointRotate);
  Install("CHWINDOW", ChWindow);
  Install("PUNDERP", PUnderP);
  Install("PUNDERE", PUnderE);
  Install("POVERE", POverE);
}

// A keyword that FindKeyword does not know is passed over without a message, so a misspelt one
// leaves its command without this handler.
void Install(std::string_view keyword, script::CommandHandler handler) {
  const int16_t op = script::FindKeyword(keyword);
  if (op > 0) script::SetCommandHandler(op, handler);
}

void InstallWorldCommands() {
  InstallAnimaCommands();
  InstallCharacterCommands();
  InstallWalkingCommands();
  InstallTalkCommands();
  InstallFilmCommands();
  InstallShadowCommands();
  InstallInsertionCommands();
}

}  // namespace vv::world
