// A busy scene composed through the sprite layer (overlapping, scaled,
// mirrored, clipped objects, moved, hidden and re-layered) compared with a
// straightforward composition of the same table, in both screen formats.
#include <gtest/gtest.h>

#include "scene_fixture.h"

namespace vv::gfx {
namespace {

using testing::DistinctColour;
using testing::MakePicture16;
using testing::MakePicture8;

// A sprite with a transparent ring and holes, so that order and transparency show.
testing::Picture8 Sprite8(int w, int h, int seed) {
  return MakePicture8(w, h, DistinctColour, [=](int x, int y) {
    const int dx = x - w / 2, dy = y - h / 2;
    if (dx * dx * h * h + dy * dy * w * w > w * w * h * h / 4) return static_cast<uint8_t>(0);
    if ((x + y + seed) % 11 == 0) return static_cast<uint8_t>(0);
    return static_cast<uint8_t>(2 * (1 + (x * 3 + y + seed) % 120));
  });
}

testing::Picture16 Sprite16(int w, int h, uint16_t base) {
  return MakePicture16(w, h, [=](int x, int y) {
    return static_cast<uint16_t>((x / 4 + y / 4) % 3 == 0 ? 0 : base + x + 64 * y);
  });
}

class Golden : public testing::SceneTest, public ::testing::WithParamInterface<bool> {};

TEST_P(Golden, BusySceneMatchesAStraightforwardComposition) {
  const bool f555 = GetParam();
  UseOffscreenWorkSurface(f555);
  RedrawScene(0);

  auto walker = Sprite8(120, 200, 1), crate = Sprite8(90, 70, 5), bird = Sprite8(40, 30, 9);
  auto sign = Sprite16(100, 60, 0x4000), panel = Sprite16(300, 50, 0x9000);
  const int a = CreateDrawObject(walker.View(), 300, 1.0f, 0, 0, 1024, 480, 0);
  const int b = CreateDrawObject(crate.View(), 250, 1.0f, 0, 0, 1024, 480, 0);
  const int c = CreateDrawObject(sign.View(), 280, 0, 0, 1024, 480, 0);
  const int d = CreateDrawObject(bird.View(), 400, 1.0f, 200, 50, 420, 200, 0);  // clipped
  const int e = CreateDrawObject(panel.View(), 900, 0, 400, 1024, 480, 0);
  const int f = CreateDrawObject(walker.View(), 300, 1.0f, 0, 0, 1024, 480, 0);

  PlaceDrawObject(b, 180, 220, crate.View(), 1.0f);
  PlaceDrawObject(c, 240, 200, sign.View());
  PlaceDrawObject(a, 200, 150, walker.View(), 0.6f);
  PlaceDrawObject(f, 230, 170, walker.View(), -0.83f);
  PlaceDrawObject(d, 180, 40, bird.View(), -1.0f);
  PlaceDrawObject(e, 100, 380, panel.View());
  Sprites().edge_smoothing = false;

  // Walk, both in small steps and jumps, shrink, turn, hide and raise.
  for (int step = 0; step < 12; ++step) {
    MoveDrawObject(a, 200 + step * 3, 150 + step);
    PlaceDrawObject(f, 230 - step * 5, 170, walker.View(), step % 2 ? -0.83f : 0.79f);
    PlaceDrawObject(d, 180 + step * 20, 40 + step * 7, bird.View(), -1.0f + step * 0.05f);
  }
  MoveDrawObject(b, 700, 300);
  HideDrawObject(c);
  RaiseDrawObject(a);
  ShowDrawObject(c);
  RefreshDrawObject(FindDrawObject(a));
  PlaceDrawObject(a, 960, 420, walker.View(), kKeepScale);  // partly off the surface
  PlaceDrawObject(f, -30, 300, walker.View(), -0.5f);       // partly off the left edge

  const auto ref = Reference();
  const auto got = Surface();
  int first = -1;
  for (int i = 0; i < kWorkWidth * kWorkHeight && first < 0; ++i) {
    const uint16_t want = f555 ? To555(ref[i]) : ref[i];
    if (got[i] != want) first = i;
  }
  if (first >= 0 && !f555) ExpectMatchesReference();  // writes both pictures
  EXPECT_EQ(first, -1) << "first difference at (" << first % kWorkWidth << ", " << first / kWorkWidth << ")";

  // The whole scene redrawn from scratch gives the same picture.
  ClearSurface();
  RedrawScene(0);
  EXPECT_EQ(Surface(), got);
}

INSTANTIATE_TEST_SUITE_P(ScreenFormats, Golden, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Rgb555" : "Rgb565"; });

}  // namespace
}  // namespace vv::gfx
