// The movie a scene end asked for, streamed through the session's work block.
#include "game/end_movie.h"

#include "game/work_memory.h"
#include "movie/play_movie.h"

namespace vv::game {

bool PlayEndMovie(const std::string& path, const std::string& name) {
  return movie::PlayMovieFile(path, movie::EndMovieMode(name), Work().MovieStream()) != movie::MoviePlayed::Failed;
}

}  // namespace vv::game
