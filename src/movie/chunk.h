// The chunk both movie frames and ".FLX" files are made of: u8 type, one
// byte not read, u32 size counted from the type byte (6 header bytes
// included), then the payload.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "movie/frame_coding.h"

namespace vv::movie {

inline constexpr size_t kChunkHeaderBytes = 6;
inline constexpr size_t kRgbPaletteBytes = 768;  // 256 triples
inline constexpr size_t kWordPaletteBytes = 512; // 256 entries of 16 bits
inline constexpr size_t kPlacementBytes = 8;     // x, y, w, h as i16

enum ChunkType : uint8_t {
  kChunkNoChange = 0,
  kChunkRawDelta = 1,
  kChunkRleDelta = 2,
  kChunkPlacement = 3,
  kChunkPalette = 4,
};

struct Chunk {
  uint8_t type = 0;
  uint32_t size = 0;
  std::span<const uint8_t> bytes;  // the whole chunk, header included
  std::span<const uint8_t> Payload() const { return bytes.subspan(kChunkHeaderBytes); }
};

// The chunk at the start of `at`. False when fewer than 6 bytes are there,
// or its size is below 6 or runs past `at`.
bool ReadChunk(std::span<const uint8_t> at, Chunk* out);

// The delta record of a picture chunk: type 1 in place (its pairs end with
// the chunk), type 2 expanded into `work`. False for a record that does not
// hold together (see ExpandEscapeRle) or a chunk of another type.
bool PictureRecord(const Chunk& chunk, std::span<uint8_t> work, DeltaRecord* out);

struct Placement {
  int16_t x = 0, y = 0, w = 0, h = 0;
};
// False when the chunk is shorter than a placement.
bool ReadPlacement(const Chunk& chunk, Placement* out);

}  // namespace vv::movie
