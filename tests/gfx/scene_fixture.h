// A sprite-layer scene for tests: an off-screen work surface, a patterned
// background, a hidden cursor object on top, and a reference composition
// that draws every shown object pixel by pixel.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "fixtures.h"
#include "gfx/display.h"
#include "gfx/sprites.h"
#include "platform/png.h"

namespace vv::gfx::testing {

// Gives each test a fresh sprite layer over a background of known colours, and checks what the
// layer drew against a slow composition made from the object table alone. The set-up resets the
// display, picks the off-screen surface, hands over the background, adds the cursor object and
// draws the scene once; tests then change the layer and compare. The background colour depends
// only on the position and stays within 0x0800 to 0x0BFF, so it is never 0, the transparent
// colour, and any pixel can be predicted without reading the surface.
inline uint16_t BackgroundColour(int x, int y) { return static_cast<uint16_t>(0x0800 + ((x * 3 + y * 5) & 0x3FF)); }

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetDisplay();
    UseOffscreenWorkSurface(false);
    ResetSpriteLayer();
    background = MakePicture16(kWorkWidth, kWorkHeight, BackgroundColour);
    SetSceneBackground(background.View());
    // The reference draws no softened outlines, so an exact comparison needs smoothing off.
    Sprites().edge_smoothing = false;
    cursor_pic = MakePicture16(8, 8, [](int x, int y) { return static_cast<uint16_t>(x == y ? 0xFFFF : 0); });
    cursor = CreateDrawObject(cursor_pic.View(), kCursorDepth, 0, 0, kScreenWidth, kScreenHeight, 0);
    RedrawScene(0);
  }
  void TearDown() override {
    // The layer goes first, while the surface it draws on is still set up.
    ResetSpriteLayer();
    ResetDisplay();
  }

  uint16_t At(int x, int y) const { return Display().surface_pixels[y * kWorkWidth + x]; }
  std::vector<uint16_t> Surface() const {
    return std::vector<uint16_t>(Display().surface_pixels, Display().surface_pixels + kWorkWidth * kWorkHeight);
  }

  // Background, then every shown object but the top-most, in table order.
  std::vector<uint16_t> Reference() const {
    std::vector<uint16_t> ref(kWorkWidth * kWorkHeight);
    for (int y = 0; y < kWorkHeight; ++y)
      for (int x = 0; x < kWorkWidth; ++x) ref[y * kWorkWidth + x] = BackgroundColour(x, y);
    const SpriteLayerState& s = Sprites();
    // The last entry is the cursor, which the comparison leaves out; an empty table gives no
    // rounds.
    for (int k = 0; k + 1 < s.count; ++k) {
      const DrawObject& o = s.objects[k];
      if (!o.shown) continue;
      const uint32_t t = o.step.Fixed();
      for (int j = 0; j < o.h; ++j)
        for (int i = 0; i < o.w; ++i) {
          const int X = o.x + i, Y = o.y + j;
          if (X < 0 || Y < 0 || X >= kWorkWidth || Y >= kWorkHeight) continue;
          if (X < o.clip_x0 || X >= o.clip_x1 || Y < o.clip_y0 || Y >= o.clip_y1) continue;
          uint16_t c = 0;
          if (o.kind == kKindImage8) {
            // The step is 16.16 fixed point. At scale 0.5 it is 2 << 16, so output column 1
            // samples column 2; mirrored and 20 wide, output column 0 samples 19 x 2 = 38. The
            // product is taken in 64 bits so that it cannot overflow.
            const uint64_t col = (static_cast<uint64_t>(o.step.Mirrored() ? o.w - 1 - i : i) * t) >> 16;
            const uint64_t row = (static_cast<uint64_t>(j) * t) >> 16;
            if (col >= static_cast<uint64_t>(o.image8.width) || row >= static_cast<uint64_t>(o.image8.height)) continue;
            c = o.image8.Colour(o.image8.pixels[row * o.image8.width + col]);
          } else {
            // These pictures are drawn at natural size, so the step plays no part.
            c = o.image16.pixels[j * o.image16.width + i];
          }
          // Colour 0 is transparent and keeps what lower objects drew.
          if (c != 0) ref[Y * kWorkWidth + X] = c;
        }
    }
    return ref;
  }

  // Compares the surface with the reference; names the first difference.
  void ExpectMatchesReference() const {
    const auto ref = Reference();
    const auto got = Surface();
    for (int i = 0; i < kWorkWidth * kWorkHeight; ++i)
      if (ref[i] != got[i]) {
        // Surface on the left, reference on the right, for a person to look at.
        std::vector<uint16_t> both(2 * kWorkWidth * kWorkHeight);
        for (int y = 0; y < kWorkHeight; ++y)
          for (int x = 0; x < kWorkWidth; ++x) {
            both[y * 2 * kWorkWidth + x] = got[y * kWorkWidth + x];
            both[y * 2 * kWorkWidth + kWorkWidth + x] = ref[y * kWorkWidth + x];
          }
        // Parameterised test names hold a '/'.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name)
          if (c == '/') c = '_';
        const std::string path = ::testing::TempDir() + "/" + name + "-" + std::to_string(::getpid()) + "-diff.png";
        platform::WritePng16(path, both.data(), 2 * kWorkWidth, 2 * kWorkWidth, kWorkHeight,
                             platform::PixelFormat::Rgb565);
        ADD_FAILURE() << "first difference at (" << i % kWorkWidth << ", " << i / kWorkWidth << "): surface "
                      << got[i] << ", reference " << ref[i] << "; both pictures in " << path;
        return;
      }
  }

  // Members, not locals: the layer gets only views, so the pixels must last for the whole test.
  Picture16 background, cursor_pic;
  int cursor = -1;
};

}  // namespace vv::gfx::testing
