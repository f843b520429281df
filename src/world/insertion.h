// Insertions played frame by frame: the hero's (scene insertions and the
// gestures of "GLOBAL.ICS") and the persons'. Each frame is drawn like a
// character frame, brightened, scaled by perspective, kept in the draw
// order, with its sound and its two shadow points; the end releases the
// macro that started it.
#pragma once

#include <string_view>

#include "world/insertion_state.h"

namespace vv::world {

// The hero in the character numbering of the commands.
inline constexpr int kInsertionHero = 102;

// Starts scene insertion `name` for the hero (102) or person 0..16 with
// that facing (+1 as stored, -1 mirrored) and size factor (the hero's
// only). An insertion the character still plays ends first and releases
// its macro; for the hero a waiting gesture counts as ended. False when the
// scene has no insertion of that name (nothing starts).
bool StartInsertion(int character, std::string_view name, int facing, float size_factor);

// One frame of the hero's insertion, when it plays and his countdown has run
// out; every person's likewise.
void StepHeroInsertion();
void StepPersonInsertions();

bool HeroInsertionPlays();
bool PersonInsertionPlays(int person);
// The insertion facing a RUNINSERTION or INITFIRST code gives (codes 3, 4
// and -3 for the hero only); other codes keep `current`.
int InsertionFacing(int code, int sign, int previous_sign, bool hero, int current);

// Scene start: nothing plays, GestureState back to 0.
void ResetInsertionsForScene();

// RUNINSERTION and INITFIRST; the gestures' commands (gesture.h).
void InstallInsertionCommands();

}  // namespace vv::world
