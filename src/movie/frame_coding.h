// The picture coding shared by movies, the menu animation and film streams:
// delta records (skip, count, indexes) over a running pixel index, their
// escape-RLE form, palette conversion and the routines that apply a record.
// Every routine takes its buffers with their sizes and writes only inside.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace vv::movie {

inline constexpr size_t kDeltaHeaderBytes = 8;  // u32 length, u32 start index
inline constexpr int kPaletteEntries = 256;
inline constexpr uint8_t kRleEscape = 0xFF;

inline uint32_t ReadLe32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint16_t ReadLe16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// A delta record seen as its start index and its pairs. The pairs end where
// the record's bytes end; a pair cut by that end is not applied.
struct DeltaRecord {
  uint32_t start = 0;
  std::span<const uint8_t> pairs;
};

// The record in `bytes`: its length field cut to the bytes present. False
// when fewer than 8 bytes are given or the length is below 8.
bool ViewDeltaRecord(std::span<const uint8_t> bytes, DeltaRecord* out);

// Expands a compressed delta payload (u32 length L, u32 start, coded bytes)
// into `dest`: the two header words, then exactly L - 8 expanded bytes; a
// run is cut where that count is reached. Returns L, or 0 when L is below 8,
// when `dest` cannot hold L bytes, or when the coded bytes end too early.
size_t ExpandEscapeRle(std::span<const uint8_t> payload, std::span<uint8_t> dest);

// A 16-bit picture to draw into: rows of `pitch` pixels, `rows` of them.
struct PixelTarget {
  uint16_t* pixels = nullptr;
  int pitch = 0;
  int rows = 0;
};

// Pixel index p of the record goes to (x + p mod W, y + p div W). Nothing is
// drawn when W or the pitch is 0 or the pitch is smaller than W; pixels that
// fall outside the target's rows or columns are left out.
void DrawDelta(int width, const DeltaRecord& record, int x, int y, const PixelTarget& target,
               const uint16_t* palette);
// As DrawDelta; index 0 takes the pixel of `background` (the target's
// layout) at the same place.
void DrawDeltaOverBackground(int width, const DeltaRecord& record, int x, int y, const PixelTarget& target,
                             const uint16_t* palette, const uint16_t* background);
// Index p goes to byte p of the index frame (bytes past its end are dropped).
void ApplyDeltaToIndexFrame(const DeltaRecord& record, std::span<uint8_t> frame);
// Pixel p := palette[index], no rows.
void DrawDeltaLinear(const DeltaRecord& record, std::span<uint16_t> pixels, const uint16_t* palette);
// dest[i] := palette[indexes[i]].
void MapIndexRow(const uint8_t* indexes, uint16_t* dest, const uint16_t* palette, int count);
// RGB byte triples to the screen's 16-bit form (5-6-5, or 5-5-5 when set).
void ConvertRgbPalette(const uint8_t* triples, uint16_t* dest, int count, bool format555);
uint16_t RgbToScreen(uint8_t r, uint8_t g, uint8_t b, bool format555);

}  // namespace vv::movie
