// Playing one movie from start to end as the game does at a scene end: the
// path formed from the requested name, the buffers, the step loop with the
// message pump between steps, Esc to stop, and the closing that always runs.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "movie/player.h"

namespace vv::movie {

inline constexpr int kEscapeScan = 1;
inline constexpr const char* kOutroName = "OUTRO.AVX";

// "MOVIES\" + the name cut at its first "." + "16.AVX", under `DataRoot`
// when the movies are on the data root, else under `MediaRoot`.
std::string EndMoviePath(std::string_view name);
// The outro plays in the outro mode, every other movie in the plain mode.
MovieMode EndMovieMode(std::string_view name);

enum class MoviePlayed : uint8_t {
  ToTheEnd,   // the last frame was shown
  Stopped,    // Esc, or the program is ending
  Failed,     // missing or broken movie or side file (named on standard error)
};

// Plays the movie at `path`. `stream_buffer` is the caller's memory for the
// stream (the game session's work memory); when empty, one is allocated for
// the length of the call. The game goes on after any result.
MoviePlayed PlayMovieFile(const std::string& path, MovieMode mode, std::span<uint8_t> stream_buffer = {});

}  // namespace vv::movie
