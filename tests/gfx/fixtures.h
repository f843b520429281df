// Pictures built in the tests from a size and a pattern, and a platform
// backend that records what the display asks of it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gfx/image.h"
#include "platform/null_backend.h"

namespace vv::gfx::testing {

// Owns the bytes of a picture in the file layout and hands out views.
struct Picture8 {
  std::vector<uint8_t> bytes;
  Image8 View() {
    Image8 v;
    ViewImage8(bytes, "test", &v, nullptr);
    return v;
  }
};

struct Picture16 {
  std::vector<uint8_t> bytes;
  Image16 View() {
    Image16 v;
    ViewImage16(bytes, "test", &v, nullptr);
    return v;
  }
};

// Palette entry i is colour(i); pixel (x, y) is the byte pixel(x, y).
inline Picture8 MakePicture8(int w, int h, const std::function<uint16_t(int)>& colour,
                             const std::function<uint8_t(int, int)>& pixel) {
  Picture8 p;
  p.bytes.resize(kImage8HeaderBytes + static_cast<size_t>(w) * h);
  p.bytes[0] = static_cast<uint8_t>(w), p.bytes[1] = static_cast<uint8_t>(w >> 8);
  p.bytes[2] = static_cast<uint8_t>(h), p.bytes[3] = static_cast<uint8_t>(h >> 8);
  for (int i = 0; i < kPaletteColours; ++i) {
    const uint16_t c = colour(i);
    p.bytes[4 + 2 * i] = static_cast<uint8_t>(c), p.bytes[5 + 2 * i] = static_cast<uint8_t>(c >> 8);
  }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p.bytes[kImage8HeaderBytes + static_cast<size_t>(y) * w + x] = pixel(x, y);
  return p;
}

inline Picture16 MakePicture16(int w, int h, const std::function<uint16_t(int, int)>& pixel) {
  Picture16 p;
  p.bytes.resize(kImage16HeaderBytes + 2 * static_cast<size_t>(w) * h);
  p.bytes[0] = static_cast<uint8_t>(w), p.bytes[1] = static_cast<uint8_t>(w >> 8);
  p.bytes[2] = static_cast<uint8_t>(h), p.bytes[3] = static_cast<uint8_t>(h >> 8);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint16_t c = pixel(x, y);
      const size_t o = kImage16HeaderBytes + 2 * (static_cast<size_t>(y) * w + x);
      p.bytes[o] = static_cast<uint8_t>(c), p.bytes[o + 1] = static_cast<uint8_t>(c >> 8);
    }
  return p;
}

// A palette whose entry 0 is transparent and entry i a distinct colour.
inline uint16_t DistinctColour(int i) { return i == 0 ? 0 : static_cast<uint16_t>(i * 0x1234 + 0x0841) | 1; }

class FakeBackend : public platform::NullBackend {
 public:
  int desktop_depth = 16;
  int desktop_w = 1920, desktop_h = 1080;
  bool refuse_mode = false;
  bool refuse_present = false;
  std::vector<platform::VideoMode> modes;
  std::vector<uint16_t> last_frame;  // 640 x 480 as presented
  int presents = 0;

  const char* Name() const override { return "fake"; }
  bool SetVideoMode(const platform::VideoMode& mode) override {
    if (refuse_mode) return false;
    modes.push_back(mode);
    return true;
  }
  platform::VideoMode CurrentVideoMode() const override { return modes.empty() ? platform::VideoMode{} : modes.back(); }
  bool Present(const uint16_t* pixels, int pitch, int w, int h) override {
    if (refuse_present) return false;
    last_frame.resize(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) last_frame[static_cast<size_t>(y) * w + x] = pixels[static_cast<size_t>(y) * pitch + x];
    ++presents;
    return true;
  }
  int DesktopDepth() override { return desktop_depth; }
  void DesktopSize(int* w, int* h) override { *w = desktop_w, *h = desktop_h; }
};

}  // namespace vv::gfx::testing
