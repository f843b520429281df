// Commands that start, stop, block and mark macros, and the plain waits.
#include <string_view>

#include "script/interpreter.h"

namespace vv::script {
namespace {

// Handlers that change the flow of macros, reached through the dispatch table filled at the end.
// They work on two records with the same index: the MacroRecord in the script tables (active, pc,
// out, unlocked) and the MacroRunState in the interpreter (blocked, pending, delay, destructor). A
// handler that has to wait does not loop; it calls RepeatStep and returns, keeping its progress in
// the run state.
MacroRecord& Self(const Step& step) { return Script().macros[step.macro]; }
MacroRunState& SelfRun(const Step& step) { return Interp().macros[step.macro]; }

void ActiveMacro(Step& step) { ActivateMacroReady(FieldView(step.cmd.text1)); }

// There is one delayed slot, so a second command replaces the target and macro of the first and
// restarts the counter.
void ActiveMacroAt(Step& step) {
  InterpreterState::Delayed& d = Interp().delayed;
  d.armed = true;
  d.counter = 0;
  d.target = step.cmd.Arg(1);
  SetField(d.macro, FieldView(step.cmd.text1));
}

void ActiveMacroAnima(Step& step) {
  InterpreterState& s = Interp();
  const CommandRecord& c = step.cmd;
  if (c.Arg(2) < 0) return;  // no such anima
  AnimaEvent* slot = nullptr;
  // An event is identified by its anima and frame together; repeating the command for the same
  // pair reuses the slot and replaces its stream and macro.
  for (int i = 0; i < s.anima_event_count && !slot; ++i) {
    AnimaEvent& e = s.anima_events[i];
    if (e.anima == c.Arg(2) && e.frame == c.Arg(1)) slot = &e;
  }
  if (!slot) {
    // With the table full, a new event is dropped without notice, though existing ones can still
    // be replaced.
    if (s.anima_event_count >= kMaxAnimaEvents) return;
    slot = &s.anima_events[s.anima_event_count++];
  }
  slot->anima = c.Arg(2);
  slot->stream = c.Arg(3);
  slot->frame = c.Arg(1);
  SetField(slot->macro, FieldView(c.text1));
}

void DeactiveMacro(Step& step) {
  const int m = FindMacro(FieldView(step.cmd.text1));
  if (m >= 0) Script().macros[m].active = false;
}

void DeactiveSelf(Step& step) { Self(step).active = false; }

void ReactiveSelf(Step& step) {
  MacroRecord& self = Self(step);
  self.pc = self.first_command;
  // Forgets the actions still counted as pending, so that the new pass starts from zero.
  SelfRun(step).pending = 0;
  Interp().restarted_current = true;  // the first command runs next
}

void SetBlocked(const Step& step, bool blocked) {
  const std::string_view name = FieldView(step.cmd.text1);
  InterpreterState& s = Interp();
  if (name == "ALL") {
    // Covers every macro, including the one that runs this command.
    for (int m = 0; m < Script().macro_count; ++m) s.macros[m].blocked = blocked;
    return;
  }
  const int m = FindMacro(name);
  if (m >= 0) s.macros[m].blocked = blocked;
}

void BlockMacro(Step& step) { SetBlocked(step, true); }
void UnblockMacro(Step& step) { SetBlocked(step, false); }

void MacroDestructor(Step& step) {
  MacroRunState& run = SelfRun(step);
  run.has_destructor = true;
  SetField(run.destructor, FieldView(step.cmd.text1));
}

// Sets both flags, and NormalMacro clears both; Lock and Unlock change only `unlocked`.
void OutMacro(Step& step) {
  Self(step).out = true;
  Self(step).unlocked = true;
}

void NormalMacro(Step& step) {
  Self(step).out = false;
  Self(step).unlocked = false;
}

void Unlock(Step& step) { Self(step).unlocked = true; }
void Lock(Step& step) { Self(step).unlocked = false; }

void Pause(Step& step) {
  ScriptTables& t = Script();
  // Runs again on each repeat, so a macro activated during the pause is switched off too. The
  // macro itself stays active, as it has to see the key.
  for (int m = 0; m < t.macro_count; ++m)
    if (m != step.macro) t.macros[m].active = false;
  if (Host().LastTypedChar() != 13) RepeatStep(step);
}

void DoNothing(Step& step) {
  MacroRunState& run = SelfRun(step);
  // Running to the end skips the wait and leaves delay at -1, ready for the next use.
  if (step.run_to_end) {
    run.delay = -1;
    return;
  }
  // A delay of -1 means that no wait is in progress. With an argument of 3, three runs repeat the
  // step while delay goes 2, 1, 0; the fourth resets it to -1 and lets the macro go on.
  if (run.delay == -1) run.delay = step.cmd.Arg(1);
  if (run.delay > 0) {
    --run.delay;
    RepeatStep(step);
  } else {
    run.delay = -1;
  }
}

void NoAction(Step&) {}

}  // namespace

// The table must have at least 134 entries, as the highest index written here is 133.
// InstallPlaceholderCommands writes an entry for each opcode with a keyword, so running it
// afterwards could replace these handlers.
void InstallMacroControlCommands(CommandHandler* t) {
  t[kOpActiveMacro] = ActiveMacro;
  t[kOpActiveMacroAt] = ActiveMacroAt;
  t[kOpActiveMacroAnima] = ActiveMacroAnima;
  t[kOpDeactiveMacro] = DeactiveMacro;
  t[kOpDeactiveSelf] = DeactiveSelf;
  t[kOpReactiveSelf] = ReactiveSelf;
  t[kOpBlockMacro] = BlockMacro;
  t[kOpUnblockMacro] = UnblockMacro;
  t[kOpMacroDestructor] = MacroDestructor;
  t[kOpOutMacro] = OutMacro;
  t[kOpNormalMacro] = NormalMacro;
  t[kOpUnlock] = Unlock;
  t[kOpLock] = Lock;
  t[kOpPause] = Pause;
  t[kOpDoNothing] = DoNothing;
  t[kOpInclude] = nullptr;  // compiles, but has no run-time case
  t[kOpMessage] = NoAction;
  t[80] = NoAction;   // SHOWFRAMEDIR
  t[133] = NoAction;  // CLEARMENUBAR
}

}  // namespace vv::script
