// Reading X window dumps (the files `xwd` writes): a big-endian header, the
// window's name, a colour map, then the pixel rows. Turned into 8-bit RGB so
// a capture of the real window can be compared with the game's screenshots.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vv::tools {

// Largest side accepted: far beyond any screen, small enough that a made-up
// header cannot ask for gigabytes.
inline constexpr uint32_t kMaxXwdSide = 16384;

struct RgbPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // width * height * 3, rows top to bottom
};

// Decodes a Z-pixmap dump of 8 bits per pixel through its colour map, or of
// 16, 24 or 32 bits per pixel through its colour masks, in either byte order.
// False with *error (naming `name`) for anything else or anything cut short.
bool ReadXwd(std::span<const uint8_t> bytes, const std::string& name, RgbPicture* out, std::string* error);

}  // namespace vv::tools
