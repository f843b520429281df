// The loop's slots that the interface fills: the in-game menu, the quit
// prompt, the save and load choosers and GAMEOVER's list; the text list of
// tools the tool chooser opens.
#pragma once

#include "game/loop_seams.h"

namespace vv::game {

void FillInterfaceSlots(LoopSeams& seams);

// The tool chooser as a text list (the right button while "BulletOnOff" is
// off): the chosen entry becomes the cursor mode, the selected tool and its
// verb; a closed list changes nothing.
void ChooseToolFromList();

}  // namespace vv::game
