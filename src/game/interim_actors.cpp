// Interim insertions and talking: an animation by name is only counted, nothing is ever said, and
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
