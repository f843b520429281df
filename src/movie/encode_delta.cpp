// Delta records between index pictures, their escape-RLE form and the
// picture chunk that carries the smaller of the two.
#include <algorithm>

#include "movie/encode.h"

namespace vv::movie {
namespace {

void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  out[at] = uint8_t(v);
  out[at + 1] = uint8_t(v >> 8);
  out[at + 2] = uint8_t(v >> 16);
  out[at + 3] = uint8_t(v >> 24);
}

// Unchanged pixels a run may carry through rather than start a new pair.
constexpr size_t kMaxBridge = 2;
constexpr size_t kMaxPair = 255;

}  // namespace

std::vector<uint8_t> BuildDeltaRecord(std::span<const uint8_t> prev, std::span<const uint8_t> cur) {
  const size_t n = cur.size();
  const bool full = prev.size() != n;
  auto changed = [&](size_t i) { return full || prev[i] != cur[i]; };
  auto next_changed = [&](size_t i) {
    while (i < n && !changed(i)) ++i;
    return i;
  };
  std::vector<uint8_t> out(kDeltaHeaderBytes, 0);
  size_t i = next_changed(0);
  const size_t start = i < n ? i : 0;
  size_t p = start;
  while (i < n) {
    size_t j = i;
    while (j < n) {
      if (changed(j)) {
        ++j;
        continue;
      }
      const size_t k = next_changed(j);
      if (k < n && k - j <= kMaxBridge) {
        j = k;
        continue;
      }
      break;
    }
    size_t skip = i - p;
    while (skip > kMaxPair) {
      out.push_back(uint8_t(kMaxPair));
      out.push_back(0);
      skip -= kMaxPair;
    }
    for (size_t at = i; at < j;) {
      const size_t count = std::min(kMaxPair, j - at);
      out.push_back(uint8_t(at == i ? skip : 0));
      out.push_back(uint8_t(count));
      out.insert(out.end(), cur.begin() + static_cast<long>(at), cur.begin() + static_cast<long>(at + count));
      at += count;
    }
    p = j;
    i = next_changed(j);
  }
  Put32(out, 0, static_cast<uint32_t>(out.size()));
  Put32(out, 4, static_cast<uint32_t>(start));
  return out;
}

std::vector<uint8_t> EncodeEscapeRle(std::span<const uint8_t> record) {
  std::vector<uint8_t> out(record.begin(), record.begin() + static_cast<long>(std::min(record.size(), kDeltaHeaderBytes)));
  out.reserve(record.size());
  for (size_t i = kDeltaHeaderBytes; i < record.size();) {
    const uint8_t v = record[i];
    size_t r = 1;
    while (i + r < record.size() && record[i + r] == v && r < kMaxPair) ++r;
    if (r >= 4 || v == kRleEscape) {
      out.push_back(kRleEscape);
      out.push_back(v);
      out.push_back(uint8_t(r));
      i += r;
    } else {
      out.push_back(v);
      ++i;
    }
  }
  return out;
}

std::vector<uint8_t> PictureChunk(std::span<const uint8_t> record) {
  const std::vector<uint8_t> coded = EncodeEscapeRle(record);
  // Type 1: the record from offset 2; its length field doubles as the chunk
  // size, so the chunk is the record plus the two leading bytes.
  const size_t raw = 2 + record.size();
  const bool rle = raw > kChunkHeaderBytes + coded.size();
  const std::span<const uint8_t> body = rle ? std::span<const uint8_t>(coded) : record;
  const size_t head = rle ? kChunkHeaderBytes : 2;
  std::vector<uint8_t> chunk(head + body.size(), 0);
  std::copy(body.begin(), body.end(), chunk.begin() + static_cast<long>(head));
  chunk[0] = rle ? kChunkRleDelta : kChunkRawDelta;
  Put32(chunk, 2, static_cast<uint32_t>(chunk.size()));
  return chunk;
}

}  // namespace vv::movie
