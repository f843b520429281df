// Costs of the hot picture paths, each next to a memcpy of the same output
// bytes ("ratio" = time / memcpy time): unpacking a sprite frame, a scaled
// mirrored draw, recomposing a rectangle under 20 objects, and one frame of
// a busy scene (10 characters and the cursor moving, then a present).
#include <benchmark/benchmark.h>

#include "support/memcpy_ratio.h"

#include <time.h>

#include <cstring>
#include <vector>

#include "gfx/display.h"
#include "gfx/image.h"
#include "gfx/pixels.h"
#include "gfx/sprites.h"
#include "platform/null_backend.h"

using namespace vv::gfx;

namespace {

using vv::bench::CpuSeconds;
using vv::bench::MemcpySeconds;
using vv::bench::Measure;

// A character-like 8-bit sprite: an ellipse of runs and dithered literals.
std::vector<uint8_t> SpriteImage8(int w, int h) {
  std::vector<uint8_t> f(kImage8HeaderBytes + static_cast<size_t>(w) * h, 0);
  // Sizes are stored low byte first: a height of 300 becomes 44, 1.
  f[0] = static_cast<uint8_t>(w), f[1] = static_cast<uint8_t>(w >> 8);
  f[2] = static_cast<uint8_t>(h), f[3] = static_cast<uint8_t>(h >> 8);
  // Colour 0 keeps the zeros from the allocation. Each entry takes two bytes, so colour 1 lies at
  // bytes 6 and 7.
  for (int c = 1; c < kPaletteColours; ++c) f[4 + 2 * c] = static_cast<uint8_t>(c * 37), f[5 + 2 * c] = static_cast<uint8_t>(0x20 + c);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // 64 bits are needed: for 200 x 300 the product W * W * H * H is 3.6 billion, more than an
      // int holds. The test is the ellipse equation multiplied out to avoid division, with half
      // the width and half the height as its radii.
      const int64_t dx = x - w / 2, dy = y - h / 2, W = w, H = h;
      const bool inside = dx * dx * H * H + dy * dy * W * W < W * W * H * H / 4;
      uint8_t v = 0;
      // Painted sprites: short runs of a colour broken by shading noise.
      const uint32_t noise = (static_cast<uint32_t>(x / 3) * 2654435761u ^ static_cast<uint32_t>(y) * 40503u) >> 28;
      // Values inside are even, from 2 to 240, so they never meet the 0 used outside. At the
      // centre of a 200 x 300 sprite the sum is 90 + 25 plus noise of 0 to 3, giving 232 to 238.
      if (inside) v = static_cast<uint8_t>(2 * (1 + ((y / 5) * 3 + (x / 4) + (noise & 3)) % 120));
      f[kImage8HeaderBytes + static_cast<size_t>(y) * w + x] = v;
    }
  return f;
}

// Only the pixels are packed. The header is copied as it is, so the sizes and palette stay in
// their usual places.
std::vector<uint8_t> Pack(const std::vector<uint8_t>& image8) {
  std::vector<uint8_t> f(image8.begin(), image8.begin() + kImage8HeaderBytes);
  const auto s = PackImage8Pixels(image8.data() + kImage8HeaderBytes, image8.size() - kImage8HeaderBytes);
  f.insert(f.end(), s.begin(), s.end());
  return f;
}

void BM_DecodeImage8(benchmark::State& state) {
  const auto packed = Pack(SpriteImage8(200, 300));
  std::vector<uint8_t> out(kImage8HeaderBytes + 200 * 300);
  Measure(state, out.size(), [&] {
    DecodeImage8(std::span<const uint8_t>(packed), out);
    benchmark::DoNotOptimize(out.data());
  });
  // The packed size includes the header, as does the output size given to Measure.
  state.counters["packed_bytes"] = static_cast<double>(packed.size());
}
BENCHMARK(BM_DecodeImage8);

void BM_DrawScaled8TransparentMirrored(benchmark::State& state) {
  auto bytes = SpriteImage8(200, 300);
  Image8 img;
  ViewImage8(bytes, "bench", &img, nullptr);
  const Step step = StepForScale(0.6f, true);
  // 0.6 of 200 x 300, to agree with the step above; change them together.
  const int w = 120, h = 180;
  std::vector<uint16_t> dst(static_cast<size_t>(w) * h, 0x1234);
  // The memcpy size covers the whole 120 x 180 rectangle, 43,200 bytes, including the corners
  // outside the ellipse.
  Measure(state, dst.size() * 2, [&] {
    DrawScaled8Transparent(w, h, step, 0, 0, img, w, 0, 0, dst.data());
    benchmark::DoNotOptimize(dst.data());
  });
}
BENCHMARK(BM_DrawScaled8TransparentMirrored);

