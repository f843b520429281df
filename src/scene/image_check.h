// Checks on the pictures the scene loader hands to the sprite layer, which
// trusts them, and a bounds-checked 8-bit unpacker for load-time decoding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vv::scene {

inline constexpr size_t kImage16HeaderSize = 4;
inline constexpr size_t kImage8HeaderSize = 260;  // size and 128-colour palette

inline uint16_t ImageWidth(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint16_t ImageHeight(const uint8_t* p) { return static_cast<uint16_t>(p[2] | p[3] << 8); }

// True when the bytes hold a whole 16-bit image (header and every pixel).
bool IsWholeImage16(const uint8_t* data, size_t size);

// Unpacks a packed 8-bit image into `out` (260 + width x height bytes).
// False when the file is shorter than its header or its pixel stream ends
// before every pixel is produced; odd pixel values cannot arise.
bool UnpackImage8(const uint8_t* data, size_t size, std::vector<uint8_t>& out);

}  // namespace vv::scene
