// The script's walking commands: WALKTO, WALKTODIR, SETDIRWALK, LOCKWALK,
// UNLOCKWALK, SETCHKPRIOR, VASKTEMPO, CHKDISTANCE and WALKEFFECT. A walk's command
// owns the walk; in "INIT" after a loaded game the hero's walks do nothing.
#include "script/interpreter.h"
#include "world/commands.h"
#include "world/walking.h"
#include "world/world.h"
#include "world/world_state.h"

namespace vv::world {
namespace {

using script::kHeroPerson;
using script::Step;

bool IsPerson(int p) { return p >= 0 && p < World().person_count; }

int16_t ValueOf(const script::CommandRecord& c, int value, int flag) {
  return script::ValueOf(c.Arg(value), c.Arg(flag));
}

void WalkTo(Step& step) {
  const script::CommandRecord& c = step.cmd;
  const int p = c.Arg(3);
  const int x = ValueOf(c, 1, 5), y = ValueOf(c, 2, 4);
  if (p == kHeroPerson) {
    if (!script::HeroCommandSkipped(step, p)) HeroWalkTo(x, y, kWalkToPoint, step.macro, &step);
  } else if (IsPerson(p)) {
    PersonWalkTo(p, x, y, -1, &step);
  }
}

void WalkToDir(Step& step) {
  const script::CommandRecord& c = step.cmd;
  const int p = c.Arg(4);
  const int x = ValueOf(c, 1, 5), y = ValueOf(c, 2, 6);
  if (p == kHeroPerson) {
    if (!script::HeroCommandSkipped(step, p)) HeroWalkStraight(x, y, c.Arg(3), &step);
  } else if (IsPerson(p)) {
    PersonWalkTo(p, x, y, c.Arg(3), &step);
  }
}

void SetDirWalk(Step& step) {
  const int p = step.cmd.Arg(3);
  if (IsPerson(p)) World().persons[p].backward = step.cmd.Arg(1) != 0;
}

void LockWalk(Step&) { SetWalkLocked(true); }
void UnlockWalk(Step&) { SetWalkLocked(false); }

void SetChkPrior(Step& step) {
  const int p = step.cmd.Arg(2);
  const bool on = step.cmd.Arg(1) != 0;
  if (p == kHeroPerson) World().hero.keeps_draw_order = on;
  else if (IsPerson(p)) World().persons[p].keeps_draw_order = on;
}

void VaskTempo(Step& step) { World().hero.tempo_fixed = step.cmd.Arg(1) != 0; }

// The hero's slot 0 or 1 is his first or second step sound; a person's
// slot is a frame of its walk, set while "on" is at least 1, else removed.
void WalkEffect(Step& step) {
  const script::CommandRecord& c = step.cmd;
  const int p = c.Arg(4), slot = c.Arg(1), sound = c.Arg(5);
  if (p == kHeroPerson) SetHeroStepSound(slot, sound);
  else if (IsPerson(p)) SetPersonStepSound(p, slot, c.Arg(3) >= 1 ? sound : -1);
}

void ChkDistance(Step& step) { SetCheckDistance(step.cmd.Arg(1), step.cmd.Arg(2) != 0); }

}  // namespace

void SetCheckDistance(int person, bool on) {
  if (IsPerson(person)) World().persons[person].checks_hero = on;
}

void InstallWalkingCommands() {
  Install("WALKTO", WalkTo);
  Install("WALKTODIR", WalkToDir);
  Install("SETDIRWALK", SetDirWalk);
  Install("LOCKWALK", LockWalk);
  Install("UNLOCKWALK", UnlockWalk);
  Install("SETCHKPRIOR", SetChkPrior);
  Install("VASKTEMPO", VaskTempo);
  Install("CHKDISTANCE", ChkDistance);
  Install("WALKEFFECT", WalkEffect);
}

}  // namespace vv::world