// Presents into nothing but a copy, like a texture upload.
class CopyBackend : public vv::platform::NullBackend {
 public:
  std::vector<uint16_t> frame = std::vector<uint16_t>(640 * 480);
  const char* Name() const override { return "bench"; }
  // The pitch is in pixels, not bytes, because it is added to a uint16_t pointer. Rows are stored
  // without gaps, and the buffer has room for 640 x 480 and no more.
  bool Present(const uint16_t* p, int pitch, int w, int h) override {
    for (int y = 0; y < h; ++y) std::memcpy(frame.data() + y * w, p + static_cast<size_t>(y) * pitch, w * 2);
    return true;
  }
};

struct Scene {
  // The images below are set up from these buffers, which are therefore members and get their full
  // size before the ViewImage calls.
  std::vector<uint8_t> background_bytes;
  std::vector<uint8_t> sprite_bytes;
  std::vector<uint8_t> cursor_bytes;
  Image16 background, cursor_image;
  Image8 sprite;
  std::vector<int> ids;
  int cursor = -1;
  CopyBackend backend;

  Scene() {
    background_bytes.resize(kImage16HeaderBytes + 2 * 1024 * 480);
    // 1024 is 0, 4 and 480 is 224, 1, low byte first.
    background_bytes[0] = 0, background_bytes[1] = 4, background_bytes[2] = 480 & 255, background_bytes[3] = 1;
    ViewImage16(background_bytes, "bg", &background, nullptr);
    for (int i = 0; i < 1024 * 480; ++i) background.pixels[i] = static_cast<uint16_t>(i * 7 + 0x0841);
    sprite_bytes = SpriteImage8(120, 200);
    ViewImage8(sprite_bytes, "sprite", &sprite, nullptr);
    cursor_bytes.resize(kImage16HeaderBytes + 2 * 32 * 32);
    cursor_bytes[0] = 32, cursor_bytes[2] = 32;
    ViewImage16(cursor_bytes, "cursor", &cursor_image, nullptr);
    // White where the column is less than the row: none in row 0, 31 pixels in row 31.
    for (int i = 0; i < 32 * 32; ++i) cursor_image.pixels[i] = (i % 32) < (i / 32) ? 0xFFFF : 0;

    ResetDisplay();
    // Set after the reset and before InitDisplay, so that the display starts up with this backend.
    Display().backend = &backend;
    InitDisplay(nullptr);
    SetScreenMode(kModeWindow, 640, 480, 16, 1024, 480, 0);
    ResetSpriteLayer();
    SetSceneBackground(background);
    cursor = CreateDrawObject(cursor_image, kCursorDepth, 0, 0, 640, 480, 0);
  }
  ~Scene() {
    ResetSpriteLayer();
    ResetDisplay();
    // The backend is a member of this scene, so the global pointer must not outlive it.
    Display().backend = nullptr;
  }
};

void BM_RedrawRect200x300Under20Objects(benchmark::State& state) {
  Scene scene;
  for (int i = 0; i < 20; ++i) {
    const int id = CreateDrawObject(scene.sprite, 100 + i, 1.0f, 0, 0, 1024, 480, 0);
    // Five columns 25 apart and four rows 30 apart, so the sprites overlap heavily. Odd ones get a
    // negative scale: number 19 lands at (200, 170) with -0.98.
    PlaceDrawObject(id, 100 + (i % 5) * 25, 80 + (i / 5) * 30, scene.sprite, (i % 2 ? -1.0f : 1.0f) * (0.6f + 0.02f * i));
  }
  Sprites().work.current = -1;
  Measure(state, 200 * 300 * 2, [&] { RedrawRect(100, 80, 300, 380, false); });
}
BENCHMARK(BM_RedrawRect200x300Under20Objects);

void BM_BusyFrame(benchmark::State& state) {
  Scene scene;
  for (int i = 0; i < 10; ++i) scene.ids.push_back(CreateDrawObject(scene.sprite, 200 + i * 10, 1.0f, 0, 0, 1024, 480, 0));
  int frame = 0;
  Display().cursor_draw_hook = nullptr;
  Measure(state, 640 * 480 * 2, [&] {
    for (int i = 0; i < 10; ++i) {
      // Characters move 1, 2 or 3 pixels a frame and jump back within a span of 60. The last
      // reaches x = 909, which is past the 640-pixel view but inside the 1024-pixel scene.
      const int x = 40 + i * 90 + (frame * (i % 3 + 1)) % 60;
      const int y = 150 + (i * 37 + frame * 2) % 100;
      PlaceDrawObject(scene.ids[i], x, y, scene.sprite, (i % 2 ? -1.0f : 1.0f) * (0.55f + 0.04f * i));
    }
    PlaceCursorObject(scene.cursor, 100 + (frame * 7) % 400, 100 + (frame * 3) % 300, scene.cursor_image);
    // Presented once, after all eleven objects have their new places, so each iteration is one
    // whole frame.
    PresentFrame(0);
    ++frame;
  });
}
BENCHMARK(BM_BusyFrame);

}  // namespace
