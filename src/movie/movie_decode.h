// Decoding a movie's pictures frame by frame into the 8-bit index frame
// (and, when asked, onto a 16-bit picture), with the palette each sequence
// brings. The streaming and timing around it belong to the player.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "movie/avx.h"

namespace vv::movie {

struct MovieDecodeState {
  SequenceHeader sequence;
  int number = 0;  // frames of the sequence decoded so far
  uint16_t palette[kPaletteEntries] = {};
  std::span<uint8_t> index_frame;  // kIndexFrameBytes, rows of the sequence's width; the caller's
  std::span<uint8_t> delta;        // kMovieDeltaBufferBytes, expanded records; the caller's
};

// A decode state with buffers of its own (tools, tests).
struct OwnedMovieDecode {
  OwnedMovieDecode() : index_frame(kIndexFrameBytes, 0), delta(kMovieDeltaBufferBytes, 0) {
    state.index_frame = index_frame;
    state.delta = delta;
  }
  OwnedMovieDecode(const OwnedMovieDecode&) = delete;
  OwnedMovieDecode& operator=(const OwnedMovieDecode&) = delete;
  std::vector<uint8_t> index_frame;
  std::vector<uint8_t> delta;
  MovieDecodeState state;
};

// Where a decoded frame is drawn: a picture at (0, 0), and optionally a
// background of the picture's layout that palette index 0 lets through.
struct FrameDraw {
  PixelTarget target;
  const uint16_t* background = nullptr;
};

// A palette chunk into `palette` in the screen's form: kind 0 RGB triples,
// other kinds 5-6-5 words; only the entries the chunk holds (at most 256).
void LoadMoviePalette(const Chunk& chunk, uint8_t kind, bool format555, uint16_t* palette);

// Applies one frame: a new sequence header, a palette, the picture into the
// index frame and, with `draw`, onto that picture at (0, 0). False (and
// *why) for a compressed delta that does not expand.
bool ApplyMovieFrame(MovieDecodeState& state, const MovieFrame& frame, bool format555, const FrameDraw* draw,
                     std::string* why);

// The rows a sequence's picture has: its header's height when it is set and
// fits the index frame, otherwise as many rows as the index frame holds.
int SequenceRows(const SequenceHeader& h);

}  // namespace vv::movie
