// Interim walking, insertions and talking: a walk ends where it was going
// at once, an animation by name is only counted, nothing is ever said, and
// a talk or dialogue a script starts ends in the frame it began.
#include "game/loop_seams_interim.h"
#include "scene/scene_state.h"
#include "scene/variables.h"
#include "script/interpreter.h"
#include "world/directions.h"
#include "world/world.h"
#include "world/world_state.h"

namespace vv::game::interim {

bool HeroLastAnimationFinished() { return true; }

void HeroWalkTo(int x, int y) {
  script::StopOutMacros(-1);
  InterimCallRecord& r = InterimCalls();
  ++r.walks;
  r.walkX = x;
  r.walkY = y;
  world::PlaceHero(static_cast<float>(x), static_cast<float>(y));
  world::HeroState& h = world::World().hero;
  world::RecomputeHeroScale(h);
  scene::VariableTable& v = scene::Scenes().variables;
  scene::SetVariableAt(v, v.builtIn.vaskX, static_cast<int16_t>(x));
  scene::SetVariableAt(v, v.builtIn.vaskY, static_cast<int16_t>(y));
  // Drawn standing where he arrived, so that a replay shows the walk's end.
  world::HeroStandPose();
}

void PlayHeroAnimation(const char* name) {
  InterimCallRecord& r = InterimCalls();
  ++r.heroAnimations;
  r.lastHeroAnimation = name;
}

TalkShown NothingShown() { return {}; }
void FinishEndedTalk() {}

void StepTalk() {
  const int slot = script::ActionSlot(script::ActionKind::Talk, 0);
  if (slot >= 0 && script::Interp().owners[slot].macro >= 0) script::EndAction(script::ActionKind::Talk, 0);
}

void HideSubtitle() {}
void GiveDefaultReply(int) { ++InterimCalls().defaultReplies; }

}  // namespace vv::game::interim
