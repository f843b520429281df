// The script commands of items and tools (commands_items.cpp).
#pragma once

namespace vv::game {

void InstallItemCommands();

// TAKE: the element becomes the item on the cursor; its draw object hides.
void TakeElement(int element, int draw_object);

// EXTRA's numbered actions: the action of a number, nullptr for one that
// has none yet (it is then counted as a placeholder).
using ExtraAction = void (*)();
ExtraAction FindExtraAction(int number);

}  // namespace vv::game
