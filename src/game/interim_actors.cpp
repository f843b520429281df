// Interim actors and talking: a stand-in hero record without sprites, and
// steps that let every action a script started end in the frame it began.
#include <algorithm>

#include "game/loop_seams_interim.h"
#include "scene/scene_state.h"
#include "scene/variables.h"
#include "script/interpreter.h"

namespace vv::game::interim {
namespace {

StandInHero& Hero() { return InterimCalls().hero; }

// Ends the action of that kind unless it loops for ever.
void EndIfItEnds(script::ActionKind kind, int index) {
  const int slot = script::ActionSlot(kind, index);
  if (slot < 0) return;
  const script::ActionOwner& owner = script::Interp().owners[slot];
  if (owner.macro >= 0 && owner.ends) script::EndAction(kind, index);
}

}  // namespace

HeroPose HeroPoseNow() { return Hero().pose; }

void PlaceHero(float x, float y) {
  Hero().pose.x = x;
  Hero().pose.y = y;
}

void RestoreHeroPose(const HeroPose& pose) { Hero().pose = pose; }
void ParkHeroDrawObject() { Hero().drawObjectParked = true; }
void HideHero() { Hero().hidden = true; }

void MatchHeroOutfit() {
  Hero().outfit = scene::GetVariable(scene::Scenes().variables, "VASKISWOJ") != 0 ? 1 : 0;
}

void LoadHeroSpriteSets() {}
int HeroOutfit() { return Hero().outfit; }
bool HeroLastAnimationFinished() { return true; }
bool HeroBusy() { return false; }
bool HeroWalking() { return false; }

// The walk ends where it was going, at once.
void HeroWalkTo(int x, int y) {
  script::StopOutMacros(-1);
  InterimCallRecord& r = InterimCalls();
  ++r.walks;
  r.walkX = x;
  r.walkY = y;
  PlaceHero(static_cast<float>(x), static_cast<float>(y));
}

void PlayHeroAnimation(const char* name) {
  InterimCallRecord& r = InterimCalls();
  ++r.heroAnimations;
  r.lastHeroAnimation = name;
}

void SetHeroBrightness(float factor) { InterimCalls().brightness = factor; }

void ResetSceneActors() { Hero().hidden = false; }

bool PersonPosition(int, float*, float*) { return false; }
int CharacterTargets(CharacterTarget*, int) { return 0; }

void StepHero() {
  EndIfItEnds(script::ActionKind::HeroWalk, 0);
  EndIfItEnds(script::ActionKind::HeroTurn, 0);
  EndIfItEnds(script::ActionKind::HeroInsertion, 0);
}

void StepPersons() {
  for (int p = 0; p < script::kScriptPersons; ++p) {
    EndIfItEnds(script::ActionKind::PersonWalk, p);
    EndIfItEnds(script::ActionKind::PersonInsertion, p);
  }
}

void StepAnimas() {
  for (int a = 0; a < script::kScriptAnimas; ++a) EndIfItEnds(script::ActionKind::Anima, a);
}

TalkShown NothingShown() { return {}; }
void FinishEndedTalk() {}
// A talk or dialogue ends in the frame it began; no answer is chosen.
void StepTalk() { EndIfItEnds(script::ActionKind::Talk, 0); }
void HideSubtitle() {}
void GiveDefaultReply(int) { ++InterimCalls().defaultReplies; }

}  // namespace vv::game::interim
