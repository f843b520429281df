// Playing a scene end's movie: the loop's movie seam.
#pragma once

#include <string>

namespace vv::game {

// Plays the movie at `path` (requested as `name`, which chooses the outro's
// mode); false when it could not be played. Esc ends it early.
bool PlayEndMovie(const std::string& path, const std::string& name);

}  // namespace vv::game
