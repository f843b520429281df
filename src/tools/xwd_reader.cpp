// The X window dump reader: the header is checked field by field against the
// file's size before any pixel is read.
#include "tools/xwd_reader.h"

#include <bit>

namespace vv::tools {
namespace {

constexpr size_t kHeaderFields = 25;
constexpr size_t kHeaderBytes = kHeaderFields * 4;
constexpr size_t kColourBytes = 12;  // pixel, red, green, blue, flags, pad
constexpr uint32_t kVersion = 7;
constexpr uint32_t kZPixmap = 2;
constexpr uint32_t kMaxColours = 1u << 16;

// Indexes into the header words as ReadXwd decodes them, so the order here is the order in the
// file and must not change.
enum Field {
  kHeaderSize, kFileVersion, kPixmapFormat, kPixmapDepth, kPixmapWidth, kPixmapHeight, kXOffset,
  kByteOrder, kBitmapUnit, kBitmapBitOrder, kBitmapPad, kBitsPerPixel, kBytesPerLine, kVisualClass,
  kRedMask, kGreenMask, kBlueMask, kBitsPerRgb, kColormapEntries, kColourCount,
};

// Each byte is widened before its shift, so a high top byte never shifts into the sign of an int.
uint32_t Big32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// One channel of a pixel scaled to 0-255, whatever the width of its mask.
uint8_t Channel(uint32_t pixel, uint32_t mask) {
  // An empty mask has no lowest bit to shift to and would lead to a division by zero below.
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const uint32_t max = mask >> shift;
  // With mask 0xF800 the shift is 11 and the maximum 31, so a field value of 16 becomes 16 * 255 /
  // 31 = 131.
  return static_cast<uint8_t>(((pixel & mask) >> shift) * 255u / max);
}

bool Fail(const std::string& name, const std::string& why, std::string* error) {
  if (error) *error = name + ": " + why;
  return false;
}

}  // namespace

bool ReadXwd(std::span<const uint8_t> bytes, const std::string& name, RgbPicture* out, std::string* error) {
  if (bytes.size() < kHeaderBytes) return Fail(name, "too short for a window dump header", error);
  uint32_t h[kHeaderFields];
  for (size_t i = 0; i < kHeaderFields; ++i) h[i] = Big32(bytes.data() + i * 4);
  if (h[kFileVersion] != kVersion) return Fail(name, "not a window dump (version " + std::to_string(h[kFileVersion]) + ")", error);
  // The header may be longer than the fixed fields, as the window's name follows them; the colour
  // map starts at this size.
  if (h[kHeaderSize] < kHeaderBytes || h[kHeaderSize] > bytes.size()) return Fail(name, "header size out of the file", error);
  if (h[kPixmapFormat] != kZPixmap) return Fail(name, "only Z-pixmap dumps are read", error);
  const uint32_t width = h[kPixmapWidth], height = h[kPixmapHeight], bpp = h[kBitsPerPixel];
  if (width == 0 || height == 0 || width > kMaxXwdSide || height > kMaxXwdSide)
    return Fail(name, "size " + std::to_string(width) + " x " + std::to_string(height) + " out of range", error);
  if (bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
    return Fail(name, std::to_string(bpp) + " bits per pixel are not read", error);
  const uint64_t line = h[kBytesPerLine];
  // Rows may carry padding: three pixels of 24 bits need 9 bytes, and a row of 12 is accepted.
  if (line < uint64_t{width} * bpp / 8) return Fail(name, "rows shorter than their pixels", error);
  if (h[kColourCount] > kMaxColours) return Fail(name, "colour map too large", error);
  const uint64_t colours_at = h[kHeaderSize];
  const uint64_t pixels_at = colours_at + uint64_t{h[kColourCount]} * kColourBytes;
  // The loops below index the file without further checks and rely on this one. The sums are in 64
  // bits so that large header values cannot wrap.
  if (pixels_at + line * height > bytes.size()) return Fail(name, "pixels cut short", error);

  // 8 bits per pixel index the colour map; a missing entry is black.
  std::vector<uint32_t> map;
  if (bpp == 8) {
    // A full 256 entries, so whatever byte a pixel holds is a valid index.
    map.assign(256, 0);
    for (uint32_t i = 0; i < h[kColourCount]; ++i) {
      const uint8_t* c = bytes.data() + colours_at + i * kColourBytes;
      const uint32_t pixel = Big32(c);
      // Colours are 16-bit values with the high byte first, and only that byte is kept: 0x80FF
      // becomes 0x80.
      if (pixel < 256) map[pixel] = (uint32_t{c[4]} << 16) | (uint32_t{c[6]} << 8) | c[8];
    }
  }
  const bool msb_first = h[kByteOrder] != 0;
  const uint32_t masks[3] = {h[kRedMask], h[kGreenMask], h[kBlueMask]};
  const size_t step = bpp / 8;
  // The output is first touched here, after the last check, so a failed read leaves it as it was.
  out->width = static_cast<int>(width);
  out->height = static_cast<int>(height);
  out->rgb.assign(size_t{width} * height * 3, 0);
  uint8_t* o = out->rgb.data();
  for (uint32_t y = 0; y < height; ++y) {
    // Each row starts from the stored row length, which skips any padding.
    const uint8_t* p = bytes.data() + pixels_at + line * y;
    for (uint32_t x = 0; x < width; ++x, p += step) {
      uint32_t v = 0;
      // Bytes F8 00 make 0xF800 when the most significant comes first, otherwise 0x00F8.
      for (size_t b = 0; b < step; ++b) v |= uint32_t{p[b]} << (8 * (msb_first ? step - 1 - b : b));
      if (bpp == 8) {
        *o++ = static_cast<uint8_t>(map[v] >> 16);
        *o++ = static_cast<uint8_t>(map[v] >> 8);
        *o++ = static_cast<uint8_t>(map[v]);
      } else {
        for (uint32_t m : masks) *o++ = Channel(v, m);
      }
    }
  }
  return true;
}

}  // namespace vv::tools
