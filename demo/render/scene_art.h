// Emits the pictures of the demo scenes: backgrounds, elements and their
// anima frames, the person, faces, insertion and film frames.
#pragma once

#include "output.h"

namespace demo {

void EmitCourtyard(Output& out);   // SC034
void EmitAlley(Output& out);       // SC035
void EmitPanorama(Output& out);    // SC008B
void EmitGlobalFilm(Output& out);  // frames of "GLOBAL.FCM"

}  // namespace demo
