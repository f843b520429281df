// Emits the full-screen movies (frames, sound, subtitles) and the outro's
// side pictures as loose files under "MOVIES/".
#pragma once

#include "output.h"
#include "story.h"

namespace demo {

void EmitMovies(Output& out, const Story& story);

}  // namespace demo
