// What lies under a point of the scene: the area a click or the cursor
// finds (under the rules SETAREA, SETSPECAREA and IGNOREAREA set), the
// element or character whose picture shows there, and whether a person
// stands in an area.
#pragma once

#include <string_view>

#include "game/loop_seams.h"

namespace vv::game {

inline constexpr int kFirstExitMode = 10;
inline constexpr int kLastExitMode = 19;

// Who asks: a click (and the exit arrows), or the cursor's hover test, which
// passes over areas IGNOREAREA marked while the cursor is the pointer.
enum class AreaUse : uint8_t { Click, Hover };

// The first area in file order that holds (x, y) and counts now: an area
// switched off (SETSPECAREA 0) never; one with SETAREA 0 only while the
// cursor is not the pointer; under an exit arrow only exit areas whose
// SETAREA is not 0. -1 when none.
int AreaAt(int x, int y, int cursor_mode, AreaUse use);

// The draw object of the topmost shown element or character that shows a
// pixel at (x, y), with its name ("VASK" for the hero); false when none.
bool SpriteAt(int x, int y, CharacterTarget* hit);

// PINAREA: the person (0..16, or the hero 102) stands in area `area` and
// the area is switched on.
bool PersonInArea(int person, int area);

// The cursor's question: would a click at the click point start a macro?
// For the cursor modes 0-5, with the verb or the held item.
bool ClickWouldStartMacro(int x, int y, int cursor_mode);

}  // namespace vv::game
