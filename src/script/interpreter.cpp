// Macro scheduling: the step function, activation by name, resumption of
// action owners, out macros, and the macros the engine starts itself.
#include "script/interpreter.h"

#include <cstdio>
#include <memory>

namespace vv::script {
namespace {

// Stands in while no host is installed, so Host() can return a reference without callers testing
// for null.
ScriptHost& DefaultHost() {
  static ScriptHost host;
  return host;
}

// Takes the state as a parameter because it also runs inside the initialiser of Interp; calling
// Interp from there would re-enter that initialiser.
void InstallBuiltins(InterpreterState& s) {
  InstallPlaceholderCommands(s.handlers);
  InstallMacroControlCommands(s.handlers);
  InstallVariableCommands(s.handlers);
}

// The bare state, possibly still without handlers. Other code goes through Interp, which installs
// them first.
InterpreterState& Fresh() {
  static InterpreterState state;
  return state;
}

bool ValidMacro(int m) { return m >= 0 && m < Script().macro_count; }

// A talk or dialogue that `m` stopped for and that still runs.
bool WaitsOnUncounted(int m) {
  // Counted actions are left out, since the macro's `pending` keeps track of those.
  for (const ActionOwner& o : Interp().owners)
    if (o.macro == m && !o.counted && o.waits) return true;
  return false;
}

// An ended (or replaced) action lets go of its owner. An action that the
// owner started without stopping for it never wakes the owner by itself: a
// macro that talks while its walk runs waits for the walk.
void ReleaseOwner(const ActionOwner& owner) {
  if (!ValidMacro(owner.macro)) return;
  if (owner.counted) ResumeOwner(owner.macro);
  else if (owner.waits) Interp().macros[owner.macro].ready = true;
}

void ReportUnknown(const Step& step) {
  InterpreterState& s = Interp();
  char line[96];
  std::snprintf(line, sizeof line, "Nierozpoznana komenda : %d w %d\n", step.cmd.opcode, step.macro);
  ++s.unknown_reports;
  s.last_unknown_report = line;
  Host().ReportUnknownCommand(line);
}

}  // namespace

// The static initialiser runs once, on the first call, and fills the handler table before anyone
// sees the state.
InterpreterState& Interp() {
  static bool initialised = [] {
    InstallBuiltins(Fresh());
    return true;
  }();
  (void)initialised;
  return Fresh();
}

// Rebuilds the state in place, so references obtained from Interp stay usable. The host is carried
// over and the built-in handlers are installed again; handlers set through SetCommandHandler and
// the observers have to be set anew.
void ResetInterpreter() {
  InterpreterState& s = Interp();
  ScriptHost* host = s.host;
  std::destroy_at(&s);
  std::construct_at(&s);
  s.host = host;
  InstallBuiltins(s);
}

void SetScriptHost(ScriptHost* host) { Interp().host = host; }

ScriptHost& Host() {
  ScriptHost* host = Interp().host;
  return host ? *host : DefaultHost();
}

void SetCommandHandler(int opcode, CommandHandler handler) {
  // Slot 0 and numbers beyond the table are ignored. A null handler makes the opcode count as
  // unknown.
  if (opcode >= 1 && opcode < kOpcodeSlots) Interp().handlers[opcode] = handler;
}

void ResetMacroRunState() {
  InterpreterState& s = Interp();
  ScriptTables& t = Script();
  // Runs over the whole table, not just macro_count, so nothing stays from a script with more
  // macros.
  for (int m = 0; m < kMaxMacros; ++m) {
    MacroRunState& r = s.macros[m];
    r.ready = true;
    r.pending = 0;
    r.delay = -1;
    r.blocked = false;
    r.has_destructor = false;
    r.destructor[0] = '\0';
    r.took_item = false;
    t.macros[m].active = false;
  }
  s.last_activated = -1;
  s.taken_element_holder = -1;
  s.delayed = {};
  s.anima_event_count = 0;
  s.periodic_counter.store(kPeriodicStart);
  // Owners are dropped without being released; that is enough because the loop above made the
  // macros ready with nothing pending.
  for (ActionOwner& o : s.owners) o = {};
}

// ---------------------------------------------------------------------------
// Stepping

void ExecuteMacroStep(int m) {
  if (!ValidMacro(m)) return;
  InterpreterState& s = Interp();
  ScriptTables& t = Script();
  MacroRecord& macro = t.macros[m];
  MacroRunState& run = s.macros[m];
  // The flag lasts from the step that sets it to the next step of the same macro; AnyMacroTookItem
  // has to be asked in between.
  run.took_item = false;

  const int pc = macro.pc;
  // A macro stays active after its last command and ends here, one step later.
  if (macro.Finished() || pc < macro.first_command || pc >= t.command_count) {
    macro.active = false;
    if (s.taken_element_holder == m) {
      s.taken_element_holder = -1;
      Host().ClearTakenBusy();
    }
    // The hero gets his standing pose when the last command that counted was his own WALKTO.
    if (run.last_opcode == kOpWalkTo && run.last_command >= 0 && run.last_command < t.command_count &&
        FieldView(t.commands[run.last_command].text1) == "VASK")
      Host().HeroStandPose();
    macro.pc = static_cast<int16_t>(pc + 1);
    return;
  }

  const CommandRecord& cmd = t.commands[pc];
  // IF and ENDIF are not remembered, so a WALKTO followed by an ENDIF still counts as the last
  // command at the end of the macro.
  if (cmd.opcode != kOpIf && cmd.opcode != kOpEndIf) {
    run.last_opcode = cmd.opcode;
    run.last_command = static_cast<int16_t>(pc);
  }
  Step step{m, static_cast<int16_t>(pc), cmd, s.running_pre};
  // Put back after the handler, so a step run from inside another one leaves the outer macro's
  // index in place.
  const int16_t outer = s.current_macro;
  s.current_macro = static_cast<int16_t>(m);
  s.current = &cmd;
  // ActivateMacro sets this when the handler starts the very macro that is running.
  s.restarted_current = false;

  const int op = cmd.opcode;
  CommandHandler handler = op >= 1 && op < kOpcodeSlots ? s.handlers[op] : nullptr;
  if (handler) {
    ++s.executed[op];
    handler(step);
  } else {
    ReportUnknown(step);
  }

  // ActivateMacro has already put pc on the first command; writing step.pc over it would undo the
  // restart.
  if (s.restarted_current) {
    // Restarted at its first command: that command runs next.
  } else if (step.advance) {
    // The one is added to whatever the handler left in step.pc. SkipIfBlock relies on this: with
    // step.pc on an ENDIF at 14, the macro goes on at 15.
    macro.pc = static_cast<int16_t>(step.pc + 1);
  } else {
    macro.pc = step.pc;
  }
  s.current_macro = outer;
  s.current = nullptr;
  if (s.step_observer) s.step_observer(m, pc, op);
}

// Gives each active and ready macro one command, in table order. A macro started by one before it
// in the table gets its first step in the same frame, one started from behind waits for the next.
// The frozen state is asked again for each candidate, since a step may change it.
void RunMacroFrame() {
  ScriptTables& t = Script();
  InterpreterState& s = Interp();
  for (int m = 0; m < t.macro_count; ++m) {
    if (t.macros[m].active && s.macros[m].ready && !Host().GameFrozen()) ExecuteMacroStep(m);
  }
}

// Runs "PRE" to its end within one call. While running_pre is set, BeginAction does not stop the
// macro and RepeatStep refuses to repeat, so the loop need not look at `ready`.
void RunPreMacro() {
  const int m = ActivateMacroReady("PRE");
  if (m < 0) return;
  InterpreterState& s = Interp();
  s.running_pre = true;
  for (int steps = 0; Script().macros[m].active && steps < kPreStepLimit; ++steps) ExecuteMacroStep(m);
  s.running_pre = false;
  // A "PRE" that keeps restarting itself would hold the scene start for ever.
  Script().macros[m].active = false;
}

// Merely activates the macro; its commands run in the following calls of RunMacroFrame.
void StartInitMacro() { ActivateMacroReady("INIT"); }

void TickPeriodicCounter() { Interp().periodic_counter.fetch_sub(1); }

// The counter falls through TickPeriodicCounter and is read once here, so the tests below see the
// same value.
void RunTimedMacros() {
  InterpreterState& s = Interp();
  int16_t counter = s.periodic_counter.load();
  if (counter < 0) {
    ActivateMacroReady("CO60");
    s.periodic_counter.store(kPeriodicRestart);
    counter = kPeriodicRestart;
  }
  // At 3000 both macros start, at 900 "CO10" alone, at 0 both.
  if (counter % 1000 == 0) ActivateMacroReady("CO30");
  if (counter % 300 == 0) ActivateMacroReady("CO10");
  // Counts calls of this function, not ticks of the periodic counter. Disarming comes before the
  // activation, so one arming starts the macro once.
  if (s.delayed.armed && ++s.delayed.counter >= s.delayed.target) {
    s.delayed.armed = false;
    ActivateMacroReady(s.delayed.macro);
  }
}

// ---------------------------------------------------------------------------
// Activation

int FindMacro(std::string_view name) {
  const ScriptTables& t = Script();
  for (int m = 0; m < t.macro_count; ++m)
    if (FieldView(t.macros[m].name) == name) return m;
  return -1;
}

bool MacroExists(std::string_view name) { return FindMacro(name) >= 0; }

// Starts the first macro of that name that is not blocked, so a second one with the same name gets
// its turn while the first is blocked. `ready` is left alone: a macro that is waiting stays
// stopped unless ActivateMacroReady is used.
int ActivateMacro(std::string_view name) {
  InterpreterState& s = Interp();
  ScriptTables& t = Script();
  for (int m = 0; m < t.macro_count; ++m) {
    if (s.macros[m].blocked || FieldView(t.macros[m].name) != name) continue;
    MacroRecord& macro = t.macros[m];
    macro.active = true;
    macro.pc = macro.first_command;
    s.macros[m].pending = 0;
    s.macros[m].took_item = false;
    s.last_activated = static_cast<int16_t>(m);
    if (m == s.current_macro) s.restarted_current = true;
    return m;
  }
  s.last_activated = -1;
  return -1;
}

int ActivateMacroReady(std::string_view name) {
  const int m = ActivateMacro(name);
  if (m < 0) return m;
  InterpreterState& s = Interp();
  s.macros[m].ready = true;
  if (s.activation_observer) s.activation_observer(m);
  return m;
}

// Stops the active out macros except `keep` and starts a closing macro for each: the destructor it
// has set, or else its own name with "~" in front, so "WALK" leads to "~WALK". If no such macro
// can be started, nothing more happens.
void StopOutMacros(int keep) {
  InterpreterState& s = Interp();
  ScriptTables& t = Script();
  Host().RestoreWalkingTurns();
  for (int m = 0; m < t.macro_count; ++m) {
    MacroRecord& macro = t.macros[m];
    if (m == keep || !macro.active || !macro.out) continue;
    macro.active = false;
    macro.out = false;
    Host().SetHeroFrameDelay(5);
    if (s.macros[m].has_destructor) {
      const std::string name(FieldView(s.macros[m].destructor));
      ActivateMacroReady(name);
    } else {
      ActivateMacroReady("~" + std::string(FieldView(macro.name)));
    }
  }
}

// Active macros marked `unlocked` do not count.
bool BlockingMacroRuns() {
  const ScriptTables& t = Script();
  for (int m = 0; m < t.macro_count; ++m)
    if (t.macros[m].active && !t.macros[m].unlocked) return true;
  return false;
}

bool AnyMacroTookItem() {
  const InterpreterState& s = Interp();
  for (int m = 0; m < Script().macro_count; ++m)
    if (s.macros[m].took_item) return true;
  return false;
}

// ---------------------------------------------------------------------------
// Action owners

int ActionSlot(ActionKind kind, int index) {
  // Slots 0 to 3 are fixed, then come the person walks, the person insertions and the animas, with
  // the choice in the last slot. Person 2 walks in slot 6 and has its insertion in slot 6 +
  // kScriptPersons. kActionSlots has to be at least 5 + 2 * kScriptPersons + kScriptAnimas, or the
  // choice would share an anima's slot. An index out of range gives -1.
  switch (kind) {
    case ActionKind::HeroWalk: return 0;
    case ActionKind::HeroTurn: return 1;
    case ActionKind::HeroInsertion: return 2;
    case ActionKind::Talk: return 3;
    case ActionKind::PersonWalk:
      return index >= 0 && index < kScriptPersons ? 4 + index : -1;
    case ActionKind::PersonInsertion:
      return index >= 0 && index < kScriptPersons ? 4 + kScriptPersons + index : -1;
    case ActionKind::Anima:
      return index >= 0 && index < kScriptAnimas ? 4 + 2 * kScriptPersons + index : -1;
    case ActionKind::Choice: return kActionSlots - 1;
  }
  return -1;
}

void BeginAction(Step& step, ActionKind kind, int index, bool counted, bool wait, bool ends) {
  InterpreterState& s = Interp();
  const int slot = ActionSlot(kind, index);
  if (slot < 0 || !ValidMacro(step.macro)) return;
  // A new action of the same actor replaces the running one, which will
  // never end by itself: its owner is released now, or it would wait for ever.
  const ActionOwner replaced = s.owners[slot];
  // A macro that runs to its end in one go must not stop, whatever the command asks for.
  const bool waits = wait && !step.run_to_end;
  s.owners[slot] = {static_cast<int16_t>(step.macro), counted, ends, waits};
  if (replaced.macro >= 0 && replaced.counted) ResumeOwner(replaced.macro);
  MacroRunState& run = s.macros[step.macro];
  // Counting and waiting are independent: a counted action without waiting raises `pending` while
  // the macro runs on.
  if (counted) ++run.pending;
  if (waits) run.ready = false;
}

void ResumeOwner(int macro) {
  if (!ValidMacro(macro)) return;
  MacroRunState& run = Interp().macros[macro];
  // With two counted actions pending, the first end leaves 1 and the macro stays stopped; the
  // second leaves 0 and wakes it. ActivateMacro sets `pending` to 0 while older owners may remain,
  // so the number can go below zero, hence "< 1".
  if (--run.pending < 1 && !WaitsOnUncounted(macro)) run.ready = true;
}

void EndAction(ActionKind kind, int index) {
  InterpreterState& s = Interp();
  const int slot = ActionSlot(kind, index);
  if (slot < 0) return;
  // Copied, because the slot is emptied before the owner is released.
  const ActionOwner owner = s.owners[slot];
  s.owners[slot] = {};
  ReleaseOwner(owner);
}

int EndAllActions() {
  InterpreterState& s = Interp();
  int ended = 0;
  for (int slot = 0; slot < kActionSlots; ++slot) {
    ActionOwner owner = s.owners[slot];
    // Skips empty slots and actions not marked as ending this way; those keep their owner.
    if (owner.macro < 0 || !owner.ends) continue;
    s.owners[slot] = {};
    ReleaseOwner(owner);
    ++ended;
  }
  return ended;
}

// True when the command concerns the hero, his position was restored and the macro is "INIT".
// step.macro has to be a valid index.
bool HeroCommandSkipped(const Step& step, int person) {
  return person == kHeroPerson && Interp().hero_position_restored &&
         FieldView(Script().macros[step.macro].name) == "INIT";
}

// ---------------------------------------------------------------------------
// Names and helpers

const char* ActionWord(int tool) {
  switch (tool) {
    case 1: return "PATRZENIE";
    case 2: return "UDERZENIE";
    case 3: return "STRZELANIE";
    case 4: return "BRANIE";
    // Covers 0 and other tool numbers outside 1..4.
    default: return "POKAZANIE";
  }
}

// With tool 1 and target "X" the name is "PATRZENIE-X". With an item "Y" in hand it is "Y-X", and
// the tool plays no part.
std::string ClickMacroName(std::string_view target) {
  const InterpreterState& s = Interp();
  std::string name = s.item_held ? std::string(FieldView(s.held_item_name)) : ActionWord(s.selected_tool);
  name += '-';
  name += target;
  return name;
}

// Returns the first event that matches all three values. The pointer leads into the interpreter's
// own array, so it is not to be kept across changes to the events.
const AnimaEvent* FindAnimaEvent(int anima, int stream, int frame) {
  const InterpreterState& s = Interp();
  for (int i = 0; i < s.anima_event_count; ++i) {
    const AnimaEvent& e = s.anima_events[i];
    if (e.anima == anima && e.stream == stream && e.frame == frame) return &e;
  }
  return nullptr;
}

// An unresolved name was compiled to -1, so a negative index gives null without asking the host.
// Callers have to test the result.
int16_t* Var(int index) { return index < 0 ? nullptr : Host().Variable(index); }

int16_t ValueOf(int16_t value, int16_t is_variable) {
  if (!is_variable) return value;
  const int16_t* v = Var(value);
  return v ? *v : 0;
}

// Keeps the macro on the same command for its next step. In a run to the end it returns false and
// changes nothing, since the repeats would follow at once without a frame passing.
bool RepeatStep(Step& step) {
  if (step.run_to_end) return false;
  step.advance = false;
  return true;
}

// Moves step.pc from an IF to its ENDIF. With IFs at 10 and 12 and ENDIFs at 13 and 15, the depth
// goes 1, 2, 1, 0 and the scan stops at 15; the usual advance then continues at 16.
void SkipIfBlock(Step& step) {
  const ScriptTables& t = Script();
  const int end = t.macros[step.macro].EndCommand();
  // The last command of the macro, kept inside the filled part of the table.
  const int last = (end < t.command_count ? end : t.command_count) - 1;
  int depth = 1;
  int pc = step.pc;
  while (depth > 0 && pc < last) {
    ++pc;
    const int op = t.commands[pc].opcode;
    if (OpensIf(op)) ++depth;
    else if (op == kOpEndIf) --depth;
  }
  // Without a matching ENDIF the macro ends here.
  step.pc = static_cast<int16_t>(depth > 0 ? last : pc);
}

int16_t NextRandom() {
  // The C library's generator of the original platform, seeded per run.
  uint32_t& seed = Interp().random_seed;
  // Unsigned arithmetic wraps at 32 bits, which the generator needs. From seed 1 the new seed is
  // 2745024, and the result is 41.
  seed = seed * 214013u + 2531011u;
  // Keeps 15 bits, so the result lies in 0..32767 and fits an int16_t without a sign.
  return static_cast<int16_t>((seed >> 16) & 0x7fff);
}

}  // namespace vv::script
