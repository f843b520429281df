// Writing 16-bit pictures as PNG (screenshots, tools) and reading PNG as RGBA.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace vv::platform {

// Writes w x h pixels (pitch in pixels) of 5-6-5 or 5-5-5 colour as an RGB
// PNG; with `alpha_for_zero` the colour 0x0000 becomes transparent.
bool WritePng16(const std::string& path, const uint16_t* pixels, int pitch, int w, int h,
                PixelFormat format, bool alpha_for_zero = false);

// Reads any PNG as 8-bit RGBA. False (with *error) when it is not one.
bool ReadPngRgba(const std::string& path, std::vector<uint8_t>* rgba, int* w, int* h,
                 std::string* error);

}  // namespace vv::platform
