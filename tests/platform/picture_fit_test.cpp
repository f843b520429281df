// Drawing into the window's own pixels: where the picture sits, which game
// pixel the mouse is over, and above all that redrawing only the changed
// rectangles leaves exactly what a whole redraw would, at every scale, with
// nothing written outside the window's pixels.
#include "platform/sdl/picture_fit.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace vv::platform {
namespace {

// Follows a 640 x 480 picture into a window: FitPicture chooses the area, WindowToPicture maps the
// mouse back through it, and ScaledPicture draws into raw pixels. A ScaledPicture is given its
// colours and layout before the first Draw. The last test draws random changes piece by piece into
// one Target and the final picture once into another, then compares every byte. Source pitches
// count pixels while target pitches count bytes.
constexpr int kW = 640, kH = 480;

bool Same(const PixelRect& a, const PixelRect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

// A whole factor is rounded down and the rest split between both sides: 1300 x 1000 holds x2,
// leaving 20 and 40 pixels, so the area starts at 10,20. At 1279 wide only x1 fits, and the odd
// rest of 639 rounds down to 319. Without whole factors the tighter side decides: 1080 / 480 =
// 2.25 gives a width of 1440.
TEST(PictureFit, WholeFactorsInAWindowAndTheLargestFitInFullScreen) {
  struct Case {
    int window_w, window_h;
    bool whole_factor;
    PixelRect area;
  } cases[] = {
      {640, 480, true, {0, 0, 640, 480}},
      {1280, 960, true, {0, 0, 1280, 960}},
      {1300, 1000, true, {10, 20, 1280, 960}},     // resized a little: centred, still x2
      {1279, 1000, true, {319, 260, 640, 480}},    // one short of x2
      {1920, 1080, false, {240, 0, 1440, 1080}},   // wide screen: bars left and right
      {1280, 1024, false, {0, 32, 1280, 960}},     // 5:4: bars above and below
      {800, 600, false, {0, 0, 800, 600}},
      {1366, 768, false, {171, 0, 1024, 768}},
  };
  for (const Case& c : cases) {
    const PixelRect got = FitPicture(c.window_w, c.window_h, kW, kH, c.whole_factor);
    EXPECT_TRUE(Same(got, c.area)) << c.window_w << "x" << c.window_h << ": " << got.x << "," << got.y << " "
                                   << got.w << "x" << got.h;
  }
  // A window without width must give an empty area, not a division by zero or a negative size.
  EXPECT_TRUE(FitPicture(0, 480, kW, kH, true).Empty());
}

// Positions are scaled back and rounded down: (1289 - 10) / 2 = 639.5 gives 639. Rounding down
// must also hold left of the picture, where (5 - 10) / 2 = -2.5 gives -3; cutting towards zero
// would give -2.
TEST(PictureFit, MouseFindsThePixelShownUnderIt) {
  struct Case {
    PixelRect area;
    int window_x, window_y, x, y;
  } cases[] = {
      {{0, 0, 640, 480}, 17, 33, 17, 33},
      {{10, 20, 1280, 960}, 10, 20, 0, 0},
      {{10, 20, 1280, 960}, 1289, 979, 639, 479},
      {{10, 20, 1280, 960}, 13, 23, 1, 1},
      {{10, 20, 1280, 960}, 5, 0, -3, -10},  // on a bar: outside, the caller clamps
      {{240, 0, 1440, 1080}, 240 + 1439, 1079, 639, 479},
  };
  for (const Case& c : cases) {
    int x = 0, y = 0;
    WindowToPicture(c.area, kW, kH, c.window_x, c.window_y, &x, &y);
    EXPECT_EQ(x, c.x) << c.window_x;
    EXPECT_EQ(y, c.y) << c.window_y;
  }
}

// Widening repeats the high bits below, so full intensity becomes 255 and not 248. In 0x0821 each
// channel is 1: five bits widen to 8, the six bits of green to 4.
TEST(PictureFit, ColoursWidenLikeScreenshots) {
  ScaledPicture picture;
  const auto rgb = [](uint8_t r, uint8_t g, uint8_t b) { return uint32_t(r) << 16 | uint32_t(g) << 8 | b; };
  struct Case {
    bool format555;
    uint16_t pixel;
    uint32_t shown;
  } cases[] = {
      {false, 0xFFFF, 0xFFFFFF}, {false, 0x07E0, 0x00FF00}, {false, 0xF800, 0xFF0000},
      {false, 0x0821, 0x080408}, {true, 0x7FFF, 0xFFFFFF},  {true, 0x83E0, 0x00FF00},  // top bit unused
  };
  for (const Case& c : cases) {
    picture.SetColours(c.format555, rgb);
    picture.SetLayout({0, 0, 1, 1}, 1, 1);
    uint32_t out = 0;
    // One pixel drawn at x1 leaves only the colour conversion to test. The source pitch is 1
    // pixel, the target's 4 bytes.
    picture.Draw(&c.pixel, 1, {0, 0, 1, 1}, {reinterpret_cast<uint8_t*>(&out), 4, 1, 1, 4});
    EXPECT_EQ(out, c.shown) << std::hex << c.pixel;
  }
}

// A window-sized buffer with a guard border around it.
struct Target {
  // Measured in pixels at the sides and in rows above and below.
  static constexpr int kGuard = 16;
  int w, h, bpp;
  std::vector<uint8_t> bytes;
  Target(int w_, int h_, int bpp_)
      : w(w_), h(h_), bpp(bpp_), bytes(size_t(w_ + 2 * kGuard) * bpp_ * (h_ + 2 * kGuard), 0xAB) {}
  // In bytes, border included: 700 pixels of 3 bytes give (700 + 32) * 3 = 2196.
  int Pitch() const { return (w + 2 * kGuard) * bpp; }
  // Points past 16 border rows and 16 border pixels, so a write just outside the window lands in
  // the border instead of foreign memory. The pointer is valid only while this Target lives.
  SurfacePixels Pixels() { return {bytes.data() + size_t(kGuard) * Pitch() + size_t(kGuard) * bpp, Pitch(), w, h, bpp}; }
  bool GuardIntact() const {
    for (int y = 0; y < h + 2 * kGuard; ++y)
      for (int x = 0; x < (w + 2 * kGuard) * bpp; ++x) {
        // x counts bytes here and y rows, hence only the horizontal limits are multiplied by bpp.
        const bool inside = y >= kGuard && y < kGuard + h && x >= kGuard * bpp && x < (kGuard + w) * bpp;
        if (!inside && bytes[size_t(y) * Pitch() + x] != 0xAB) return false;
      }
    return true;
  }
};

TEST(PictureFit, PartialRedrawsEqualAWholeOne) {
  struct Case {
    const char* name;
    int window_w, window_h, bpp;
    bool whole_factor;
  } cases[] = {
      {"window x1", 640, 480, 4, true},
      {"window x2, resized a little", 1300, 1000, 4, true},
      {"full screen 16:9", 1920, 1080, 4, false},
      {"full screen 1366 x 768", 1366, 768, 4, false},
      {"16-bit desktop", 800, 600, 2, false},
      {"24-bit pixels", 700, 500, 3, true},
      {"window smaller than the picture", 500, 400, 4, true},
  };
  const auto rgb = [](uint8_t r, uint8_t g, uint8_t b) { return uint32_t(r) << 16 | uint32_t(g) << 8 | b; };
  for (const Case& c : cases) {
    std::mt19937 random(11);
    std::vector<uint16_t> source(size_t(1024) * kH);
    for (auto& p : source) p = uint16_t(random());
    const PixelRect area = FitPicture(c.window_w, c.window_h, kW, kH, c.whole_factor);
    ScaledPicture picture;
    picture.SetColours(false, rgb);
    picture.SetLayout(area, kW, kH);
    Target partial(c.window_w, c.window_h, c.bpp), whole(c.window_w, c.window_h, c.bpp);
    // The partial target needs one full picture first, as the rounds below redraw only what
    // changed.
    picture.Draw(source.data(), 1024, {0, 0, kW, kH}, partial.Pixels());
    for (int round = 0; round < 20; ++round) {
      // The rectangle may reach past the picture, for example from x 639 with width 90. The source
      // writes are cut at the edge, but Draw gets it uncut and has to clip it itself.
      const PixelRect changed{int(random() % kW), int(random() % kH), 1 + int(random() % 90), 1 + int(random() % 90)};
      for (int y = changed.y; y < std::min(kH, changed.Bottom()); ++y)
        for (int x = changed.x; x < std::min(kW, changed.Right()); ++x) source[size_t(y) * 1024 + x] = uint16_t(random());
      const PixelRect drawn = picture.Draw(source.data(), 1024, changed, partial.Pixels());
      EXPECT_GE(drawn.x, 0) << c.name;
      EXPECT_LE(drawn.Right(), c.window_w) << c.name;
    }
    picture.Draw(source.data(), 1024, {0, 0, kW, kH}, whole.Pixels());
    // Both targets start with the same fill, so bars and borders compare equal too. A seam or
    // stale pixel from any round shows up here, unless a later round drew over it.
    EXPECT_TRUE(partial.bytes == whole.bytes) << c.name;
    EXPECT_TRUE(partial.GuardIntact()) << c.name;
  }
}

}  // namespace
}  // namespace vv::platform
