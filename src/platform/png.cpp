// PNG through libpng's simplified API.
#include "platform/png.h"

#include <png.h>

#include <cstring>

namespace vv::platform {

// Pixels pass through a tightly packed 8-bit buffer on their way to or from libpng, whose
// png_image struct carries size, format and error text between its calls. Writing widens each
// 16-bit pixel first and hands over the whole picture at once. Reading takes the header first, so
// that the size can be checked before memory is set aside for the pixels.
bool WritePng16(const std::string& path, const uint16_t* pixels, int pitch, int w, int h,
                PixelFormat format, bool alpha_for_zero) {
  if (w <= 0 || h <= 0 || pitch < w) return false;
  const int channels = alpha_for_zero ? 4 : 3;
  std::vector<uint8_t> out(static_cast<size_t>(w) * h * channels);
  uint8_t* o = out.data();
  for (int y = 0; y < h; ++y) {
    const uint16_t* row = pixels + static_cast<size_t>(y) * pitch;
    for (int x = 0; x < w; ++x) {
      uint16_t p = row[x];
      int r, g, b;
      // Repeating a channel's top bits in the low ones makes full intensity reach 255: red 31
      // gives 248 | 7, green 63 gives 252 | 3.
      if (format == PixelFormat::Rgb565) {
        r = (p >> 11) & 31;
        g = (p >> 5) & 63;
        b = p & 31;
        *o++ = static_cast<uint8_t>((r << 3) | (r >> 2));
        *o++ = static_cast<uint8_t>((g << 2) | (g >> 4));
      } else {
        r = (p >> 10) & 31;
        g = (p >> 5) & 31;
        b = p & 31;
        *o++ = static_cast<uint8_t>((r << 3) | (r >> 2));
        *o++ = static_cast<uint8_t>((g << 3) | (g >> 2));
      }
      *o++ = static_cast<uint8_t>((b << 3) | (b >> 2));
      // The raw value is tested, not the colour: in 5-5-5 the pixel 0x8000 comes out black but
      // opaque.
      if (alpha_for_zero) *o++ = p == 0 ? 0 : 255;
    }
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(w);
  image.height = static_cast<png_uint_32>(h);
  image.format = alpha_for_zero ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  int ok = png_image_write_to_file(&image, path.c_str(), 0, out.data(), 0, nullptr);
  return ok != 0;
}

bool ReadPngRgba(const std::string& path, std::vector<uint8_t>* rgba, int* w, int* h,
                 std::string* error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    if (error) *error = path + ": " + image.message;
    return false;
  }
  // The format must be set before PNG_IMAGE_SIZE, which works out the buffer size from it.
  image.format = PNG_FORMAT_RGBA;
  // At the limit the RGBA buffer is already 16384 * 16384 * 4 bytes, or 1 GiB.
  if (image.width > 16384 || image.height > 16384) {
    png_image_free(&image);
    if (error) *error = path + ": picture too large";
    return false;
  }
  rgba->assign(PNG_IMAGE_SIZE(image), 0);
  if (!png_image_finish_read(&image, nullptr, rgba->data(), 0, nullptr)) {
    if (error) *error = path + ": " + image.message;
    png_image_free(&image);
    return false;
  }
  *w = static_cast<int>(image.width);
  *h = static_cast<int>(image.height);
  // *w and *h are set only on success, but *rgba may already have been resized when the read
  // fails.
  return true;
}

}  // namespace vv::platform
