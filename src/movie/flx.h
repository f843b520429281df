// The ".FLX" layout of the main menu's animation and of the film streams
// that scene animas play: a 20-byte header (frame count, width, height,
// drawing style), then chunks back to back with no frame sizes and no sound.
// A film stream adds chunk type 3, the placement of the next frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "movie/chunk.h"

namespace vv::movie {

inline constexpr size_t kFlxHeaderBytes = 20;
inline constexpr int kMaxFilmWidth = 1024;
inline constexpr int kMaxFilmHeight = 1024;
inline constexpr uint8_t kFilmStyleWhole = 2;   // the whole frame is drawn
inline constexpr uint8_t kFilmStylePlaced = 3;  // the type 3 rectangle is drawn
inline constexpr size_t kFilmWorkBytes = 614404;  // delta expansion buffer

struct FlxHeader {
  uint16_t frame_count = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  uint8_t style = 0;  // film streams: 2 or 3
};

// False (with *error naming `name`) when the header is cut off or the
// picture is empty or larger than 1024 x 1024.
bool ParseFlxHeader(std::span<const uint8_t> file, std::string_view name, FlxHeader* out, std::string* error);
void WriteFlxHeader(const FlxHeader& h, uint8_t* out20);

// A film stream being played: the stream's bytes (owned by its loader), the
// read offset, the palette of its type 4 chunks and its 16-bit frame, which
// each delta changes in place.
struct FilmStream {
  std::span<const uint8_t> bytes;
  FlxHeader header;
  size_t offset = kFlxHeaderBytes;
  int frames_played = 0;
  uint16_t palette[kPaletteEntries] = {};
  std::vector<uint16_t> frame;  // width x height
  std::vector<uint8_t> work;    // expanded delta records
  bool placed = false;          // a type 3 chunk came with this frame
  Placement placement;
};

enum class FilmStep {
  Frame,       // a picture chunk changed the frame
  EmptyFrame,  // a type 0 chunk: the frame counts but nothing changed
  End,         // all frames played (the caller restarts or stops)
  Broken,      // a chunk that runs past the file or does not expand
};

bool OpenFilmStream(FilmStream& s, std::span<const uint8_t> bytes, std::string_view name, std::string* error);
// Back to the first frame (offset 20, nothing played); the frame is kept.
void RewindFilmStream(FilmStream& s);
// Handles the palette and placement chunks at the offset, then one picture
// chunk. Unknown chunk types are passed over by their size.
FilmStep StepFilmStream(FilmStream& s, std::string* why);

}  // namespace vv::movie
