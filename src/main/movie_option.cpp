// "--movie NAME": the end movie's path and mode, the player's loop, and an
// orderly end with code 0.
#include "main/movie_option.h"

#include "movie/play_movie.h"
#include "shell/app.h"

namespace vv::app {

void PlayMovieAndEnd(const std::string& name) {
  movie::PlayMovieFile(movie::EndMoviePath(name), movie::EndMovieMode(name));
  shell::ShutDownDevices();
  shell::EndProgram(0);
}

}  // namespace vv::app
