// What the game loop asks of modules that do not exist yet (the hero and
// the other actors, the scene refresh, the movie player, the game-over list,
// the load chooser), one named call each. Each has a small stand-in here
// that tests can see; the module that arrives replaces its call and deletes
// the stand-in.
#pragma once

#include <string>

#include "game/game_state.h"

namespace vv::game {

// The hero until the actors exist: a plain record of where he stands, how
// he looks and which outfit he wears.
struct StandInHero {
  HeroPose pose;
  int16_t outfit = 0;   // 0 first, 1 second
  bool drawObjectParked = false;
  bool hidden = false;
};
StandInHero& HeroStandIn();
void ResetHeroStandIn();

// The hero's position, scale, view and mirror sign now.
HeroPose HeroPoseNow();
// Puts the hero at (x, y) (the scene loader's start point).
void PlaceHeroAt(float x, float y);
// A loaded game's hero: position, scale, view and sign.
void RestoreHeroPose(const HeroPose& pose);
// The hero's draw object goes out of sight, to (0, 500).
void ParkHeroDrawObject();
// The hero leaves the picture for a scene change.
void HideHero();
// A loaded game: the outfit follows the variable "VASKISWOJ".
void MatchHeroOutfit();
// The hero's sprite sets, loaded by every session. Stand-in: nothing.
void LoadHeroSpriteSets();

// Scene start: the actors' per-scene state (talking, item animations, the
// action ring, sound channel flags, counters and walk targets, the hero's
// light). Stand-in: nothing to reset.
void ResetSceneActors();
// Each frame: the hero, the persons and the animas take their step.
// Stand-in: every action that ends by itself ends at once, as the script
// runner of the tools does, so macros that wait on actions go on.
void StepActorsStandIn();

// Scene start: the first drawing of the scene. Stand-in: the view at the
// scene's initial scroll, the background drawn and every element placed.
void DrawSceneStart();

// The movie a script asked for at the end of a scene, from `path`; false
// when it could not be played. Stand-in: no player, so it is skipped.
bool PlayEndMovie(const std::string& path);

// GAMEOVER's list "-Temporary Menu-" (the widgets' EpisodeMenu): the entry
// chosen, 0 CONTINUE .. 4 EPISODE 4; "Exit" or a closed list count as
// CONTINUE, and "EXIT PROGRAM" ends the program in the list.
int ChooseGameOverEntry();

// The load chooser a script or the main menu's "Load" asks for.
void OpenLoadChooser();

}  // namespace vv::game
