// Picture checks and the checked 8-bit unpacker.
#include "scene/image_check.h"

#include <cstring>

namespace vv::scene {

bool IsWholeImage16(const uint8_t* data, size_t size) {
  if (size < kImage16HeaderSize) return false;
  const size_t pixels = size_t{ImageWidth(data)} * ImageHeight(data);
  return kImage16HeaderSize + 2 * pixels <= size;
}

bool UnpackImage8(const uint8_t* data, size_t size, std::vector<uint8_t>& out) {
  if (size < kImage8HeaderSize) return false;
  const size_t total = size_t{ImageWidth(data)} * ImageHeight(data);
  out.assign(kImage8HeaderSize + total, 0);
  std::memcpy(out.data(), data, kImage8HeaderSize);
  uint8_t* dst = out.data() + kImage8HeaderSize;
  size_t produced = 0;
  size_t in = kImage8HeaderSize;
  while (produced < total) {
    if (in >= size) return false;
    const uint8_t b = data[in++];
    if ((b & 1) == 0) {
      dst[produced++] = b;
      continue;
    }
    if (in >= size) return false;
    // A run is cut at the last pixel rather than written past it.
    size_t n = data[in++];
    if (n > total - produced) n = total - produced;
    std::memset(dst + produced, b - 1, n);
    produced += n;
  }
  return true;
}

}  // namespace vv::scene
