// The script's shadow commands. Commands for persons only ignore the hero
// (102) and an unknown person (-1); "EXTRA" is told by the word written,
// since an unknown person is stored as -1 too.
#include <string_view>

#include "script/interpreter.h"
#include "world/commands.h"
#include "world/shadow_state.h"
#include "world/shadows.h"

namespace vv::world {
namespace {

using script::Step;

bool IsExtra(const script::CommandRecord& c) { return script::FieldView(c.text1) == "EXTRA"; }

// Arg(2) is passed on before Arg(1); the handlers for fades reorder their arguments as well.
void SetShadow(Step& step) { SetShadowLevel(step.cmd.Arg(2), step.cmd.Arg(1)); }

void ShowShadow(Step& step) {
  const script::CommandRecord& c = step.cmd;
  // For the extra shadow Arg(1) is not used; the other arguments mean the same position in both
  // calls.
  if (IsExtra(c)) PlaceExtraShadow(c.Arg(2), c.Arg(3), c.real);
  else PlaceSpecialShadow(c.Arg(1), c.Arg(2), c.Arg(3), c.real);
}

void HideShadow(Step& step) {
  if (IsExtra(step.cmd)) HideExtraShadow();
  else HidePersonShadow(step.cmd.Arg(1));
}

void ShadowStatus(Step& step) {
  const int p = step.cmd.Arg(1), v = step.cmd.Arg(2);
  ShadowState& s = Shadows();
  // A value other than 0 or 1 changes nothing. The scene reset keeps person_count within the
  // persons array, so this test also guards the index.
  if (p < 0 || p >= s.person_count || (v != 0 && v != 1)) return;
  s.persons[p].detached = v == 1;
}

void ShadowOne(Step& step) { SetShadowElement(step.cmd.Arg(1)); }

void SetSpecShadow(Step& step) { SetSpecialShadowMask(step.cmd.Arg(1), step.cmd.Arg(2)); }

void ShiftShadowP(Step& step) {
  const int p = step.cmd.Arg(1);
  ShadowState& s = Shadows();
  // The shift is stored as given, replacing the earlier one rather than adding to it.
  if (p < 0 || p >= s.person_count) return;
  s.persons[p].shift_dx = step.cmd.Arg(2);
  s.persons[p].shift_dy = step.cmd.Arg(3);
}

// Arg(1) comes last in the call, after Arg(2) and Arg(3).
void MinShadow(Step& step) { StartShadowFadeOut(step.cmd.Arg(2), step.cmd.Arg(3), step.cmd.Arg(1)); }
void MaxShadow(Step& step) { StartShadowFadeIn(step.cmd.Arg(2), step.cmd.Arg(3), step.cmd.Arg(1)); }

void PutShadow(Step& step) { StampRoundShadow(step.cmd.Arg(1), step.cmd.Arg(2), step.cmd.real); }

void AnimaShadow(Step& step) {
  const script::CommandRecord& c = step.cmd;
  const int a = c.Arg(1), p = c.Arg(2), path = c.Arg(3);
  // The word is tested first, so "NULL" ends the path whatever number Arg(3) holds. Otherwise a
  // negative path number starts nothing and leaves a running path alone.
  if (script::FieldView(c.text1) == "NULL") EndShadowPath(a, p);
  else if (path >= 0) StartShadowPath(a, p, path, c.Arg(4) != 0);
}

void RelativeMulP(Step& step) {
  const int p = step.cmd.Arg(1);
  ShadowState& s = Shadows();
  // The hero is tested first because his factor has its own field outside the persons array.
  if (p == script::kHeroPerson) s.hero_factor = step.cmd.real;
  else if (p >= 0 && p < s.person_count) s.persons[p].factor = step.cmd.real;
}

}  // namespace

// A new shadow command needs a handler above and its script word here.
void InstallShadowCommands() {
  Install("SETSHADOW", SetShadow);
  Install("SHOWSHADOW", ShowShadow);
  Install("HIDESHADOW", HideShadow);
  Install("SHADOWSTATUS", ShadowStatus);
  Install("SHADOWONE", ShadowOne);
  Install("SETSPECSHADOW", SetSpecShadow);
  Install("SHIFTSHADOWP", ShiftShadowP);
  Install("MINSHADOW", MinShadow);
  Install("MAXSHADOW", MaxShadow);
  Install("PUTSHADOW", PutShadow);
  Install("ANIMASHADOW", AnimaShadow);
  Install("RELATIVEMULP", RelativeMulP);
}

}  // namespace vv::world
