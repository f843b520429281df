// The actors behind the loop's seams.
#include "game/actor_seams.h"

#include "game/game_tick.h"
#include "game/global_assets.h"
#include "game/loop_state.h"
#include "scene/scene_state.h"
#include "scene/variables.h"
#include "gfx/display.h"
#include "gfx/sprites.h"
#include "script/interpreter.h"
#include "world/hero_sprites.h"
#include "world/shadow_state.h"
#include "world/shadows.h"
#include "world/walking.h"
#include "world/world.h"
#include "world/world_state.h"

namespace vv::game::actors {
namespace {

// The session's shadow pictures; the rotation shadows are stored from
// number 16 down to 1, then 17.
void HandOverShadowMasks() {
  const GlobalAssets& a = Assets();
  world::ShadowMaskFiles files;
  for (size_t v = 0; v < kHeroShadowViews; ++v)
    for (size_t f = 0; f < kHeroShadowFrames; ++f) files.walk[v][f] = a.heroShadows[v][f].bytes;
  // The source index runs backwards while the slot runs forwards: n = 1 puts turnShadows[15] in
  // slot 0, n = 2 puts turnShadows[14] in slot 1. The 16 is fixed, so a kTurnShadows above 17
  // would take the index below zero.
  for (int n = 1; n < kTurnShadows; ++n) files.rotations[size_t(n - 1)] = a.turnShadows[size_t(16 - n)].bytes;
  // The last picture is outside the reversed run and keeps its own index.
  files.rotations[kTurnShadows - 1] = a.turnShadows[kTurnShadows - 1].bytes;
  files.round = a.roundShadow.bytes;
  world::SetShadowMasks(files);
}

}  // namespace

HeroPose HeroPoseNow() {
  const world::HeroState& h = world::World().hero;
  return {h.x, h.y, h.scale, h.view, h.sign};
}

void RestoreHeroPose(const HeroPose& pose) {
  world::HeroState& h = world::World().hero;
  h.x = pose.x;
  h.y = pose.y;
  h.scale = pose.scale;
  h.view = pose.view;
  h.sign = pose.sign;
  // A HeroPose carries no standing direction, so it is taken from the restored view and sign;
  // otherwise he would keep the one from before the restore.
  h.standing_view = pose.view;
  h.standing_sign = pose.sign;
}

void HideHero() {
  gfx::HideDrawObject(world::World().hero.draw_object);
  world::HideAllShadows();
}

void MatchHeroOutfit() {
  const int outfit = scene::GetVariable(scene::Scenes().variables, "VASKISWOJ") != 0 ? 1 : 0;
  // Loads only when the variable and the outfit he wears disagree, so a call without a change
  // costs no reload.
  if (outfit != world::World().hero.outfit) world::LoadHeroOutfit(outfit);
}

void LoadHeroSpriteSets() {
  world::LoadHeroOutfit(world::World().hero.outfit);
  world::SetBadFramePicture(Assets().heroShadows[0][4].bytes);
  HandOverShadowMasks();
}

int HeroOutfit() { return world::World().hero.outfit; }
bool HeroWalking() { return world::World().hero.walking; }

void ScrollAtMargins(float hero_x) {
  const LoopState& l = Loop();
  const int scroll = Game().scrollX;
  const float target_x = world::World().hero.target_x;
  // Both his position and his target must be past the margin. With scroll 100 and a left margin of
  // 80 the limit is 180: at 170 and bound for 150 he asks for a scroll left, at 170 and bound for
  // 300 he does not. When neither side applies, an earlier request stays as it is.
  if (hero_x < scroll + l.scrollMarginLeft && target_x < scroll + l.scrollMarginLeft) Game().scrollRequest = -1;
  else if (hero_x > scroll + gfx::kScreenWidth - l.scrollMarginRight && target_x > scroll + gfx::kScreenWidth - l.scrollMarginRight)
    Game().scrollRequest = 1;
}

int CharacterTargets(CharacterTarget* out, int max) {
  world::NamedDrawObject named[script::kScriptPersons + 1];
  // The smaller of the caller's room and the local array bounds the count, so neither array is
  // overrun.
  const int n = world::CharacterDrawObjects(named, std::min(max, script::kScriptPersons + 1));
  for (int i = 0; i < n; ++i) {
    out[i].drawObject = named[i].id;
    out[i].SetName(named[i].name);
  }
  return n;
}

void StepHero() { world::StepHero(); }

void StepPersons() {
  world::StepPersons();
  // Comes after the persons' step, so that the redraw works from the state they have just reached.
  world::RedrawShadowsOnElement();
}

void InstallActorHooks() {
  TickHooks& t = Ticks().hooks;
  t.hero_step = &world::TickHeroCountdown;
  t.anima_countdowns = &world::TickAnimaCountdowns;
  t.person_countdowns = &world::TickPersonCountdowns;
  world::Walking().hero_stepped = &ScrollAtMargins;
  world::InstallWorldCommands();
}

}  // namespace vv::game::actors
