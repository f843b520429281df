// The interpreter: per-macro run state, one command per active macro per
// frame, waiting by repetition and by suspension, IF skipping, activation by
// name, out macros and the macros the engine starts itself.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "script/host.h"
#include "script/opcodes.h"
#include "script/script_tables.h"

namespace vv::script {

inline constexpr int kScriptPersons = 17;
inline constexpr int kScriptAnimas = 60;
inline constexpr int kMaxAnimaEvents = 60;
inline constexpr int16_t kPeriodicStart = 2999;
inline constexpr int16_t kPeriodicRestart = 3000;
// "PRE" runs to its end before the first frame; a script that keeps
// restarting itself there is cut off after this many steps.
inline constexpr int kPreStepLimit = kMaxCommands * 16;

struct MacroRunState {
  bool ready = true;          // MacroReady
  int16_t pending = 0;        // PendingActions
  int16_t delay = -1;         // DONOTHING counter, -1 idle
  bool blocked = false;       // MacroBlocked
  bool has_destructor = false;
  char destructor[kMacroNameField] = {};  // DestructorName
  bool took_item = false;
  int16_t last_opcode = 0;
  int16_t last_command = -1;
};

// Talk is a spoken line; Choice a dialogue's choice list, which a line
// said meanwhile must not take over.
enum class ActionKind : uint8_t { HeroWalk, HeroTurn, HeroInsertion, Talk, PersonWalk, PersonInsertion, Anima, Choice };

struct ActionOwner {
  int16_t macro = -1;    // -1: no action running
  bool counted = false;  // counted in the owner's PendingActions
  bool ends = true;      // false for a looping anima: it never ends by itself
  bool waits = false;    // the owner stopped for this action ("-", DIALOG)
};

inline constexpr int kActionSlots = 4 + 2 * kScriptPersons + kScriptAnimas + 1;

struct AnimaEvent {
  int16_t anima = -1;
  int16_t stream = 0;
  int16_t frame = 0;
  char macro[kTextField] = {};
};

// The state of one command being executed; handlers read and change it.
struct Step {
  int macro;
  int16_t pc;
  const CommandRecord& cmd;
  bool run_to_end;       // inside "PRE": nothing may wait
  bool advance = true;   // false: the same command runs again next step
};

using CommandHandler = void (*)(Step& step);

struct InterpreterState {
  MacroRunState macros[kMaxMacros];
  int16_t last_activated = -1;         // LastActivatedMacro
  int16_t taken_element_holder = -1;   // macro that holds the taken element
  bool restarted_current = false;      // the running macro was restarted in this step
  int16_t current_macro = -1;
  const CommandRecord* current = nullptr;
  bool running_pre = false;            // "PRE" runs to its end: nothing waits

  struct Delayed {
    bool armed = false;
    int32_t counter = 0;
    int32_t target = 0;
    char macro[kTextField] = {};
  } delayed;  // ACTIVEMACROAT

  AnimaEvent anima_events[kMaxAnimaEvents];
  int anima_event_count = 0;

  // Counted down by the game tick on the timer's thread.
  std::atomic<int16_t> periodic_counter{kPeriodicStart};

  ActionOwner owners[kActionSlots];

  // Cursor state used to name click macros.
  int selected_tool = 0;
  char held_item_name[kTextField] = {};
  bool item_held = false;

  // A loaded game placed the hero: his commands in "INIT" leave him alone.
  bool hero_position_restored = false;

  uint32_t random_seed = 1;

  CommandHandler handlers[kOpcodeSlots] = {};
  // Executions per opcode; commands whose effect belongs to a subsystem
  // that has not installed it yet are counted in `placeholder_runs`.
  uint32_t executed[kOpcodeSlots] = {};
  uint32_t placeholder_runs[kOpcodeSlots] = {};
  uint32_t unknown_reports = 0;
  std::string last_unknown_report;

  // Called after every step (tools and traces); may be null.
  void (*step_observer)(int macro, int command, int opcode) = nullptr;
  // Called for every macro the engine or a script starts; may be null.
  void (*activation_observer)(int macro) = nullptr;

  ScriptHost* host = nullptr;  // not owned; null: the base ScriptHost
};

InterpreterState& Interp();
// Fresh state with the built-in handlers (installed handlers are dropped);
// keeps the installed host. For tests and tools: a game resets per scene
// with ResetMacroRunState.
void ResetInterpreter();
void SetScriptHost(ScriptHost* host);
ScriptHost& Host();

// Replaces the behaviour of an opcode (the subsystems that give commands
// their effect install theirs at start-up).
void SetCommandHandler(int opcode, CommandHandler handler);

// Scene start: every macro inactive and ready, nothing pending, no
// destructors, countdown 2999, delayed activation and anima events cleared.
void ResetMacroRunState();
// "PRE" to its end, ignoring waits.
void RunPreMacro();
void StartInitMacro();

// One command of macro `m`.
void ExecuteMacroStep(int m);
// One frame: every active, ready macro one step, in index order.
void RunMacroFrame();
// Per frame: the periodic macros and the delayed activation.
void RunTimedMacros();
// The game tick's share (timer thread): the periodic countdown.
void TickPeriodicCounter();

// Starts the first unblocked macro of that name; its index or -1.
int ActivateMacro(std::string_view name);
// ActivateMacro, and the macro becomes ready: how the engine starts macros.
int ActivateMacroReady(std::string_view name);
bool MacroExists(std::string_view name);
int FindMacro(std::string_view name);  // first of that name, blocked or not
void StopOutMacros(int keep);
// Any active macro holds the player's input.
bool BlockingMacroRuns();
// Some macro took an element in its last step.
bool AnyMacroTookItem();

// Action owners: a command that starts an action records its macro.
int ActionSlot(ActionKind kind, int index);  // -1 when out of range
void BeginAction(Step& step, ActionKind kind, int index, bool counted, bool wait, bool ends = true);
// The action ended: its owner's count goes down. The owner runs again only
// when it waits on nothing more: no counted action it started still runs and
// no talk or dialogue it stopped for is still under way.
void EndAction(ActionKind kind, int index);
void ResumeOwner(int macro);
// Ends every action that ends by itself (tools: a world without actors).
int EndAllActions();

// The INIT exception: hero commands do nothing in "INIT" after a load.
bool HeroCommandSkipped(const Step& step, int person);

// Tool verbs and the names of click macros.
const char* ActionWord(int tool);
std::string ClickMacroName(std::string_view target);

// The anima event registered for (anima, stream, frame), or nullptr.
const AnimaEvent* FindAnimaEvent(int anima, int stream, int frame);

// Helpers for handlers.
int16_t* Var(int index);
int16_t ValueOf(int16_t value, int16_t is_variable);
// Waiting by repetition; false inside "PRE", where nothing waits.
bool RepeatStep(Step& step);
// Skips to behind the matching ENDIF, never past the macro's commands.
void SkipIfBlock(Step& step);
int16_t NextRandom();

// Built-in groups (commands_*.cpp).
void InstallMacroControlCommands(CommandHandler* table);
void InstallVariableCommands(CommandHandler* table);
void InstallPlaceholderCommands(CommandHandler* table);

}  // namespace vv::script
