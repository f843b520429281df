// The game's picture layouts (Image16 ".BM", Image8, PackedImage8 ".PBM"),
// plain views over their bytes, the bounds-safe unpacker DecodeImage8, the
// in-place 5-5-5 conversions, and the ".SFB" and circle-mask tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/colour.h"

namespace vv::gfx {

inline constexpr size_t kImage16HeaderBytes = 4;      // u16 width, u16 height
inline constexpr int kPaletteColours = 128;
inline constexpr size_t kPaletteBytes = 256;
inline constexpr size_t kImage8HeaderBytes = 260;     // size and palette
inline constexpr size_t kHotspotRecordBytes = 6;
inline constexpr int kCircleMaskRows = 160;
inline constexpr size_t kCircleMaskBytes = 320;

// A 16-bit picture: width x height 5-6-5 pixels, rows without padding.
// A view: the pixels belong to whoever loaded them.
struct Image16 {
  int width = 0;
  int height = 0;
  uint16_t* pixels = nullptr;
  bool Empty() const { return pixels == nullptr || width <= 0 || height <= 0; }
};

// A paletted picture: one byte per pixel, an even byte offset into the
// 128-colour palette (colour = palette[byte / 2]).
struct Image8 {
  int width = 0;
  int height = 0;
  uint16_t* palette = nullptr;
  uint8_t* pixels = nullptr;
  bool Empty() const { return pixels == nullptr || width <= 0 || height <= 0; }
  // An odd byte (never written by the packer) reads the entry below it.
  uint16_t Colour(uint8_t b) const { return palette[b >> 1]; }
};

// A packed picture as stored: header and palette as Image8, then the stream.
struct PackedImage8 {
  int width = 0;
  int height = 0;
  const uint8_t* header = nullptr;  // the 260 header and palette bytes
  const uint8_t* stream = nullptr;
  size_t stream_size = 0;
};

// The foot point of one frame of a series (".SFB": one record per frame).
struct FrameHotspot {
  int16_t x = 0;           // x offset as drawn
  int16_t x_mirrored = 0;  // x offset when drawn mirrored
  int16_t y = 0;
};

// Pixels at each end of row r (and of row size - 1 - r) outside the round window.
struct CircleMask {
  uint16_t rows[kCircleMaskRows] = {};
};

inline uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Views over loaded bytes. Each checks that the header and every pixel lie
// inside `bytes` (extra bytes behind are allowed) and that the 16-bit fields
// are aligned; on failure it returns false and *error names `file`.
bool ViewImage16(std::span<uint8_t> bytes, std::string_view file, Image16* out, std::string* error);
bool ViewImage8(std::span<uint8_t> bytes, std::string_view file, Image8* out, std::string* error);
bool ViewPackedImage8(std::span<const uint8_t> bytes, std::string_view file, PackedImage8* out,
                      std::string* error);

// Bytes an Image8 of the packed picture's size needs (260 + width x height).
inline size_t DecodedImage8Bytes(const PackedImage8& p) {
  return kImage8HeaderBytes + static_cast<size_t>(p.width) * static_cast<size_t>(p.height);
}

// Unpacks into `dest`, which must hold DecodedImage8Bytes bytes (false and
// nothing written otherwise). Never writes more than width x height pixels
// and never reads past the stream: a run is cut at the last pixel, and a
// stream that ends early leaves the remaining pixels transparent.
// `produced` (optional) gets the pixel count the stream itself produced.
bool DecodeImage8(const PackedImage8& src, std::span<uint8_t> dest, size_t* produced = nullptr);
// Raw form over whole file bytes; false when the header is incomplete or
// `dest` is too small.
bool DecodeImage8(std::span<const uint8_t> packed, std::span<uint8_t> dest);

// The packer: an Image8's pixel bytes to the packed stream (runs and
// literals chosen so that the result is short). Header not included.
std::vector<uint8_t> PackImage8Pixels(const uint8_t* pixels, size_t count);

// In-place 5-6-5 to 5-5-5 for pictures that reach the screen unconverted.
void ConvertImage16To555(Image16& image);
void ConvertPaletteTo555(uint16_t* palette);

// ".SFB": records are 6 bytes; a size that is not a multiple of 6 is an error.
bool ParseHotspots(std::span<const uint8_t> bytes, std::string_view file,
                   std::vector<FrameHotspot>* out, std::string* error);
// "CMnnn.BIN": 320 bytes (loaders pad files; bytes behind are ignored).
bool ParseCircleMask(std::span<const uint8_t> bytes, std::string_view file, CircleMask* out,
                     std::string* error);
// The square's side from the mask's name ("CM220.BIN" -> 220), or 0.
int CircleMaskSize(std::string_view file_name);

}  // namespace vv::gfx
