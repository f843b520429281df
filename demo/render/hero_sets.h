// Emits the hero's image families into the global and resource archives.
#pragma once

#include "output.h"

namespace demo {

void EmitHeroOutfit(Output& out, int outfit);   // walk, turns, rotation, standing, hotspot tables
void EmitHeroShadowsAndFaces(Output& out);      // shadows and both outfits' face panels
void EmitGestures(Output& out);                 // "GLOBAL.ICS" and its frames

}  // namespace demo
