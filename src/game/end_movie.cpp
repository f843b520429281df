// The movie a scene end asked for, streamed through the session's work block.
#include "game/end_movie.h"

#include "game/work_memory.h"
#include "gfx/display.h"
#include "movie/play_movie.h"

namespace vv::game {

// A movie fills the screen from its top left corner: the view leaves the
// scene's scroll position while it plays, or a scrolled scene would show
// only the movie's left part, beside the old scene.
bool PlayEndMovie(const std::string& path, const std::string& name) {
  gfx::DisplayState& d = gfx::Display();
  const auto origin = d.origin_x;
  d.origin_x = nullptr;
  d.view_offset_x = 0;
  const movie::MoviePlayed played = movie::PlayMovieFile(path, movie::EndMovieMode(name), Work().MovieStream());
  d.origin_x = origin;
  return played != movie::MoviePlayed::Failed;
}

}  // namespace vv::game
