// Chunk headers and the delta record a picture chunk carries.
#include "movie/chunk.h"

namespace vv::movie {

bool ReadChunk(std::span<const uint8_t> at, Chunk* out) {
  if (at.size() < kChunkHeaderBytes) return false;
  const uint32_t size = ReadLe32(at.data() + 2);
  if (size < kChunkHeaderBytes || size > at.size()) return false;
  out->type = at[0];
  out->size = size;
  out->bytes = at.first(size);
  return true;
}

bool PictureRecord(const Chunk& chunk, std::span<uint8_t> work, DeltaRecord* out) {
  if (chunk.type == kChunkRawDelta) {
    // The record starts at offset 2, its length being the chunk's size; its
    // pairs stop at the chunk's end, not 2 bytes behind it.
    if (chunk.size < 2 + kDeltaHeaderBytes) return false;
    out->start = ReadLe32(chunk.bytes.data() + 6);
    out->pairs = chunk.bytes.subspan(2 + kDeltaHeaderBytes);
    return true;
  }
  if (chunk.type == kChunkRleDelta) {
    const size_t len = ExpandEscapeRle(chunk.Payload(), work);
    return len && ViewDeltaRecord(work.first(len), out);
  }
  return false;
}

bool ReadPlacement(const Chunk& chunk, Placement* out) {
  if (chunk.size < kChunkHeaderBytes + kPlacementBytes) return false;
  const uint8_t* p = chunk.bytes.data() + kChunkHeaderBytes;
  out->x = static_cast<int16_t>(ReadLe16(p));
  out->y = static_cast<int16_t>(ReadLe16(p + 2));
  out->w = static_cast<int16_t>(ReadLe16(p + 4));
  out->h = static_cast<int16_t>(ReadLe16(p + 6));
  return true;
}

}  // namespace vv::movie
