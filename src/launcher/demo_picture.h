// The launcher's own pictures, painted by code: the scene shown in Image1
// and the window icon. Both are 8-bit RGB rows, top row first.
#pragma once

#include <cstdint>
#include <vector>

namespace vv::launcher {

struct RgbPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // width * height * 3 bytes
};

// A dusk landscape: a tower on a hill above a lake, the sun going down.
RgbPicture PaintDemoPicture(int width, int height);

// The tower against the setting sun, for a square icon.
RgbPicture PaintWindowIcon(int size);

}  // namespace vv::launcher
