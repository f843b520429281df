// Scheduling: one step per frame, waiting by suspension and repetition, IF
// skipping, activation, out macros, the engine's own macros.
#include <string>

#include "script/opcodes.h"
#include "script_fixture.h"

namespace vv::script::testing {
namespace {

// Runs small scripts through the interpreter and reads from the fake host which commands were
// reached. A test compiles its text, starts macros by name and steps frames by hand, and the
// variables X, Y, Z and R (vars 0 to 3) show how far each macro got. No walk, talk or animation
// plays here, so a wait for one of them lasts until the test calls EndAction. Compiling again
// gives fresh macros but leaves the host's variables as they were, so tests that go round a loop
// clear them by hand.
class InterpreterTest : public ScriptTest {};

TEST_F(InterpreterTest, TwoWaitingWalksAndOneWithout) {
  // A "-" behind a walk stops the macro until the walk ends, and a "+" lets it go on.
  Compile(
      "[A] WALKTO GUARD 1 1 - INC X "
      "[B] WALKTO Cook 1 1 - INC Y "
      "[C] WALKTO VASK 1 1 + INC Z");
  for (const char* m : {"A", "B", "C"}) Start(m);
  Frames(1);
  EXPECT_FALSE(Ready("A"));
  EXPECT_FALSE(Ready("B"));
  EXPECT_TRUE(Ready("C"));
  Frames(1);
  EXPECT_EQ(host.vars[2], 1);  // C went on at once
  EXPECT_EQ(host.vars[0] + host.vars[1], 0);
  // The second argument says whose walk ended. Cook is person 1 in the fixture's table, so B wakes
  // and A goes on waiting for person 0.
  EndAction(ActionKind::PersonWalk, 1);  // the cook arrives
  Frames(1);
  EXPECT_EQ(host.vars[1], 1);
  EXPECT_EQ(host.vars[0], 0);
  EndAction(ActionKind::PersonWalk, 0);
  Frames(1);
  EXPECT_EQ(host.vars[0], 1);
}

TEST_F(InterpreterTest, LoopingAnimaWithWaitNeverResumes) {
  Compile("[A] ANIMA FLAG 0 2 2 - INC X");
  Start("A");
  Frames(1);
  EXPECT_EQ(EndAllActions(), 0);  // a loop does not end by itself
  Frames(5);
  EXPECT_FALSE(Ready("A"));
  EXPECT_EQ(host.vars[0], 0);
  // The loop is not counted as something that will end, yet the macro stays not ready. A pending
  // count of 0 therefore does not mean that a macro may run.
  EXPECT_EQ(Interp().macros[0].pending, 0);
}

TEST_F(InterpreterTest, WaitsForAnimaAndWalkBoth) {
  Compile("[A] ANIMA FLAG 0 2 1 + WALKTO VASK 5 5 - INC X");
  Start("A");
  // One command runs per frame, so after two frames both the anima and the walk are under way and
  // counted.
  Frames(2);
  EXPECT_EQ(Interp().macros[0].pending, 2);
  EXPECT_FALSE(Ready("A"));
  EndAction(ActionKind::HeroWalk, 0);
  Frames(1);
  EXPECT_FALSE(Ready("A"));
  EndAction(ActionKind::Anima, 1);
  // The last end makes the macro ready at once, without a frame in between. Its next command still
  // needs a frame to run.
  EXPECT_TRUE(Ready("A"));
  Frames(1);
  EXPECT_EQ(host.vars[0], 1);
}

TEST_F(InterpreterTest, ASecondWalkReplacesTheFirst) {
  // Only the second walk will ever end; the macro must not wait for the first.
  Compile("[A] WALKTO VASK 1 1 + WALKTO VASK 2 2 - INC X");
  Start("A");
  Frames(2);
  // Both walks are the hero's, so the second takes the place of the first and the count is 1. An
  // anima and a walk together would count 2.
  EXPECT_EQ(Interp().macros[0].pending, 1);
  EndAction(ActionKind::HeroWalk, 0);
  Frames(1);
  EXPECT_EQ(host.vars[0], 1);
}

TEST_F(InterpreterTest, TalkAndDialogResumeDirectly) {
  Compile("[A] TALK VASK 100 1 - DIALOG Q 7 INC X");
  Start("A");
  Frames(1);
  EXPECT_FALSE(Ready("A"));
  EndAction(ActionKind::Talk, 0);
  Frames(1);  // DIALOG always waits, and only for its choice
  EXPECT_FALSE(Ready("A"));
  // This talk end belongs to nothing DIALOG waits for, so it must not wake the macro.
  EndAction(ActionKind::Talk, 0);
  Frames(1);
  EXPECT_FALSE(Ready("A"));
  EndAction(ActionKind::Choice, 0);
  Frames(1);
  EXPECT_EQ(host.vars[0], 1);
}

// A macro runs again only when what it stopped for has ended: an action it
// started without stopping never wakes it.
TEST_F(InterpreterTest, AnActionStartedWithoutWaitingWakesNobody) {
  struct Case {
    const char* script;
    ActionKind first_end;  // ends first; the macro must go on waiting
    ActionKind last_end;
  } cases[] = {
      {"[INIT] TALK VASK 100 1 x WALKTO VASK 10 10 - LET X 1", ActionKind::Talk, ActionKind::HeroWalk},
      {"[INIT] WALKTO VASK 10 10 + TALK VASK 100 1 - LET X 1", ActionKind::HeroWalk, ActionKind::Talk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Compile(c.script);
    // X is still 1 from the case before, which would spoil the check for 0 further down.
    host.vars[0] = 0;
    Start("INIT");
    Frames(2);
    EXPECT_FALSE(Ready("INIT"));
    EndAction(c.first_end, 0);
    Frames(3);
    EXPECT_FALSE(Ready("INIT"));
    EXPECT_EQ(host.vars[0], 0);
    EndAction(c.last_end, 0);
    Frames(1);
    EXPECT_EQ(host.vars[0], 1);
  }
}

TEST_F(InterpreterTest, NestedIfSkipsToOuterEndIf) {
  Compile("[A] IF X 1 INC Y IF Z 2 INC Y ENDIF INC Y ENDIF INC R");
  host.vars[0] = 0;
  Start("A");
  // The first ENDIF closes the inner IF. Stopping there would run the INC Y behind it, so Y at 0
  // shows that the skip counted the nesting.
  Frames(2);  // the IF, then the command behind the outer ENDIF
  EXPECT_EQ(host.vars[1], 0);
  EXPECT_EQ(host.vars[3], 1);
}

TEST_F(InterpreterTest, TrueIfRunsTheBlock) {
  Compile("[A] IF X 1 INC Y IF Z 2 INC Y ENDIF INC Y ENDIF INC R");
  host.vars[0] = 1;
  Start("A");
  // More frames than the eight commands need, so the macro surely reaches its end.
  Frames(20);
  EXPECT_EQ(host.vars[1], 2);  // inner block skipped, Z is not 2
  EXPECT_EQ(host.vars[3], 1);
}

TEST_F(InterpreterTest, SkipWithoutEndIfStopsAtTheMacroEnd) {
  // X is 0, so the IF fails and looks for an ENDIF. The one there is stands in B, and a skip that
  // went on into B would reach INC R.
  Compile("[A] IF X 1 INC Y [B] INC Z ENDIF INC R");
  Start("A");
  Frames(3);
  EXPECT_FALSE(Active("A"));
  EXPECT_EQ(host.vars[2] + host.vars[3], 0);  // nothing of B ran
}

TEST_F(InterpreterTest, ActiveMacroRestartsARunningMacro) {
  Compile("[A] INC X INC X INC X [B] DONOTHING 0 ACTIVEMACRO A");
  Start("A");
  Frames(2);
  EXPECT_EQ(Pc("A"), 2);
  Start("B");
  // DONOTHING 0 still costs B one frame. In that frame A does its third INC X, and in the next one
  // B sends A back to its start.
  Frames(2);  // A steps, then B restarts it
  EXPECT_EQ(Pc("A"), 0);
  Frames(1);
  // Three increments before the restart and one after it make 4.
  EXPECT_EQ(host.vars[0], 4);
}

TEST_F(InterpreterTest, SelfActivationResumesAtTheFirstCommand) {
  Compile("[A] INC X IF X 1 ACTIVEMACRO A ENDIF INC Y");
  Start("A");
  // INC X, IF, ACTIVEMACRO, and INC X again, one in each frame.
  Frames(4);
  EXPECT_EQ(host.vars[0], 2);  // INC X ran again after the restart
  // X is 2 by now, so IF X 1 fails and the macro leaves through INC Y instead of restarting for
  // ever.
  Frames(10);
  EXPECT_EQ(host.vars[1], 1);
}

TEST_F(InterpreterTest, DoNothingWaitsItsSteps) {
  for (int n : {0, 2, 5}) {
    Compile("[A] DONOTHING " + std::to_string(n) + " INC X");
    Start("A");
    // A count of n holds the macro for n + 1 frames: with n = 2 it stands for three, and INC X
    // runs in the fourth.
    Frames(n + 1);
    EXPECT_EQ(host.vars[0], 0) << n;
    Frames(1);
    EXPECT_EQ(host.vars[0], 1) << n;
    host.vars[0] = 0;
  }
}

// Activation restarts the commands, not a DONOTHING count under way.
TEST_F(InterpreterTest, ReactivationKeepsTheDoNothingCount) {
  Compile("[A] DONOTHING 5 INC X [B] ACTIVEMACRO A");
  Start("A");
  Frames(2);  // the count is at 3
  Start("B");
  Frames(1);  // A counts down to 2, then B restarts A
  Frames(3);  // 2 to 1, 1 to 0, and DONOTHING lets go
  EXPECT_EQ(host.vars[0], 0);
  // INC X runs in the fourth frame after the restart. With a new count of 5 it would have been the
  // seventh.
  Frames(1);
  EXPECT_EQ(host.vars[0], 1);
}

TEST_F(InterpreterTest, PreRunsToItsEndThroughWaits) {
  Compile(
      "[PRE] WALKTO VASK 1 1 - TALK VASK 100 1 - WAITWHILE X 0 DONOTHING 50 PAUSE INC Y "
      "[INIT] INC Z");
  // X stays 0 and nothing calls EndAction, so these waits would not end by themselves. Y at 1
  // shows that the one call went through them all.
  RunPreMacro();
  EXPECT_FALSE(Active("PRE"));
  EXPECT_EQ(host.vars[1], 1);
  StartInitMacro();
  EXPECT_TRUE(Active("INIT"));
  // The 50 of DONOTHING must not stay behind as a count under way.
  EXPECT_EQ(Interp().macros[FindMacro("PRE")].delay, -1);
}

TEST_F(InterpreterTest, PreThatRestartsItselfIsCutOff) {
  Compile("[PRE] INC X REACTIVESELF");
  // The macro would restart without end, so the call has to return by itself and leave PRE
  // stopped.
  RunPreMacro();
  EXPECT_FALSE(Active("PRE"));
}

TEST_F(InterpreterTest, HeroStandsAfterAFinalWalk) {
  Compile("[A] WALKTO VASK 5 5 + [B] WALKTO GUARD 5 5 + [C] WALKTO VASK 5 5 + INC X");
  for (const char* m : {"A", "B", "C"}) Start(m);
  Frames(3);
  // Only A counts: B's last walk moves a person, not the hero, and C has another command behind
  // its walk.
  EXPECT_EQ(host.stand_poses, 1);
  EXPECT_FALSE(Active("A"));
  EXPECT_FALSE(Active("B"));
}

TEST_F(InterpreterTest, MacrosStartedDuringAFrame) {
  // Started by a lower macro: runs in the same frame; by a higher: next frame.
  Compile("[A] ACTIVEMACRO C [B] INC X [C] INC Y [D] ACTIVEMACRO B");
  Start("A");
  Start("D");
  // Macros step in table order. A is 0 and starts C, which is 2 and still has its turn; D is 3 and
  // starts B, which is 1 and has had its turn already.
  Frames(1);
  EXPECT_EQ(host.vars[1], 1);
  EXPECT_EQ(host.vars[0], 0);
  Frames(1);
  EXPECT_EQ(host.vars[0], 1);
}

TEST_F(InterpreterTest, FrozenGameStepsNothing) {
  Compile("[A] INC X");
  Start("A");
  host.frozen = true;
  Frames(3);
  EXPECT_EQ(host.vars[0], 0);
  host.frozen = false;
  Frames(1);
  EXPECT_EQ(host.vars[0], 1);
}

TEST_F(InterpreterTest, ActivationByName) {
  Compile("[A] BLOCKMACRO B [B] INC X [B] INC Y [C] UNBLOCKMACRO ALL");
  EXPECT_TRUE(MacroExists("B"));
  EXPECT_FALSE(MacroExists("b"));
  // Names are matched with their case. A miss returns -1 and leaves -1 in last_activated too.
  EXPECT_EQ(ActivateMacro("b"), -1);
  EXPECT_EQ(Interp().last_activated, -1);
  Start("A");
  Frames(1);
  EXPECT_EQ(Start("B"), 2);  // the first B is blocked: the second runs
  EXPECT_EQ(Interp().last_activated, 2);
  Start("C");
  Frames(1);
  // With the block lifted, the first macro of that name wins again, so the index is 1 and not 2.
  EXPECT_EQ(Start("B"), 1);
}

TEST_F(InterpreterTest, StopOutMacrosStartsDestructors) {
  Compile(
      "[A] OUTMACRO DONOTHING 9 [~A] INC X "
      "[B] OUTMACRO MACRODESTRUCTOR CLEAN DONOTHING 9 [CLEAN] INC Y "
      "[K] OUTMACRO DONOTHING 9 [N] DONOTHING 9");
  for (const char* m : {"A", "B", "K", "N"}) Start(m);
  // B needs three frames to get through OUTMACRO and MACRODESTRUCTOR and into its DONOTHING.
  Frames(3);
  EXPECT_TRUE(BlockingMacroRuns());  // N holds the input
  // The macro passed in is spared: K is an out macro like A and B, but goes on running.
  StopOutMacros(FindMacro("K"));
  EXPECT_EQ(host.walking_turns_restored, 1);
  EXPECT_EQ(host.frame_delay, 5);
  EXPECT_FALSE(Active("A"));
  EXPECT_FALSE(Active("B"));
  EXPECT_TRUE(Active("K"));
  EXPECT_TRUE(Active("N"));  // not an out macro
  // A names no destructor, so the macro called ~A is started for it. B names CLEAN with
  // MACRODESTRUCTOR.
  EXPECT_TRUE(Active("~A"));
  EXPECT_TRUE(Active("CLEAN"));
  // Stopping also takes the out mark off the macro's record.
  EXPECT_FALSE(Script().macros[FindMacro("A")].out);
}

TEST_F(InterpreterTest, LockMarksDecideBlocking) {
  Compile("[A] UNLOCK DONOTHING 1 LOCK DONOTHING 1 NORMALMACRO");
  Start("A");
  // A macro that has not yet run any command blocks from the start; UNLOCK has to lift that.
  EXPECT_TRUE(BlockingMacroRuns());
  Frames(1);
  EXPECT_FALSE(BlockingMacroRuns());
  // DONOTHING 1 takes two of these frames and LOCK runs in the third.
  Frames(3);
  EXPECT_TRUE(BlockingMacroRuns());
}

TEST_F(InterpreterTest, UnknownCommandIsReported) {
  Compile("[A] INC X [B] INCLUDE OTHER INC Y");
  Start("B");
  // The report costs INCLUDE its frame, and INC Y runs in the second.
  Frames(2);
  ASSERT_EQ(host.unknown.size(), 1u);
  EXPECT_EQ(host.unknown[0], "Nierozpoznana komenda : 96 w 1\n");
  EXPECT_EQ(host.vars[1], 1);  // and then it goes on
  // An opcode number without a command, as a damaged table could hold.
  Script().commands[0].opcode = 31;
  // Record 0 was A's INC X, so this run must add a second report.
  Start("A");
  Frames(1);
  EXPECT_EQ(host.unknown.size(), 2u);
}

TEST_F(InterpreterTest, CommandsOfOtherSubsystemsAreCountedPlaceholders) {
  Compile("[A] HIDETALK SETSHIFTX 5 MESSAGE HI SHOWFRAMEDIR GUARD 1 2 CLEARMENUBAR 1 INC X");
  Start("A");
  // Six commands, one frame each.
  Frames(6);
  EXPECT_TRUE(host.unknown.empty());
  EXPECT_EQ(Interp().placeholder_runs[17], 1u);  // HIDETALK
  EXPECT_EQ(Interp().placeholder_runs[43], 1u);  // SETSHIFTX
  EXPECT_EQ(Interp().placeholder_runs[kOpMessage], 0u);  // MESSAGE has no action at all
  // Commands are counted as executed even when they have no action.
  EXPECT_EQ(Interp().executed[kOpMessage], 1u);
  EXPECT_EQ(host.vars[0], 1);
}

TEST_F(InterpreterTest, InstalledHandlerReplacesPlaceholder) {
  // Static, so that the lambda can count without capturing anything.
  static int hides = 0;
  SetCommandHandler(17, [](Step&) { ++hides; });
  // The handler is installed before Compile and has to outlive the reset of the run state in
  // there.
  Compile("[A] HIDETALK");
  Start("A");
  Frames(1);
  EXPECT_EQ(hides, 1);
  EXPECT_EQ(Interp().placeholder_runs[17], 0u);
}

TEST_F(InterpreterTest, PeriodicMacros) {
  Compile("[CO60] INC X [CO30] INC Y [CO10] INC Z");
  struct Case {
    int16_t counter;
    int16_t x, y, z;
  } cases[] = {{2999, 0, 0, 0}, {2700, 0, 0, 1}, {2000, 0, 1, 0}, {0, 0, 1, 1}, {-1, 1, 1, 1}};
  for (const Case& c : cases) {
    ResetMacroRunState();
    host.vars[0] = host.vars[1] = host.vars[2] = 0;
    Interp().periodic_counter = c.counter;
    // This only activates the macros that are due; their commands need the frame that follows.
    RunTimedMacros();
    Frames(1);
    EXPECT_EQ(host.vars[0], c.x) << c.counter;
    EXPECT_EQ(host.vars[1], c.y) << c.counter;
    EXPECT_EQ(host.vars[2], c.z) << c.counter;
  }
  // The last case began at -1, where all three macros ran and the counter was set back to 3000.
  EXPECT_EQ(Interp().periodic_counter.load(), 3000);
  TickPeriodicCounter();
  EXPECT_EQ(Interp().periodic_counter.load(), 2999);
}

TEST_F(InterpreterTest, DelayedActivationFiresOnce) {
  Compile("[A] ACTIVEMACROAT LATE 9 ACTIVEMACROAT LATE 3 [LATE] INC X");
  Start("A");
  Frames(2);
  // The second request for LATE replaces the first, so its 3 counts and the third call starts the
  // macro.
  for (int i = 0; i < 2; ++i) RunTimedMacros();
  EXPECT_FALSE(Active("LATE"));
  RunTimedMacros();
  EXPECT_TRUE(Active("LATE"));
  Frames(2);
  // Thirteen calls in all, more than the 9 of the first request. If it were still kept, LATE would
  // be active again.
  for (int i = 0; i < 10; ++i) RunTimedMacros();
  EXPECT_FALSE(Active("LATE"));
  EXPECT_EQ(host.vars[0], 1);
}

TEST_F(InterpreterTest, AnimaEventsReplacePerFrame) {
  Compile("[A] ACTIVEMACROANIMA ONE FLAG 2 15 ACTIVEMACROANIMA TWO FLAG 3 15 ACTIVEMACROANIMA X NOPE 1 1");
  Start("A");
  Frames(3);
  ASSERT_NE(FindAnimaEvent(1, 3, 15), nullptr);
  // The event keeps the macro's name as text, and no macro TWO has to exist for that.
  EXPECT_EQ(FieldView(FindAnimaEvent(1, 3, 15)->macro), "TWO");
  // The two events differ in 2 and 3 but share anima and 15, and that is enough for the second to
  // replace the first.
  EXPECT_EQ(FindAnimaEvent(1, 2, 15), nullptr);
  // NOPE is no known anima, so its command adds no event.
  EXPECT_EQ(Interp().anima_event_count, 1);
  ResetMacroRunState();
  EXPECT_EQ(FindAnimaEvent(1, 3, 15), nullptr);
}

TEST_F(InterpreterTest, PauseStopsOthersUntilEnter) {
  Compile("[A] PAUSE INC X [B] DONOTHING 9");
  Start("A");
  Start("B");
  Frames(3);
  // B is switched off, not just held: its DONOTHING 9 could not have ended in three frames.
  EXPECT_FALSE(Active("B"));
  EXPECT_EQ(host.vars[0], 0);
  host.typed = 13;
  // One frame for PAUSE to let go and one for INC X.
  Frames(2);
  EXPECT_EQ(host.vars[0], 1);
}

TEST_F(InterpreterTest, DeactivateAndReactivate) {
  Compile("[A] INC X DEACTIVESELF INC X [B] DEACTIVEMACRO C [C] DONOTHING 5 [D] INC Y WALKTO VASK 1 1 + REACTIVESELF");
  Start("A");
  Start("C");
  Start("B");
  Frames(3);
  EXPECT_EQ(host.vars[0], 1);
  EXPECT_FALSE(Active("A"));
  // DONOTHING 5 would still be running after three frames, so it was B that stopped C.
  EXPECT_FALSE(Active("C"));
  Start("D");
  Frames(4);  // INC, WALKTO (pending 1), REACTIVESELF clears it, INC
  EXPECT_EQ(host.vars[1], 2);
  EXPECT_EQ(Interp().macros[FindMacro("D")].pending, 0);
}

TEST_F(InterpreterTest, InitLeavesARestoredHeroAlone) {
  Compile("[INIT] WALKTO VASK 5 5 - WALKTO GUARD 5 5 + [OTHER] WALKTO VASK 5 5 +");
  Interp().hero_position_restored = true;
  StartInitMacro();
  Start("OTHER");
  Frames(2);
  // INIT's walk with "-" would have held it here, had the hero's walk been started.
  EXPECT_TRUE(Ready("INIT"));
  // The restored position holds back INIT's hero walk alone. OTHER may move the hero, and INIT may
  // still move a person.
  EXPECT_EQ(Interp().owners[ActionSlot(ActionKind::HeroWalk, 0)].macro, FindMacro("OTHER"));
  EXPECT_EQ(Interp().owners[ActionSlot(ActionKind::PersonWalk, 0)].macro, FindMacro("INIT"));
}

TEST_F(InterpreterTest, TakeMarksTheMacro) {
  Compile("[A] TAKE KEY DONOTHING 0");
  Start("A");
  Frames(1);
  EXPECT_TRUE(AnyMacroTookItem());
  Frames(1);
  EXPECT_FALSE(AnyMacroTookItem());  // cleared at the next step
  Frames(1);
  EXPECT_EQ(host.taken_cleared, 1);
}

TEST_F(InterpreterTest, ClickMacroNames) {
  EXPECT_STREQ(ActionWord(0), "POKAZANIE");
  EXPECT_STREQ(ActionWord(3), "STRZELANIE");
  // A number beyond the table gives the same word as 0.
  EXPECT_STREQ(ActionWord(9), "POKAZANIE");
  Interp().selected_tool = 1;
  EXPECT_EQ(ClickMacroName("DRZWI"), "PATRZENIE-DRZWI");
  Interp().item_held = true;
  SetField(Interp().held_item_name, "KLUCZ");
  // The held item's name takes the place of the tool's word, although tool 1 is still selected.
  EXPECT_EQ(ClickMacroName("VASK"), "KLUCZ-VASK");
}

}  // namespace
}  // namespace vv::script::testing
