// The place every other command holds in the dispatch table until the
// subsystem that gives it its effect installs a handler (SetCommandHandler).
// Each run is counted; commands that start actions already keep the script
// contract (owner, pending count, "-" suspension) so that macros flow the
// same way with or without actors.
#include "script/commands_placeholder.h"

namespace vv::script {
namespace {

void Count(const Step& step) { ++Interp().placeholder_runs[step.cmd.opcode]; }

bool Waits(const Step& step) { return step.cmd.mode == '-'; }

void Placeholder(Step& step) { Count(step); }

// Hero or person walks: counted actions.
void PersonAction(Step& step, int person, ActionKind hero, ActionKind other) {
  if (person == kHeroPerson) {
    if (!HeroCommandSkipped(step, person)) BeginAction(step, hero, 0, true, Waits(step));
  } else if (person >= 0 && person < kScriptPersons) {
    BeginAction(step, other, person, true, Waits(step));
  }
}

void WalkTo(Step& step) {
  Count(step);
  PersonAction(step, step.cmd.Arg(3), ActionKind::HeroWalk, ActionKind::PersonWalk);
}

void WalkToDir(Step& step) {
  Count(step);
  PersonAction(step, step.cmd.Arg(4), ActionKind::HeroWalk, ActionKind::PersonWalk);
}

void Anima(Step& step) {
  Count(step);
  const int anima = step.cmd.Arg(4);
  if (anima < 0) return;
  // Modes 1, 3 and 5 play once and are counted; the others loop for ever.
  const int mode = step.cmd.Arg(3);
  const bool once = mode == 1 || mode == 3 || mode == 5;
  BeginAction(step, ActionKind::Anima, anima, once, Waits(step), once);
}

void Talk(Step& step) {
  Count(step);
  BeginAction(step, ActionKind::Talk, 0, false, Waits(step));
}

void Dialog(Step& step) {
  Count(step);
  BeginAction(step, ActionKind::Choice, 0, false, true);
}

void Take(Step& step) {
  Count(step);
  if (step.cmd.Arg(2) < 0) return;
  InterpreterState& s = Interp();
  s.macros[step.macro].took_item = true;
  s.taken_element_holder = static_cast<int16_t>(step.macro);
}

void GotoScene(Step& step) {
  Count(step);
  Interp().hero_position_restored = false;
}

constexpr CommandHandler kPlaceholders[] = {Placeholder, WalkTo, WalkToDir, Anima, Talk, Dialog, Take, GotoScene};

}  // namespace

bool IsPlaceholderCommand(CommandHandler handler) {
  for (CommandHandler p : kPlaceholders)
    if (p == handler) return true;
  return false;
}

void InstallPlaceholderCommands(CommandHandler* t) {
  for (const OpcodeInfo& info : Opcodes())
    if (info.keyword) t[info.number] = Placeholder;
  // Keep kPlaceholders in step with this list.
  t[kOpWalkTo] = WalkTo;
  t[kOpWalkToDir] = WalkToDir;
  t[kOpAnima] = Anima;
  t[kOpTalk] = Talk;
  t[kOpTalkRandom] = Talk;
  t[kOpTalkRandomIndex] = Talk;
  t[kOpDialog] = Dialog;
  t[kOpTake] = Take;
  t[kOpGotoScene] = GotoScene;
}

}  // namespace vv::script
