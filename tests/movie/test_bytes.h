// Little builders for movie test fixtures: chunks, records and frames made
// from a few lines of code.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace vv::movie::test {

using Bytes = std::vector<uint8_t>;

inline void Put32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
inline void Put16(Bytes& b, uint16_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
inline Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
// A delta record: length, start, then the pair bytes as given.
inline Bytes Record(uint32_t start, const Bytes& pairs) {
  Bytes b;
  Put32(b, uint32_t(8 + pairs.size()));
  Put32(b, start);
  b.insert(b.end(), pairs.begin(), pairs.end());
  return b;
}
// A chunk of `type` with `payload`, its size counting the 6 header bytes.
inline Bytes MakeChunk(uint8_t type, const Bytes& payload) {
  Bytes b{type, 0};
  Put32(b, uint32_t(6 + payload.size()));
  b.insert(b.end(), payload.begin(), payload.end());
  return b;
}
// A type 1 chunk: the record from offset 2, its length being the chunk size.
inline Bytes RawDeltaChunk(uint32_t start, const Bytes& pairs) {
  Bytes b{1, 0};
  Put32(b, uint32_t(10 + pairs.size()));
  Put32(b, start);
  b.insert(b.end(), pairs.begin(), pairs.end());
  return b;
}
inline Bytes AudioRecord(size_t adpcm_bytes) {
  Bytes b;
  Put32(b, uint32_t(4 + adpcm_bytes));
  b.resize(b.size() + adpcm_bytes, 0);
  return b;
}
// A frame: size field, then the parts.
inline Bytes Frame(const Bytes& parts) {
  Bytes b;
  Put32(b, uint32_t(4 + parts.size()));
  b.insert(b.end(), parts.begin(), parts.end());
  return b;
}
inline Bytes SequenceHeaderBytes(uint16_t frames, uint16_t width, uint16_t fps, uint8_t kind) {
  Bytes b(20, 0);
  b[4] = uint8_t(frames), b[5] = uint8_t(frames >> 8);
  b[6] = uint8_t(width), b[7] = uint8_t(width >> 8);
  b[10] = uint8_t(fps), b[11] = uint8_t(fps >> 8);
  b[14] = kind;
  return b;
}

}  // namespace vv::movie::test
