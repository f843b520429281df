// The movie loop the scene end runs, and the movie path it forms.
#include "movie/play_movie.h"

#include "input/keyboard.h"
#include "shell/config.h"
#include "shell/window.h"

namespace vv::movie {

// Forms an end movie's path and mode and plays a movie to its end. Playing alternates one player
// step with one message pump, until a step returns less than 1 or the pump or Esc stops it.
std::string EndMoviePath(std::string_view name) {
  const std::string& root =
      shell::Window().movies_on_data_root ? shell::Config().data_root : shell::Config().media_root;
  // "OUTRO.AVX" becomes "OUTRO16.AVX"; a name without a dot is used whole.
  return root + "MOVIES\\" + std::string(name.substr(0, name.find('.'))) + "16.AVX";
}

MovieMode EndMovieMode(std::string_view name) { return name == kOutroName ? MovieMode::Outro : MovieMode::Plain; }

MoviePlayed PlayMovieFile(const std::string& path, MovieMode mode, std::span<uint8_t> stream_buffer) {
  // Declared outside the loop so the lent buffers outlive CloseMovie.
  const MovieBufferSet buffers(stream_buffer);
  MoviePlayed result = MoviePlayed::Failed;
  if (OpenMovie(path, mode, buffers.View()) == 1) {
    for (;;) {
      const int r = PlayMovieStep();
      if (r < 1) {
        result = r == 0 ? MoviePlayed::ToTheEnd : MoviePlayed::Failed;
        break;
      }
      if (shell::PumpMessages() != 0 || input::KeyDown(kEscapeScan)) {
        result = MoviePlayed::Stopped;
        break;
      }
    }
  }
  CloseMovie();
  return result;
}

}  // namespace vv::movie
