// Delta records and their escape-RLE expansion, applied to 16-bit pictures
// with rows, to flat pixel arrays and to the 8-bit index frame.
#include "movie/frame_coding.h"

#include <algorithm>
#include <cstring>

namespace vv::movie {
namespace {

// Calls run(p, indexes, count) for each run; a pair cut by the end of the
// pairs stops the walk (its index bytes are cut to the bytes present).
template <class Run>
void WalkRuns(const DeltaRecord& r, Run run) {
  const uint8_t* b = r.pairs.data();
  const size_t n = r.pairs.size();
  uint64_t p = r.start;
  size_t pos = 0;
  while (pos + 2 <= n) {
    const uint32_t skip = b[pos], count = b[pos + 1];
    pos += 2;
    p += skip;
    if (pos >= n) break;
    const size_t c = std::min<size_t>(count, n - pos);
    if (c) run(p, b + pos, c);
    p += c;
    pos += c;
  }
}

// The row walk shared by both row-based draws; `put(dst, index_ptr, k0, k1,
// offset)` writes one clipped segment.
template <class Put>
void WalkRows(int width, const DeltaRecord& r, int x, int y, const PixelTarget& t, Put put) {
  if (width <= 0 || t.pitch <= 0 || t.pitch < width || !t.pixels || t.rows <= 0) return;
  const int64_t w = width;
  int64_t col = r.start % w;
  int64_t row = r.start / w;
  const uint8_t* b = r.pairs.data();
  const size_t n = r.pairs.size();
  size_t pos = 0;
  while (pos + 2 <= n) {
    const int64_t skip = b[pos];
    int64_t count = b[pos + 1];
    pos += 2;
    col += skip;
    while (col >= w) {
      col -= w;
      ++row;
    }
    if (pos >= n) break;
    count = std::min<int64_t>(count, static_cast<int64_t>(n - pos));
    const uint8_t* idx = b + pos;
    pos += static_cast<size_t>(count);
    while (count > 0) {
      const int64_t yy = y + row;
      if (yy >= t.rows) return;  // rows only grow: nothing more can be drawn
      const int64_t seg = std::min(count, w - col);
      if (yy >= 0) {
        const int64_t x0 = x + col;
        const int64_t a = std::max<int64_t>(0, -x0), e = std::min<int64_t>(seg, t.pitch - x0);
        if (a < e) put(yy * t.pitch + x0, idx, a, e);
      }
      idx += seg;
      count -= seg;
      col += seg;
      if (col >= w) {
        col -= w;
        ++row;
      }
    }
  }
}

}  // namespace

bool ViewDeltaRecord(std::span<const uint8_t> bytes, DeltaRecord* out) {
  if (bytes.size() < kDeltaHeaderBytes) return false;
  const uint32_t len = ReadLe32(bytes.data());
  if (len < kDeltaHeaderBytes) return false;
  const size_t end = std::min<size_t>(len, bytes.size());
  out->start = ReadLe32(bytes.data() + 4);
  out->pairs = bytes.subspan(kDeltaHeaderBytes, end - kDeltaHeaderBytes);
  return true;
}

size_t ExpandEscapeRle(std::span<const uint8_t> payload, std::span<uint8_t> dest) {
  if (payload.size() < kDeltaHeaderBytes) return 0;
  const uint32_t len = ReadLe32(payload.data());
  if (len < kDeltaHeaderBytes || len > dest.size()) return 0;
  std::memcpy(dest.data(), payload.data(), kDeltaHeaderBytes);
  const uint8_t* in = payload.data() + kDeltaHeaderBytes;
  const uint8_t* const in_end = payload.data() + payload.size();
  uint8_t* out = dest.data() + kDeltaHeaderBytes;
  uint8_t* const out_end = dest.data() + len;
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
  while (out < out_end) {
    // Far from both ends: eight coded bytes at a time. The literals before
    // the next escape are copied as one word, then that escape's run is one
    // 64-byte store when it is that short. Bytes stored past a literal or a
    // run are written over next; the room checked keeps every store inside
    // the record.
    if (in_end - in >= 10 && out_end - out >= 72) {
      uint64_t word;
      std::memcpy(&word, in, 8);
      const uint64_t x = ~word;  // escape bytes become 0
      const uint64_t escapes = (x - kOnes) & ~x & kHighs;
      const size_t literals = escapes == 0 ? 8 : size_t(__builtin_ctzll(escapes)) / 8;
      std::memcpy(out, in, 8);
      out += literals;
      in += literals;
      if (literals == 8) continue;
      const uint8_t v = in[1];
      const size_t n = std::min<size_t>(in[2], static_cast<size_t>(out_end - out));
      if (n <= 64) std::memset(out, v, 64);
      else std::memset(out, v, n);
      out += n;
      in += 3;
      continue;
    }
    if (in == in_end) return 0;
    if (*in != kRleEscape) {
      *out++ = *in++;
      continue;
    }
    if (in_end - in < 3) return 0;
    const size_t n = std::min<size_t>(in[2], static_cast<size_t>(out_end - out));
    std::memset(out, in[1], n);
    out += n;
    in += 3;
  }
  return len;
}

void DrawDelta(int width, const DeltaRecord& record, int x, int y, const PixelTarget& target,
               const uint16_t* palette) {
  uint16_t* const px = target.pixels;
  WalkRows(width, record, x, y, target, [&](int64_t at, const uint8_t* idx, int64_t a, int64_t e) {
    uint16_t* d = px + at;
    for (int64_t k = a; k < e; ++k) d[k] = palette[idx[k]];
  });
}

void DrawDeltaOverBackground(int width, const DeltaRecord& record, int x, int y, const PixelTarget& target,
                             const uint16_t* palette, const uint16_t* background) {
  uint16_t* const px = target.pixels;
  WalkRows(width, record, x, y, target, [&](int64_t at, const uint8_t* idx, int64_t a, int64_t e) {
    uint16_t* d = px + at;
    const uint16_t* bg = background + at;
    for (int64_t k = a; k < e; ++k) d[k] = idx[k] ? palette[idx[k]] : bg[k];
  });
}

void ApplyDeltaToIndexFrame(const DeltaRecord& record, std::span<uint8_t> frame) {
  const uint64_t size = frame.size();
  WalkRuns(record, [&](uint64_t p, const uint8_t* idx, size_t c) {
    if (p >= size) return;
    std::memcpy(frame.data() + p, idx, std::min<uint64_t>(c, size - p));
  });
}

void DrawDeltaLinear(const DeltaRecord& record, std::span<uint16_t> pixels, const uint16_t* palette) {
  const uint64_t size = pixels.size();
  WalkRuns(record, [&](uint64_t p, const uint8_t* idx, size_t c) {
    if (p >= size) return;
    const size_t n = static_cast<size_t>(std::min<uint64_t>(c, size - p));
    uint16_t* d = pixels.data() + p;
    for (size_t k = 0; k < n; ++k) d[k] = palette[idx[k]];
  });
}

void MapIndexRow(const uint8_t* indexes, uint16_t* dest, const uint16_t* palette, int count) {
  for (int i = 0; i < count; ++i) dest[i] = palette[indexes[i]];
}

uint16_t RgbToScreen(uint8_t r, uint8_t g, uint8_t b, bool format555) {
  return format555 ? static_cast<uint16_t>((r & 0xF8) << 7 | (g & 0xF8) << 2 | b >> 3)
                   : static_cast<uint16_t>((r & 0xF8) << 8 | (g & 0xFC) << 3 | b >> 3);
}

void ConvertRgbPalette(const uint8_t* triples, uint16_t* dest, int count, bool format555) {
  for (int i = 0; i < count; ++i) dest[i] = RgbToScreen(triples[3 * i], triples[3 * i + 1], triples[3 * i + 2], format555);
}

}  // namespace vv::movie
