// The script's anima commands. A name that resolved to no anima (-1) or to
// something that is not an anima of this scene does nothing.
#include "script/interpreter.h"
#include "world/animas.h"
#include "world/commands.h"
#include "world/world_state.h"

namespace vv::world {
namespace {

using script::ActionKind;
using script::Step;

// Starts an anima in the given mode. An unknown anima or a mode outside the range from kModeOnce
// to kModeStreamLoop returns before an action is begun, so a bad operand leaves nothing to be
// ended.
void Anima(Step& step) {
  const script::CommandRecord& c = step.cmd;
  const int a = c.Arg(4), mode = c.Arg(3);
  if (!ValidAnima(a) || mode < kModeOnce || mode > kModeStreamLoop) return;
  // Modes 1, 3 and 5 end by themselves and are counted; the loops never end.
  const bool once = mode == kModeOnce || mode == kModeSequenceOnce || mode == kModeStreamOnce;
  // The action is begun before the start is tried. If StartAnima then fails in a mode that ends by
  // itself, it must be ended at once below, since no running anima would do it.
  script::BeginAction(step, ActionKind::Anima, a, once, c.mode == '-', once);
  if (!StartAnima(a, c.Arg(1) != 0, c.Arg(2), mode, c.Arg(5)) && once)
    script::EndAction(ActionKind::Anima, a);
}

void StopAnimaCmd(Step& step) { StopAnima(step.cmd.Arg(4)); }
void ContinueAnimaCmd(Step& step) { ContinueAnima(step.cmd.Arg(4)); }

// Leaves a request in the anima's state and returns; nothing is stopped here and the step is not
// repeated.
void StopAnimaFrame(Step& step) {
  const int a = step.cmd.Arg(4);
  if (!ValidAnima(a)) return;
  AnimaState& s = World().animas[a];
  s.stop_at_position = true;
  s.stop_position = step.cmd.Arg(1);
}

void StopAnimaNeg(Step& step) {
  const int a = step.cmd.Arg(4);
  if (ValidAnima(a)) World().animas[a].stop_at_negative = true;
}

void SetAnimaFrameCmd(Step& step) { SetAnimaFrame(step.cmd.Arg(4), step.cmd.Arg(1), step.cmd.Arg(2)); }

// The state follows the picture: frame and last_drawn change together, and not at all when the
// drawing fails. A WAITTOANIMAFRAME for the same frame then passes.
void ShowAnimaFrame(Step& step) {
  const int a = step.cmd.Arg(4), f = step.cmd.Arg(1);
  if (!ValidAnima(a) || !DrawAnimaFrame(a, f)) return;
  AnimaState& s = World().animas[a];
  s.frame = static_cast<int16_t>(f);
  s.last_drawn = s.frame;
}

// Holds the script by repeating the step while the anima runs. An invalid anima lets it pass.
void WaitWhileAnima(Step& step) {
  const int a = step.cmd.Arg(4);
  if (ValidAnima(a) && World().animas[a].running) script::RepeatStep(step);
}

// The match is exact: waiting for 5, a frame of 6 still repeats the step.
void WaitToAnimaFrame(Step& step) {
  const int a = step.cmd.Arg(4);
  if (ValidAnima(a) && World().animas[a].frame != step.cmd.Arg(1)) script::RepeatStep(step);
}

// The anima is operand 1 here, not operand 4 as in the commands above.
void AnimaDelay(Step& step) {
  const int a = step.cmd.Arg(1);
  if (ValidAnima(a)) World().animas[a].delay = step.cmd.Arg(2);
}

void AnimaEffect(Step& step) {
  const script::CommandRecord& c = step.cmd;
  SoundTrigger t;
  t.sequence = c.Arg(6);
  t.frame = c.Arg(1);
  t.sound = c.Arg(5);
  t.channel = c.Arg(2);
  t.volume = c.Arg(7);
  AddSoundTrigger(c.Arg(4), t);
}

void ClearAnimaBufferCmd(Step& step) { ClearAnimaBuffer(step.cmd.Arg(4)); }
void Mixing(Step& step) { SetMixing(step.cmd.Arg(1)); }
// The darkness comes from the record's real field, not from a whole-number operand.
void SetDarknessAnima(Step& step) { SetAnimaDarkness(step.cmd.Arg(4), step.cmd.real); }

}  // namespace

void InstallAnimaCommands() {
  Install("ANIMA", Anima);
  Install("STOPANIMA", StopAnimaCmd);
  Install("CONTINUEANIMA", ContinueAnimaCmd);
  Install("STOPANIMAFRAME", StopAnimaFrame);
  Install("STOPANIMANEG", StopAnimaNeg);
  Install("SETANIMAFRAME", SetAnimaFrameCmd);
  Install("SHOWANIMAFRAME", ShowAnimaFrame);
  Install("WAITWHILEANIMA", WaitWhileAnima);
  Install("WAITTOANIMAFRAME", WaitToAnimaFrame);
  Install("ANIMADELAY", AnimaDelay);
  Install("ANIMAEFFECT", AnimaEffect);
  Install("CLEARANIMABUFFER", ClearAnimaBufferCmd);
  Install("MIXING", Mixing);
  Install("SETDARKNESSANIMA", SetDarknessAnima);
}

}  // namespace vv::world
