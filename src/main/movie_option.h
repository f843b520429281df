// The developer aid "--movie NAME": one movie played as a scene end plays
// it, then the program ends.
#pragma once

#include <string>

namespace vv::app {

// Plays "MOVIES\" + NAME by the scene end's rules, shuts the devices down
// and ends the program with code 0, whether the movie played or not.
[[noreturn]] void PlayMovieAndEnd(const std::string& name);

}  // namespace vv::app
