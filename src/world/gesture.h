// The hero's gestures: insertions of "GLOBAL.ICS" chosen by his view,
// outfit and mirror sign. PICKUP, GIVE, SHOOTF and SLAPF make their macro
// wait for the gesture (GestureState); SHOOT, SLAP, the idle animations and
// EXTRA 7 and 9 do not wait.
#pragma once

#include <string>
#include <string_view>

#include "script/interpreter.h"

namespace vv::world {

enum class GestureCommand : uint8_t { Pickup, Give, ShootF, SlapF, Shoot, Slap };

// The gesture a command plays in that view (0..4), outfit and mirror sign,
// with its number operand n; empty when the view has none.
std::string GestureName(GestureCommand command, int view, int outfit, int sign, int n);

// Reads `name` of "GLOBAL.ICS" and starts it for the hero (GestureGlobal).
// False, with nothing started, when "GLOBAL.ICS" has no such section.
bool StartGesture(std::string_view name, int facing, float size_factor);

// PICKUP, GIVE, SHOOTF, SLAPF: one run of the waiting command.
void RunGestureCommand(script::Step& step, GestureCommand command);

// An idle animation by name (the main loop's, EXTRA 7 and 9): drawn without
// shadows, no macro waits on it. Nothing while the hero plays an insertion.
void PlayIdleGesture(std::string_view name);
// EXTRA 7 and 9: the idle animation for the hero's view and outfit.
void ExtraIdleGesture(int number);
// EXTRA 6 and 8: the second outfit, and back to the first.
void WearSecondOutfit();
void WearFirstOutfit();

// The hero's last gesture or insertion has ended (a quick save may store
// the live state).
bool HeroLastAnimationFinished();

void InstallGestureCommands();

}  // namespace vv::world
