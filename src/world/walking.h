// Walking: the hero's walks along planned paths (clicks, WALKTO, stepping
// aside), walking toward one waypoint, the hero's and the persons' walking
// steps with their footsteps, and a person making the hero step aside.
// Every end of a walk releases the macro that owns it once.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "script/interpreter.h"
#include "world/characters.h"
#include "world/detours.h"
#include "world/path_search.h"

namespace vv::world {

// Remembered distances at the start of a walk toward a waypoint.
inline constexpr int kFarAway = 10000;
// The hero is at a waypoint within 15 x 6 pixels (x scale).
inline constexpr float kHeroArriveX = 15.0f;
inline constexpr float kHeroArriveY = 6.0f;
// The passing test looks this many steps ahead.
inline constexpr int kPassLookahead = 4;
// A person is at its target within 10 x 5 pixels.
inline constexpr int kPersonArriveX = 10;
inline constexpr int kPersonArriveY = 5;
// Stepping aside: the hero's step countdown, the reach of a person
// (x hero scale) and the sideways places (x hero scale).
inline constexpr int32_t kAsideStepDelay = 2;
inline constexpr float kAsideReach = 200.0f;
inline constexpr float kAsideSideways = 250.0f;
inline constexpr int kHeroStepSounds = 2;
inline constexpr int kPersonStepSounds = 18;
inline constexpr int kMaxFootstepVolume = 64;

// The last path search of the hero: what the overlay, the trace and
// vvtool show.
struct WalkSearchLog {
  uint32_t searches = 0;
  Point16 from{}, to{};
  int mode = 0;
  bool found = false;
  bool start_moved = false;  // from the nearest walkable point
  bool no_walk = false;      // no ray met the walk area
  Path raw;
  Path planned;
  SearchReport report;
  DetourReport detours;
};

// The hero's walk beside HeroState.
struct HeroWalk {
  bool active = false;
  Path path;
  int waypoint = 0;
  int remembered_ax = kFarAway, remembered_ay = kFarAway;
  bool turns_forced_off = false;       // walking turns switched off for this walk
  bool walking_turns_before = false;   // and what they were
  int16_t issuer = -1;                 // the macro that issued the walk
  bool walked_in_scene = false;        // the scene's first walk faces without a turn
  int footstep = 0;                    // which of the two step sounds plays next
};

// What the game hands the walking: the loop's scroll-margin test after each
// of the hero's steps, and the trace's line for each search and waypoint.
struct WalkHooks {
  void (*hero_stepped)(float x) = nullptr;
  void (*trace)(const std::string& line) = nullptr;
};
WalkHooks& Walking();

// A click or WALKTO (mode 0), or stepping aside (mode 1): the out macros
// but `caller` stop, a walk under way ends, the path is searched and planned
// and the hero sets off. `owner`, when a command asks, becomes the owner of
// the walk (counted; "-" waits). A walk that is over at once (the hero is
// there, no walkable point near him, nothing left of the path) ends and
// releases its owner at once.
void HeroWalkTo(int x, int y, int mode, int caller, script::Step* owner = nullptr);
// The path the hero walks from `own` to `to` in `mode`: searched (again
// from the nearest walkable point when there is none from `own`, the hero's
// own position then in front), planned; straight toward `to` when there is
// no path; none (no_walk) when no walkable point is near him.
void PlanWalk(const WalkMap& map, Point16 own, Point16 to, int mode, WalkSearchLog* log);
// WALKTODIR for the hero: straight toward (x, y) with the facing code fixed
// for this start; a hero not yet drawn in the scene faces the point first.
void HeroWalkStraight(int x, int y, int facing_code, script::Step* owner);
// A click on the floor: a walk unless LOCKWALK holds.
void ClickWalkTo(int x, int y);
void SetWalkLocked(bool locked);
bool WalkLocked();

// Points the hero at (x, y): view and sign for the direction (or the fixed
// facing), the velocity, the turn from the old facing; true, with the hero
// put on the point and his facing kept, when he is there already.
bool WalkTowards(int x, int y);

// The walk ends: walking stops, walking turns and stepping aside are over,
// the owner is released. Nothing when no walk is under way.
void EndHeroWalk();
// A turn or stand that stops a walk.
void StopHeroWalk();
bool HeroWalkActive();

// The hero's walking step (StepHero, when his countdown has run out and no
// turn plays).
void HeroWalkStep();

// A person walks straight toward (x, y); a direction 0..7 is forced
// (WALKTODIR), -1 takes the angle's. `owner` becomes the owner of the walk.
void PersonWalkTo(int person, int x, int y, int direction, script::Step* owner);
// One step of person p whose countdown has run out (walking or showing a
// fixed frame).
void PersonWalkStep(int person);
// Person p, walking toward the hero, makes him step aside or stand.
void AvoidPerson(int person);
// The person's walk frame one on (back when it walks backward), wrapping.
void AdvancePersonFrame(Person& person);

// The footstep rule: the next of the two step sounds on channels 1 and 2 by
// the position x, at scale k.
void PlayHeroFootstep(float k);
// A person's frame sound with the same stereo rule.
void PlayStepSound(int sound, float k, float x);
// The loudness of a step on channel 1 (left) and 2 (right), 0..64.
void FootstepVolumes(float k, float x, int scroll, int* left, int* right);

// WALKEFFECT's table: the hero's two step sounds, a person's per frame
// (-1: none). A scene start gives the hero "KROK1.SND" and "KROK2.SND".
void SetHeroStepSound(int slot, int sound);
void SetPersonStepSound(int person, int slot, int sound);

// VASKX and VASKY := the hero's position.
void SetHeroPositionVariables();

// " x,y x,y ...": a path as the trace and vvtool write it.
std::string PathText(const Path& path);

}  // namespace vv::world
