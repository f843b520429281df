// Variable and condition commands, each a table of cases: variables X Y Z R
// are 0..3 of the fixture's host.
#include <array>
#include <string>

#include "script_fixture.h"

namespace vv::script::testing {
namespace {

// Each case runs a short script as macro A on the fixture's host and compares the four variables
// afterwards. Check does the whole round: compile, load the starting values, start, run the
// frames, compare. It resets only the variables, so the mouse position, answers, items or persons
// a test sets before its loop hold for all its cases. Tests that need several macros, or a look at
// the host between frames, call Compile, Start and Frames themselves.
struct VarCase {
  const char* script;               // one macro "A", run to its end
  std::array<int16_t, 4> before;    // X Y Z R
  std::array<int16_t, 4> after;
};

class VariableCommands : public ScriptTest {
 protected:
  void Check(const VarCase& c) {
    Compile(std::string("[A] ") + c.script);
    // All four variables are written for every case, so nothing left by the case before can reach
    // the next one.
    for (int i = 0; i < 4; ++i) host.vars[i] = c.before[static_cast<size_t>(i)];
    Start("A");
    // A script gets 40 frames; one that needs more would be compared half done.
    Frames(40);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(host.vars[i], c.after[static_cast<size_t>(i)]) << c.script << " var " << i;
  }
};

TEST_F(VariableCommands, Assignments) {
  // Sums wrap at 16 bits: 32760 + 10 = 32770, which is stored as 32770 - 65536 = -32766. An
  // unknown name read through * counts as 0, so X goes from 4 to 0, while an unknown target leaves
  // all four values alone.
  const VarCase cases[] = {
      {"LET X 7", {0, 0, 0, 0}, {7, 0, 0, 0}},
      {"LET X -3", {5, 0, 0, 0}, {-3, 0, 0, 0}},
      {"LET X *Y", {0, 12, 0, 0}, {12, 12, 0, 0}},
      {"LET X *UNKNOWN", {4, 0, 0, 0}, {0, 0, 0, 0}},
      {"LET *X 9", {1, 2, 3, 4}, {1, 2, 3, 4}},  // no target: nothing changes
      {"INC Y", {0, 41, 0, 0}, {0, 42, 0, 0}},
      {"INC Y", {0, 32767, 0, 0}, {0, -32768, 0, 0}},
      {"INC NOPE", {1, 2, 3, 4}, {1, 2, 3, 4}},
      {"INCC Z -5", {0, 0, 2, 0}, {0, 0, -3, 0}},
      {"INCC Z 10", {0, 0, 32760, 0}, {0, 0, -32766, 0}},
  };
  for (const VarCase& c : cases) Check(c);
}

TEST_F(VariableCommands, Conditions) {
  // R or Z goes up only where a body ran. IF on an unknown name fails even against 0, so the name
  // does not read as 0 here as it does in LET. An unknown operator such as ~ is false. In the
  // nested cases a false inner condition skips just to its own ENDIF, so Z still rises; a false
  // outer one skips past both, though Y = -5 would satisfy the inner.
  const VarCase cases[] = {
      {"IF X 1 INC R ENDIF", {1, 0, 0, 0}, {1, 0, 0, 1}},
      {"IF X 1 INC R ENDIF", {2, 0, 0, 0}, {2, 0, 0, 0}},
      {"IF NOPE 0 INC R ENDIF", {0, 0, 0, 0}, {0, 0, 0, 0}},
      {"IFF X > 3 INC R ENDIF", {4, 0, 0, 0}, {4, 0, 0, 1}},
      {"IFF X > 3 INC R ENDIF", {3, 0, 0, 0}, {3, 0, 0, 0}},
      {"IFF X = 3 INC R ENDIF", {3, 0, 0, 0}, {3, 0, 0, 1}},
      {"IFF X < 3 INC R ENDIF", {2, 0, 0, 0}, {2, 0, 0, 1}},
      {"IFF X < 3 INC R ENDIF", {3, 0, 0, 0}, {3, 0, 0, 0}},
      {"IFF X ~ 3 INC R ENDIF", {3, 0, 0, 0}, {3, 0, 0, 0}},
      {"IF X 1 IFF Y < 0 INC R ENDIF INC Z ENDIF", {1, 5, 0, 0}, {1, 5, 1, 0}},
      {"IF X 1 IFF Y < 0 INC R ENDIF INC Z ENDIF", {0, -5, 0, 0}, {0, -5, 0, 0}},
  };
  for (const VarCase& c : cases) Check(c);
}

TEST_F(VariableCommands, MouseAndAnswerConditions) {
  host.mouse_x = 200;
  host.answers[1] = 3;
  // Both comparisons include the edge: with the mouse at 200, XM holds for 200 but not 199
  // (position at most the operand), XW for 200 but not 201 (at least). In the last case the skip
  // must count the nested IF: were it to stop at the first ENDIF, INC Y would run.
  const VarCase cases[] = {
      {"IFMOUSEXM 200 INC R ENDIF", {0, 0, 0, 0}, {0, 0, 0, 1}},
      {"IFMOUSEXM 199 INC R ENDIF", {0, 0, 0, 0}, {0, 0, 0, 0}},
      {"IFMOUSEXW 200 INC R ENDIF", {0, 0, 0, 0}, {0, 0, 0, 1}},
      {"IFMOUSEXW 201 INC R ENDIF", {0, 0, 0, 0}, {0, 0, 0, 0}},
      {"IFANSWER 8 3 INC R ENDIF", {0, 0, 0, 0}, {0, 0, 0, 1}},  // dialogue 8 is index 1
      {"IFANSWER 8 2 INC R ENDIF", {0, 0, 0, 0}, {0, 0, 0, 0}},
      {"IFMOUSEXM 0 IF X 0 ENDIF INC Y ENDIF INC R", {0, 0, 0, 0}, {0, 0, 0, 1}},
  };
  for (const VarCase& c : cases) Check(c);
}

TEST_F(VariableCommands, QueriesOfTheWorld) {
  host.items = {"KLUCZ"};
  host.persons[1] = {123.9f, 456.2f};
  host.walk_points = {{10, 20}};
  host.element_points = {{30, 40}};
  host.in_area[{102, 1}] = true;
  // Coordinates lose their fraction, 123.9 giving 123. GETPERSONX leaves its target alone when it
  // has no position to give, so 7 and 8 survive; the presence and area queries write 0 instead,
  // which the nonzero starting values of R make visible.
  const VarCase cases[] = {
      {"ITEMPRESENT KLUCZ R", {0, 0, 0, 5}, {0, 0, 0, 1}},
      {"ITEMPRESENT MLOTEK R", {0, 0, 0, 5}, {0, 0, 0, 0}},
      {"GETPERSONX Cook X GETPERSONY Cook Y", {0, 0, 0, 0}, {123, 456, 0, 0}},
      {"GETPERSONX VASK X GETPERSONX NOBODY Y", {7, 8, 0, 0}, {7, 8, 0, 0}},
      {"POINTINWALKAREA X Y R", {10, 20, 0, 0}, {10, 20, 0, 1}},
      {"POINTINWALKAREA X Y R", {10, 21, 0, 9}, {10, 21, 0, 0}},
      {"POINTINSECAREA X Y R", {30, 40, 0, 0}, {30, 40, 0, 1}},
      {"PINAREA VASK 6 WINDOW R", {0, 0, 0, 0}, {0, 0, 0, 1}},
      {"PINAREA VASK 5 DOOR R", {0, 0, 0, 7}, {0, 0, 0, 0}},
      {"PINAREA NOBODY 6 WINDOW R", {0, 0, 0, 7}, {0, 0, 0, 0}},
  };
  for (const VarCase& c : cases) Check(c);
}

TEST_F(VariableCommands, AnyKey) {
  struct Case {
    uint8_t typed;
    bool button;
    int16_t expected;
  } cases[] = {{0, false, 0}, {'a', false, 1}, {0, true, 1}};
  // Key and button are set anew for each case, so the last one shows that a button alone is
  // enough. Z starts at 5 to prove that the 0 was written.
  for (const Case& c : cases) {
    host.typed = c.typed;
    host.button = c.button;
    Check({"ANYKEY Z", {0, 0, 5, 0}, {0, 0, c.expected, 0}});
  }
}

TEST_F(VariableCommands, RandomStaysInItsRange) {
  // REACTIVESELF makes the macro run again, so every round of the loop below sees new draws.
  Compile("[A] RANDOM X 3 5 RANDOM Y 7 7 RANDOM Z 9 8 REACTIVESELF");
  Start("A");
  bool seen[3] = {};
  for (int i = 0; i < 200; ++i) {
    Frames(4);
    // These two must be ASSERTs: a value outside 3..5 would index seen out of bounds.
    ASSERT_GE(host.vars[0], 3);
    ASSERT_LE(host.vars[0], 5);
    seen[host.vars[0] - 3] = true;
    EXPECT_EQ(host.vars[1], 7);
    EXPECT_EQ(host.vars[2], 9);  // a span of 0 gives its low end
  }
  EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
}

// High below low is computed as the original arithmetic does: the generator's
// value modulo (high - low + 1), plus low. From seed 1 the generator gives
// 41, 18467, 6334, 26500.
TEST_F(VariableCommands, RandomWithHighBelowLowKeepsTheArithmetic) {
  Compile("[A] RANDOM X 3 5 RANDOM Y 9 2 RANDOM Z 7 6 RANDOM R -3 -7");
  Start("A");
  Frames(4);
  // The results are 5, 14, 7 and -2; 14 lies above both operands, 9 and 2.
  EXPECT_EQ(host.vars[0], 41 % 3 + 3);
  EXPECT_EQ(host.vars[1], 18467 % 6 + 9);  // span -6: the remainder stays positive
  EXPECT_EQ(host.vars[2], 7);              // span 0: guarded, the value is used up
  EXPECT_EQ(host.vars[3], 26500 % 3 - 3);  // span -3
}

TEST_F(VariableCommands, AutoIncRangeMakesTheClock) {
  // Y jumps from 3 to the low end and is still 10 after 40 frames: the command hands the
  // variable's index and its bounds to the host.
  Check({"AUTOINCRANGE Y 10 20", {0, 3, 0, 0}, {0, 10, 0, 0}});
  EXPECT_EQ(host.clock_var, 1);
  EXPECT_EQ(host.clock_low, 10);
  EXPECT_EQ(host.clock_high, 20);
}

TEST_F(VariableCommands, WaitWhileHoldsOnlyItsMacro) {
  Compile("[A] WAITWHILE X 0 INC Y [B] INC Z INC Z INC Z");
  Start("A");
  Start("B");
  Frames(10);
  EXPECT_EQ(host.vars[1], 0);
  EXPECT_EQ(host.vars[2], 3);
  EXPECT_TRUE(Active("A"));
  // The waiting macro looks at X again as frames pass, so a change made from outside releases it
  // within two frames.
  host.vars[0] = 1;
  Frames(2);
  EXPECT_EQ(host.vars[1], 1);
}

TEST_F(VariableCommands, ChkDistanceForPersonsOnly) {
  Compile("[A] CHKDISTANCE GUARD 1 CHKDISTANCE Cook 0 CHKDISTANCE VASK 1 CHKDISTANCE NOBODY 1");
  Start("A");
  Frames(4);
  // Four commands leave two entries, 1 for GUARD and 0 for Cook; VASK and NOBODY add none.
  EXPECT_EQ(host.check_distance.size(), 2u);
  EXPECT_TRUE(host.check_distance[0]);
  EXPECT_FALSE(host.check_distance[1]);
}

}  // namespace
}  // namespace vv::script::testing
