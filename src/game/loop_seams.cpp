// The seams' table, filled by the modules behind it.
#include "game/loop_seams.h"

#include <cstring>

#include "game/action_ring.h"
#include "game/actor_seams.h"
#include "game/cursor_state.h"
#include "game/end_movie.h"
#include "game/film_seams.h"
#include "game/gesture_seams.h"
#include "game/interface_seams.h"
#include "game/inventory_screen.h"
#include "game/talk_seams.h"
#include "world/animas.h"
#include "world/shadows.h"
#include "world/world.h"

namespace vv::game {
namespace {

LoopSeams InstalledSeams() {
  LoopSeams s{};
  s.hero_pose = &actors::HeroPoseNow;
  s.place_hero = &world::PlaceHero;
  s.restore_hero_pose = &actors::RestoreHeroPose;
  s.park_hero_draw_object = &world::ParkHeroDrawObject;
  s.hide_hero = &actors::HideHero;
  s.match_hero_outfit = &actors::MatchHeroOutfit;
  s.load_hero_sprite_sets = &actors::LoadHeroSpriteSets;
  s.hero_outfit = &actors::HeroOutfit;
  s.hero_busy = &world::HeroBusy;
  s.hero_walking = &actors::HeroWalking;
  s.hero_walk_to = &world::ClickWalkTo;
  s.set_hero_brightness = &world::SetBrightness;
  s.person_position = &world::PersonPosition;
  s.character_targets = &actors::CharacterTargets;
  s.step_hero = &actors::StepHero;
  s.step_persons = &actors::StepPersons;
  s.step_animas = &world::StepAnimas;
  s.stamp_element_shadow = &world::StampElementShadow;
  s.play_movie = &PlayEndMovie;
  // Filled: the interface's menus, dialogs and text tool list; talking;
  // the inventory screen and the name label; films and the scene refresh;
  // the cursor and the tool chooser; the hero's idle animations and default reply.
  FillInterfaceSlots(s);
  FillInventorySlots(s);
  talk::FillTalkSlots(s);
  FillFilmSlots(s);
  FillCursorSlots(s);
  actors::FillGestureSlots(s);
  return s;
}

LoopSeams g_seams = InstalledSeams();

}  // namespace

std::string_view CharacterTarget::Name() const { return {name.data(), strnlen(name.data(), name.size())}; }

void CharacterTarget::SetName(std::string_view s) {
  const size_t n = std::min(s.size(), name.size() - 1);
  if (n > 0) std::memcpy(name.data(), s.data(), n);
  name[n] = '\0';
}

LoopSeams& Seams() { return g_seams; }

void ResetLoopSeams() {
  g_seams = InstalledSeams();
  ResetCursor();
  ResetActionRing();
}

}  // namespace vv::game
