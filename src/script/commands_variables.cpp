// Commands over game variables and the conditions of IF blocks. A variable
// operand that named no variable (index -1) makes the command do nothing; a
// condition on it is false.
#include <cstdint>

#include "script/interpreter.h"

namespace vv::script {
namespace {

// Handlers that read and write game variables, plus the tests that open conditional blocks.
// Operands are variable indices that Var turns into a pointer, and each handler checks that
// pointer before using it. Results computed in 32 bits are stored through Wrap, which keeps the
// low 16 bits, so 32767 + 1 becomes -32768. Conditions end in SkipUnless, which skips the block
// when the test fails, while mouse, keyboard, item and position data come from Host().
int16_t Wrap(int32_t v) { return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(v))); }

void Let(Step& step) {
  const CommandRecord& c = step.cmd;
  if (int16_t* v = Var(c.Arg(2))) *v = ValueOf(c.Arg(1), c.Arg(5));
}

void Inc(Step& step) {
  if (int16_t* v = Var(step.cmd.Arg(2))) *v = Wrap(*v + 1);
}

void IncC(Step& step) {
  if (int16_t* v = Var(step.cmd.Arg(2))) *v = Wrap(*v + step.cmd.Arg(1));
}

// Picks from low to high, both included: with 1 and 6 the span is 6, and a generator value of 13
// gives 13 % 6 + 1 = 2. With 5 and 2 the span is -2, so the result is 5 or 6.
void Random(Step& step) {
  const CommandRecord& c = step.cmd;
  int16_t* v = Var(c.Arg(1));
  if (!v) return;
  const int32_t low = c.Arg(2), high = c.Arg(3);
  const int32_t span = high - low + 1;
  const int32_t r = NextRandom();
  // High below low is computed as written, the remainder taking the sign of
  // the (never negative) generator value; only a span of 0 needs a guard.
  *v = Wrap(span != 0 ? r % span + low : low);
}

void AutoIncRange(Step& step) {
  const CommandRecord& c = step.cmd;
  int16_t* v = Var(c.Arg(3));
  if (!v) return;
  *v = c.Arg(1);
  // The clock gets the variable's index, not its pointer, along with the start value just stored
  // and the second bound.
  Host().SetGameClock(c.Arg(3), c.Arg(1), c.Arg(2));
}

void SkipUnless(Step& step, bool condition) {
  if (!condition) SkipIfBlock(step);
}

void If(Step& step) {
  const int16_t* v = Var(step.cmd.Arg(3));
  SkipUnless(step, v && *v == step.cmd.Arg(1));
}

// Argument 4 selects the comparison: 0 greater, 1 equal, 2 less. Any other value makes the
// condition false, so the block is skipped.
void Iff(Step& step) {
  const CommandRecord& c = step.cmd;
  const int16_t* v = Var(c.Arg(3));
  bool holds = false;
  if (v) {
    switch (c.Arg(4)) {
      case 0: holds = *v > c.Arg(1); break;
      case 1: holds = *v == c.Arg(1); break;
      case 2: holds = *v < c.Arg(1); break;
      default: break;
    }
  }
  SkipUnless(step, holds);
}

void IfAnswer(Step& step) { SkipUnless(step, Host().DialogAnswerIs(step.cmd.Arg(3), step.cmd.Arg(1))); }
// This test and IfMouseXW both include the limit itself, so with a limit of 100 both hold at x =
// 100.
void IfMouseXM(Step& step) { SkipUnless(step, Host().MouseX() <= step.cmd.Arg(1)); }
void IfMouseXW(Step& step) { SkipUnless(step, Host().MouseX() >= step.cmd.Arg(1)); }
void EndIf(Step&) {}

// Repeats the step for as long as the variable equals the argument; an operand without a variable
// ends the wait at once instead of blocking the macro.
void WaitWhile(Step& step) {
  const int16_t* v = Var(step.cmd.Arg(2));
  if (v && *v == step.cmd.Arg(1)) RepeatStep(step);
}

