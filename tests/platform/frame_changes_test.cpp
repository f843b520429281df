// The change finder behind the window's partial redraws: every changed pixel
// must lie in a reported rectangle (else the window shows a stale picture),
// and changes far apart must not become one rectangle over the whole screen.
#include "platform/sdl/frame_changes.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace vv::platform {
namespace {

// Feeds pictures to a FrameHistory that remembers the last one, and checks the rectangles each
// Update reports against pixels the test changed itself. Results depend on the order of calls: the
// first Update after construction or Forget reports the whole picture, so tests of small changes
// make one call just to set the starting point. Covered checks that nothing is missed, while Area
// checks that not too much is reported. The pitch counts pixels, not bytes, and is wider than the
// picture.
constexpr int kW = 640, kH = 480, kPitch = 1024;  // the work surface's pitch

// Right() and Bottom() are exclusive: a rectangle at x 10 with width 5 covers 10 to 14.
bool Covered(const FrameChanges& c, int x, int y) {
  for (int i = 0; i < c.count; ++i) {
    const PixelRect& r = c.rects[static_cast<size_t>(i)];
    if (x >= r.x && x < r.Right() && y >= r.y && y < r.Bottom()) return true;
  }
  return false;
}

// Overlapping rectangles are counted twice, so this is the number of pixels a redraw would copy
// rather than the number of distinct ones.
int Area(const FrameChanges& c) {
  int area = 0;
  for (int i = 0; i < c.count; ++i) area += c.rects[static_cast<size_t>(i)].w * c.rects[static_cast<size_t>(i)].h;
  return area;
}

TEST(FrameChanges, FirstPictureIsAllChangedAndTheSameOneNothing) {
  std::vector<uint16_t> picture(size_t(kPitch) * kH, 0x1234);
  FrameHistory history;
  const FrameChanges first = history.Update(picture.data(), kPitch, kW, kH);
  ASSERT_EQ(first.count, 1);
  EXPECT_EQ(first.rects[0].w * first.rects[0].h, kW * kH);
  EXPECT_FALSE(history.Update(picture.data(), kPitch, kW, kH).Any());
  // Beyond the width (the rest of the work surface's row) is not the picture.
  picture[kW + 5] = 1;
  EXPECT_FALSE(history.Update(picture.data(), kPitch, kW, kH).Any());
  history.Forget();
  EXPECT_EQ(Area(history.Update(picture.data(), kPitch, kW, kH)), kW * kH);
  // The pixels are unchanged here; the halved height alone must make the history drop its
  // comparison.
  EXPECT_EQ(Area(history.Update(picture.data(), kPitch, kW, kH / 2)), kW * kH / 2) << "a new size is all new";
}

// The limits show which changes may share a rectangle. The two corners must stay two single
// pixels, as one box around them would be 640 * 480 = 307200. The third case allows a 32 x 32 box
// for the upper pair and 31 x 81 for the lower, 3535 pixels together.
TEST(FrameChanges, SmallChangesGiveSmallRectangles) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> pixels;
    int max_area;
  } cases[] = {
      {"one pixel", {{300, 200}}, 1},
      {"corners", {{0, 0}, {639, 479}}, 2},
      {"pointer and a fountain far below", {{20, 10}, {51, 41}, {400, 300}, {430, 380}}, 32 * 32 + 31 * 81},
      {"one column down the screen", {{100, 0}, {100, 479}}, 480},
  };
  for (const Case& c : cases) {
    std::vector<uint16_t> picture(size_t(kPitch) * kH, 0);
    FrameHistory history;
    // Sets the black picture as the starting point; without this call the next Update would report
    // the whole screen and break every limit.
    history.Update(picture.data(), kPitch, kW, kH);
    for (auto [x, y] : c.pixels) picture[size_t(y) * kPitch + x] = 0xFFFF;
    const FrameChanges changes = history.Update(picture.data(), kPitch, kW, kH);
    for (auto [x, y] : c.pixels) EXPECT_TRUE(Covered(changes, x, y)) << c.name << " " << x << "," << y;
    EXPECT_LE(Area(changes), c.max_area) << c.name;
  }
}

TEST(FrameChanges, EveryChangedPixelIsCoveredAndKept) {
  // A fixed seed makes a failing round repeat on the next run.
  std::mt19937 random(7);
  std::vector<uint16_t> picture(size_t(kPitch) * kH, 0);
  FrameHistory history;
  history.Update(picture.data(), kPitch, kW, kH);
  for (int round = 0; round < 40; ++round) {
    const std::vector<uint16_t> before = picture;
    const int spots = 1 + static_cast<int>(random() % 60);  // past the rectangle capacity too
    for (int s = 0; s < spots; ++s) {
      const int x = static_cast<int>(random() % kW), y = static_cast<int>(random() % kH);
      const int w = 1 + static_cast<int>(random() % 40), h = 1 + static_cast<int>(random() % 40);
      // Spots may start near the right or bottom edge, so they are cut there: at x 639 only one
      // column is left of up to 40.
      for (int yy = y; yy < std::min(kH, y + h); ++yy)
        for (int xx = x; xx < std::min(kW, x + w); ++xx) picture[size_t(yy) * kPitch + xx] = uint16_t(random());
    }
    const FrameChanges changes = history.Update(picture.data(), kPitch, kW, kH);
    ASSERT_LE(changes.count, FrameChanges::kMaxRects);
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        // Compares values rather than remembering the spots, since a random write can happen to
        // leave a pixel as it was.
        if (picture[size_t(y) * kPitch + x] != before[size_t(y) * kPitch + x]) {
          ASSERT_TRUE(Covered(changes, x, y)) << "round " << round << " at " << x << "," << y;
        }
      }
    }
    // Shows that the history took in the whole new picture. The next round builds on it, so a
    // pixel left out would otherwise stay stale.
    ASSERT_FALSE(history.Update(picture.data(), kPitch, kW, kH).Any()) << "round " << round;
  }
}

}  // namespace
}  // namespace vv::platform
