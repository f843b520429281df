// What the player's files share between them and nobody else uses.
#pragma once

#include <string>

#include "movie/player.h"

namespace vv::movie {

// One line on standard error naming the movie, then -1: the movie ends.
int MovieBroken(const std::string& why);
// The prologue into the ring (with sound) and the channel that plays it.
void DecodePrologue();
void StartMovieSound();
void StopMovieSound();
// 2 x `MusicVol` on the channel's 0..127 scale.
int MovieSoundVolume();
// The stream buffer's bytes the decoder may read for the frame at the
// frame position: up to the end of the block being played.
std::span<const uint8_t> PlayedBlockFrom(size_t pos);

}  // namespace vv::movie
