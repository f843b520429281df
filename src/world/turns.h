// The hero's turns: which turning slots a change of facing queues, walking
// or on the spot, and the player that shows one turning frame per expired
// step countdown.
#pragma once

#include "world/characters.h"

namespace vv::world {

// Fills the turn queue for the change from (old_view, old_sign) to
// (new_view, new_sign); the walking column applies only when `walking_turn`
// is asked, walking turns are not switched off and outfit 0 is worn.
// Returns whether anything was queued (then turning is set).
bool QueueTurn(HeroState& hero, int new_view, int new_sign, int old_view, int old_sign, bool walking_turn);

// One step of the turn queue: draws the current frame, plays the first
// footstep at frame 2, moves on; at the end of a walking-turn slot the hero
// is moved by its displacement. The end of the queue stands a hero who does
// not walk and ends the hero's turn action.
void PlayTurnStep();

// What the step countdown is reloaded with for a walking step or a turn frame.
int32_t HeroStepReload(const HeroState& hero);

// Ends a queue that is still playing (a command stood or re-placed the hero):
// the owner of the turn is released.
void AbandonTurn();

// SETFRAME's choice of the walk frame; false for a mode without meaning.
bool WalkFrameForMode(int frame, int mode, int sign, int previous_sign, int* out);

}  // namespace vv::world