void AnyKey(Step& step) {
  // The conditional operator binds more loosely than ||, so 1 is stored when either a typed
  // character or a pressed button is present.
  if (int16_t* v = Var(step.cmd.Arg(1))) *v = Host().LastTypedChar() != 0 || Host().MouseButtonDown() ? 1 : 0;
}

void ItemPresent(Step& step) {
  if (int16_t* v = Var(step.cmd.Arg(1))) *v = Host().HasItem(step.cmd.text1) ? 1 : 0;
}

void GetPersonCoordinate(const Step& step, bool y) {
  const CommandRecord& c = step.cmd;
  const int person = c.Arg(1);
  int16_t* v = Var(c.Arg(2));
  if (!v || person < 0 || person >= kScriptPersons) return;  // the hero has VASKX and VASKY
  float px = 0, py = 0;
  // The variable keeps its old value when the host gives no position. The cast drops the fraction,
  // so 12.9 is stored as 12.
  if (Host().PersonPosition(person, &px, &py)) *v = Wrap(static_cast<int32_t>(y ? py : px));
}

void GetPersonX(Step& step) { GetPersonCoordinate(step, false); }
void GetPersonY(Step& step) { GetPersonCoordinate(step, true); }

// The host test is a template argument, so each instance is a plain function that fits the
// dispatch table, and one body serves both point commands.
template <bool (ScriptHost::*Test)(int, int)>
void PointTest(Step& step) {
  const CommandRecord& c = step.cmd;
  const int16_t* x = Var(c.Arg(1));
  const int16_t* y = Var(c.Arg(2));
  int16_t* result = Var(c.Arg(3));
  // All three variables must exist; otherwise even an existing result variable stays unchanged.
  if (!x || !y || !result) return;
  *result = (Host().*Test)(*x, *y) ? 1 : 0;
}

void PinArea(Step& step) {
  const CommandRecord& c = step.cmd;
  int16_t* v = Var(c.Arg(3));
  if (!v) return;
  const int person = c.Arg(1);
  // The hero is checked separately from the range of the other persons. An unknown person or a
  // negative area still writes 0, so the script never sees a stale result.
  const bool known = person == kHeroPerson || (person >= 0 && person < kScriptPersons);
  *v = known && c.Arg(2) >= 0 && Host().PersonInArea(person, c.Arg(2)) ? 1 : 0;
}

void ChkDistance(Step& step) {
  const int person = step.cmd.Arg(1);
  // Any nonzero argument switches the check on; a person outside the range is ignored.
  if (person >= 0 && person < kScriptPersons) Host().SetCheckDistance(person, step.cmd.Arg(2) != 0);
}

}  // namespace

void InstallVariableCommands(CommandHandler* t) {
  t[kOpLet] = Let;
  t[kOpInc] = Inc;
  t[kOpIncC] = IncC;
  t[kOpRandom] = Random;
  t[kOpAutoIncRange] = AutoIncRange;
  t[kOpIf] = If;
  t[kOpIff] = Iff;
  t[kOpIfAnswer] = IfAnswer;
  t[kOpIfMouseXM] = IfMouseXM;
  t[kOpIfMouseXW] = IfMouseXW;
  t[kOpEndIf] = EndIf;
  t[kOpWaitWhile] = WaitWhile;
  t[kOpAnyKey] = AnyKey;
  t[kOpItemPresent] = ItemPresent;
  t[kOpGetPersonX] = GetPersonX;
  t[kOpGetPersonY] = GetPersonY;
  // Both point commands share PointTest and differ only in the host method named here.
  t[kOpPointInWalkArea] = PointTest<&ScriptHost::PointInWalkArea>;
  t[kOpPointInSecArea] = PointTest<&ScriptHost::PointInElementFootprint>;
  t[kOpPinArea] = PinArea;
  t[kOpChkDistance] = ChkDistance;
}

}  // namespace vv::script
