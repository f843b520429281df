// Views over picture bytes, the packed-picture codec and the small tables
// that travel with pictures. No drawing here.
#include "gfx/image.h"

#include <algorithm>
#include <cstring>

namespace vv::gfx {
namespace {

// Turns loaded bytes into pictures that are read in place. The view functions check the length
// against the sizes stored in the header and then only set pointers, so the byte buffer must
// outlive the view. A packed picture goes on from its view to DecodeImage8, which writes a whole
// Image8 layout, header included. PackImage8Pixels makes the stream that the decoder reads. The
// two table parsers copy their values out and keep no tie to the bytes.
bool Fail(std::string* error, std::string_view file, const std::string& what) {
  if (error) *error = std::string(file) + ": " + what;
  return false;
}

// ReadU16 works at any address, but 16-bit pixels and palettes are reached through uint16_t
// pointers. Both start 4 bytes in, so an even buffer address makes theirs even too.
bool Aligned(const void* p) { return (reinterpret_cast<uintptr_t>(p) & 1) == 0; }

}  // namespace

bool ViewImage16(std::span<uint8_t> bytes, std::string_view file, Image16* out, std::string* error) {
  if (bytes.size() < kImage16HeaderBytes)
    return Fail(error, file, "too short for a 16-bit picture header (" + std::to_string(bytes.size()) + " bytes)");
  if (!Aligned(bytes.data())) return Fail(error, file, "picture buffer is not 16-bit aligned");
  const int w = ReadU16(bytes.data());
  const int h = ReadU16(bytes.data() + 2);
  // Worked out in size_t, since two u16 sizes can multiply past an int. A 3x2 picture needs 4 + 2
  // x 6 = 16 bytes.
  const size_t need = kImage16HeaderBytes + 2 * static_cast<size_t>(w) * static_cast<size_t>(h);
  if (bytes.size() < need)
    return Fail(error, file, "16-bit picture of " + std::to_string(w) + "x" + std::to_string(h) + " needs " +
                                 std::to_string(need) + " bytes, file has " + std::to_string(bytes.size()));
  out->width = w;
  out->height = h;
  out->pixels = reinterpret_cast<uint16_t*>(bytes.data() + kImage16HeaderBytes);
  return true;
}

bool ViewImage8(std::span<uint8_t> bytes, std::string_view file, Image8* out, std::string* error) {
  if (bytes.size() < kImage8HeaderBytes)
    return Fail(error, file, "too short for an 8-bit picture header (" + std::to_string(bytes.size()) + " bytes)");
  if (!Aligned(bytes.data())) return Fail(error, file, "picture buffer is not 16-bit aligned");
  const int w = ReadU16(bytes.data());
  const int h = ReadU16(bytes.data() + 2);
  const size_t need = kImage8HeaderBytes + static_cast<size_t>(w) * static_cast<size_t>(h);
  if (bytes.size() < need)
    return Fail(error, file, "8-bit picture of " + std::to_string(w) + "x" + std::to_string(h) + " needs " +
                                 std::to_string(need) + " bytes, file has " + std::to_string(bytes.size()));
  out->width = w;
  out->height = h;
  out->palette = reinterpret_cast<uint16_t*>(bytes.data() + kImage16HeaderBytes);
  out->pixels = bytes.data() + kImage8HeaderBytes;
  return true;
}

bool ViewPackedImage8(std::span<const uint8_t> bytes, std::string_view file, PackedImage8* out,
                      std::string* error) {
  // Only the header is checked: how many pixels the stream holds shows when DecodeImage8 runs
  // through it. Nothing here is read through a uint16_t pointer, so the start may be odd.
  if (bytes.size() < kImage8HeaderBytes)
    return Fail(error, file, "too short for a packed picture header (" + std::to_string(bytes.size()) + " bytes)");
  out->width = ReadU16(bytes.data());
  out->height = ReadU16(bytes.data() + 2);
  out->header = bytes.data();
  out->stream = bytes.data() + kImage8HeaderBytes;
  out->stream_size = bytes.size() - kImage8HeaderBytes;
  return true;
}

bool DecodeImage8(const PackedImage8& src, std::span<uint8_t> dest, size_t* produced) {
  const size_t total = DecodedImage8Bytes(src);
  if (src.header == nullptr || dest.size() < total) return false;
  std::memcpy(dest.data(), src.header, kImage8HeaderBytes);
  uint8_t* out = dest.data() + kImage8HeaderBytes;
  uint8_t* const end = dest.data() + total;
  const uint8_t* in = src.stream;
  const uint8_t* const in_end = src.stream + src.stream_size;
  // One bounds test per code, none per pixel: a literal writes one byte, a
  // run is cut to the pixels that remain.
  while (out < end && in < in_end) {
    // Eight literals at once while both sides have room for them.
    if (in_end - in >= 8 && end - out >= 8) {
      uint64_t v;
      std::memcpy(&v, in, 8);
      // An odd byte starts a run, so with bit 0 clear in all eight bytes the whole word is
      // literals, whatever the byte order.
      if ((v & 0x0101010101010101ull) == 0) {
        std::memcpy(out, &v, 8);
        in += 8;
        out += 8;
        continue;
      }
    }
    const uint8_t b = *in++;
    if ((b & 1) == 0) {
      *out++ = b;
      continue;
    }
    // A run marker that is the last byte has no count, so it yields no pixels.
    if (in == in_end) break;
    size_t n = *in++;
    const size_t room = static_cast<size_t>(end - out);
    if (n > room) n = room;
    const uint8_t v = static_cast<uint8_t>(b - 1);
    // The test is on `room` because 16 bytes are written whatever n is: a run of 3 writes 16 and
    // moves `out` by 3. If the stream stops right there, the fill after the loop covers the other
    // 13.
    if (n <= 16 && room >= 16) {
      // Short runs as two whole words; bytes written past the run lie inside
      // the picture and are written again by the codes that follow.
      const uint64_t word = 0x0101010101010101ull * v;
      std::memcpy(out, &word, 8);
      std::memcpy(out + 8, &word, 8);
    } else if (n <= 8) {
      for (size_t i = 0; i < n; ++i) out[i] = v;
    } else {
      std::memset(out, v, n);
    }
    out += n;
  }
  // Taken before the fill, so a value below width x height tells the caller that the stream was
  // short; the return value is true either way.
  if (produced) *produced = static_cast<size_t>(out - (dest.data() + kImage8HeaderBytes));
  if (out < end) {
    // A short stream: the rest becomes the first transparent palette entry.
    uint8_t fill = 0;
    // Palette entry i lies at header offset 4 + 2i and is named by pixel byte 2i: a transparent
    // entry 5 is read at offset 14 and gives fill 10. Without one the fill stays 0, the first
    // entry.
    for (int i = 0; i < kPaletteColours; ++i) {
      if (ReadU16(src.header + 4 + 2 * i) == kTransparent) {
        fill = static_cast<uint8_t>(2 * i);
        break;
      }
    }
    std::memset(out, fill, static_cast<size_t>(end - out));
  }
  return true;
}

bool DecodeImage8(std::span<const uint8_t> packed, std::span<uint8_t> dest) {
  PackedImage8 p;
  if (!ViewPackedImage8(packed, "", &p, nullptr)) return false;
  return DecodeImage8(p, dest);
}

std::vector<uint8_t> PackImage8Pixels(const uint8_t* pixels, size_t count) {
  std::vector<uint8_t> out;
  out.reserve(count / 2 + 16);
  size_t i = 0;
  while (i < count) {
    // Bit 0 marks runs in the stream, so it is dropped here; the palette entry stays the same.
    // Pixels 10 10 10 10 7 become 11 4 6.
    const uint8_t v = static_cast<uint8_t>(pixels[i] & 0xFE);
    // The count must fit one byte: 300 equal pixels become a run of 255 and a run of 45.
    size_t n = 1;
    while (i + n < count && n < 255 && (pixels[i + n] & 0xFE) == v) ++n;
    // A run costs two bytes: only worth it from three equal pixels on.
    if (n >= 3) {
      out.push_back(static_cast<uint8_t>(v + 1));
      out.push_back(static_cast<uint8_t>(n));
    } else {
      for (size_t k = 0; k < n; ++k) out.push_back(v);
    }
    i += n;
  }
  return out;
}

void ConvertImage16To555(Image16& image) {
  if (image.Empty()) return;
  const size_t n = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
  // Nothing records that this ran: a second call would put converted pixels through To555 again.
  for (size_t i = 0; i < n; ++i) image.pixels[i] = To555(image.pixels[i]);
}

void ConvertPaletteTo555(uint16_t* palette) {
  for (int i = 0; i < kPaletteColours; ++i) palette[i] = To555(palette[i]);
}

bool ParseHotspots(std::span<const uint8_t> bytes, std::string_view file, std::vector<FrameHotspot>* out,
                   std::string* error) {
  // An empty table passes, 0 being a multiple of 6, and gives an empty list. The check comes
  // before clear(), so a bad size leaves the old list alone.
  if (bytes.size() % kHotspotRecordBytes != 0)
    return Fail(error, file, "hotspot table of " + std::to_string(bytes.size()) +
                                 " bytes is not a whole number of 6-byte records");
  out->clear();
  for (size_t off = 0; off < bytes.size(); off += kHotspotRecordBytes) {
    const uint8_t* p = bytes.data() + off;
    out->push_back({static_cast<int16_t>(ReadU16(p)), static_cast<int16_t>(ReadU16(p + 2)),
                    static_cast<int16_t>(ReadU16(p + 4))});
  }
  return true;
}

bool ParseCircleMask(std::span<const uint8_t> bytes, std::string_view file, CircleMask* out,
                     std::string* error) {
  if (bytes.size() < kCircleMaskBytes)
    return Fail(error, file, "circle mask needs 320 bytes, file has " + std::to_string(bytes.size()));
  for (int r = 0; r < kCircleMaskRows; ++r) out->rows[r] = ReadU16(bytes.data() + 2 * r);
  return true;
}

int CircleMaskSize(std::string_view name) {
  const size_t slash = name.find_last_of("\\/");
  if (slash != std::string_view::npos) name = name.substr(slash + 1);
  if (name.size() < 3 || (name[0] != 'C' && name[0] != 'c') || (name[1] != 'M' && name[1] != 'm')) return 0;
  int v = 0;
  size_t i = 2;
  // Takes six digits at most, so v cannot overflow. "CM220.BIN" builds up 2, 22, 220 and stops at
  // the dot; "CM.BIN" has no digit and gives 0.
  for (; i < name.size() && i < 8 && name[i] >= '0' && name[i] <= '9'; ++i) v = v * 10 + (name[i] - '0');
  return i > 2 ? v : 0;
}

}  // namespace vv::gfx
