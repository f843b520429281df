// The loop's seams that the actors (src/world) fill: the hero's record,
// his sprite sets and steps, the persons and animas, and the tick and
// script-host hooks the actors need from the game.
#pragma once

#include "game/game_state.h"
#include "game/loop_seams.h"

namespace vv::game::actors {

HeroPose HeroPoseNow();
void RestoreHeroPose(const HeroPose& pose);
void HideHero();
void MatchHeroOutfit();
// The session's part: both outfits' sets for the outfit he wears, and the
// picture shown for a frame outside the tables.
void LoadHeroSpriteSets();
int HeroOutfit();
bool HeroWalking();
// After each of the hero's walking steps: past a scroll margin, with his
// walk target beyond it too, a wide scene scrolls his way.
void ScrollAtMargins(float hero_x);
int CharacterTargets(CharacterTarget* out, int max);
// The actors' steps: walking, turns and insertions.
void StepHero();
void StepPersons();

// The game tick's countdowns and the actors' commands.
void InstallActorHooks();

}  // namespace vv::game::actors
