// The sprite layer's rules: table order, scales and mirroring, small and
// large moves, clipping, hiding, raising under the cursor, scene redraws,
// the cursor's own path, captures, parking and the table's capacity.
#include <gtest/gtest.h>

#include "gfx/scaled_size.h"
#include "gfx/surface.h"
#include "scene_fixture.h"

namespace vv::gfx {
namespace {

using testing::BackgroundColour;
using testing::DistinctColour;
using testing::MakePicture16;
using testing::MakePicture8;
using testing::Picture16;
using testing::Picture8;

// A solid w x h picture of one colour.
Picture16 Solid(int w, int h, uint16_t c) {
  return MakePicture16(w, h, [c](int, int) { return c; });
}
// Pixel (x, y) shows palette entry 1 + x % 100; no transparency.
Picture8 Columns(int w, int h) {
  // Pixel bytes are twice the palette entry: column 39 holds 80, which is entry 40.
  return MakePicture8(w, h, DistinctColour, [](int x, int) { return static_cast<uint8_t>(2 * (1 + x % 100)); });
}

// The cursor is already in the table when a test begins, so it takes one slot and stays last,
// above the objects the test creates.
class SpriteLayer : public testing::SceneTest {};

TEST_F(SpriteLayer, EqualDepthsPutTheNewerObjectBelow) {
  auto red = Solid(10, 10, 0xF800), blue = Solid(10, 10, 0x001F);
  const int a = CreateDrawObject(red.View(), 5, 0, 0, 1024, 480, 0);
  const int b = CreateDrawObject(blue.View(), 5, 0, 0, 1024, 480, 0);
  // A lower index is drawn earlier, so the newer object ends up underneath.
  EXPECT_LT(FindDrawObject(b), FindDrawObject(a));
  PlaceDrawObject(a, 20, 20, red.View());
  PlaceDrawObject(b, 20, 20, blue.View());
  // Blue was placed last but red still shows: the table order decides, not the order of placing.
  EXPECT_EQ(At(25, 25), 0xF800);
  ExpectMatchesReference();
}

TEST_F(SpriteLayer, ScalesMirroringAndKeepingTheScale) {
  auto pic = Columns(40, 20);
  const Image8 img = pic.View();
  const int id = CreateDrawObject(img, 10, 1.0f, 0, 0, 1024, 480, 0);
  const DrawObject* o = nullptr;
  // Looks the index up afresh on each call, because creating, deleting or raising objects shifts
  // entries in the table.
  auto obj = [&] { return &Sprites().objects[FindDrawObject(id)]; };

  // The sign of the scale mirrors and its size scales, so -1.0 keeps the width at 40.
  PlaceDrawObject(id, 100, 100, img, -1.0f);
  o = obj();
  EXPECT_EQ(o->w, 40);
  EXPECT_EQ(At(100, 100), img.Colour(2 * (1 + 39)));  // the last column first
  EXPECT_EQ(At(139, 100), img.Colour(2));
  PlaceDrawObject(id, 100, 100, img, 0.5f);
  o = obj();
  EXPECT_EQ(o->w, 20);
  EXPECT_EQ(o->h, 10);
  // At half size each output column steps two source columns, so column 1 shows source column 2.
  EXPECT_EQ(At(101, 100), img.Colour(2 * (1 + 2)));
  // Reuses the 0.5 of the placement before, hence the width of 20 again.
  PlaceDrawObject(id, 100, 100, img, kKeepScale);
  EXPECT_EQ(obj()->w, 20);
  ExpectMatchesReference();

  // Never shown: 16.0 means natural size.
  const int fresh = CreateDrawObject(img, 11, 1.0f, 0, 0, 1024, 480, 0);
  PlaceDrawObject(fresh, 300, 100, img, kKeepScale);
  EXPECT_EQ(Sprites().objects[FindDrawObject(fresh)].w, 40);
  ExpectMatchesReference();
}

// The drawn size of a scaled object is trunc(size x scale) with the product
// taken exactly: 0.7f lies a little below 0.7, so 10 x 0.7f is 6, although
// the single-precision product rounds to 7.
TEST_F(SpriteLayer, ScaledSizeTruncatesTheExactProduct) {
  struct Case {
    int w, h;
    float scale;
    int drawn_w, drawn_h;
  } cases[] = {
      {10, 20, 0.7f, 6, 13},   // 13.99999976
      {10, 10, -0.7f, 6, 6},   // mirrored alike
      {40, 20, 0.5f, 20, 10},  // exact products stay
      {100, 30, 0.3f, 30, 9},  // 0.3f lies above 0.3
      {3, 3, 0.05f, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    EXPECT_EQ(ScaledSize(c.w, c.scale), c.drawn_w);
    EXPECT_EQ(ScaledSize(c.h, c.scale), c.drawn_h);
    auto pic = Columns(c.w, c.h);
    const int id = CreateDrawObject(pic.View(), 10, 1.0f, 0, 0, 1024, 480, 0);
    // The size is checked twice, from the helper alone and from the placed object, so the two
    // cannot drift apart. The last case shrinks to 0 x 0 and must draw nothing.
    PlaceDrawObject(id, 50, 50, pic.View(), c.scale);
    const DrawObject& o = Sprites().objects[FindDrawObject(id)];
    EXPECT_EQ(o.w, c.drawn_w);
    EXPECT_EQ(o.h, c.drawn_h);
    ExpectMatchesReference();
    // Clears the spot, so the next case is not drawn over this one.
    DeleteDrawObject(id);
  }
}

// KeepDrawOrder reads OverlapList after each placement: it names what that
// placement drew over, and nothing when the placement drew nothing.
TEST_F(SpriteLayer, EachPlacementBeginsAnEmptyOverlapList) {
  auto p = Solid(10, 10, 0x4444);
  const int below = CreateDrawObject(p.View(), 50, 0, 0, 1024, 480, 0);
  const int placed = CreateDrawObject(p.View(), 100, 0, 0, 1024, 480, 0);
  const int boxed = CreateDrawObject(p.View(), 110, 0, 0, 60, 60, 0);  // clip (0,0)-(60,60)
  // Returns a copy, because the next placement starts the list again.
  auto overlap = [] {
    const SpriteLayerState& s = Sprites();
    return std::vector<uint16_t>(s.overlap, s.overlap + s.overlap_count);
  };
  using Ids = std::vector<uint16_t>;
  PlaceDrawObject(below, 20, 20, p.View());
  PlaceDrawObject(placed, 25, 25, p.View());
  // The squares (20,20)-(30,30) and (25,25)-(35,35) share a corner of 5 x 5 pixels.
  EXPECT_EQ(overlap(), Ids{static_cast<uint16_t>(below)});
  PlaceDrawObject(below, 22, 22, p.View());  // lists the object placed next
  EXPECT_EQ(overlap(), Ids{static_cast<uint16_t>(placed)});

  // Nothing left inside the clip rectangle: nothing drawn, nothing listed.
  PlaceDrawObject(boxed, 300, 300, p.View());
  EXPECT_EQ(overlap(), Ids{});

  // Redraw off while a scene is set up.
  PlaceDrawObject(below, 22, 22, p.View());
  // The list must hold something first; otherwise finding it empty after the next placement would
  // prove nothing.
  ASSERT_FALSE(overlap().empty());
  Sprites().redraw_enabled = false;
  PlaceDrawObject(placed, 400, 300, p.View());
  EXPECT_EQ(overlap(), Ids{});
}

// Marks every surface pixel, so that what a redraw wrote can be told apart.
void MarkSurface() {
  // The marker lies outside the background's range of colours, so an untouched pixel cannot pass
  // for a redrawn one.
  for (int i = 0; i < kWorkWidth * kWorkHeight; ++i) Display().surface_pixels[i] = 0xDEAD;
}

TEST_F(SpriteLayer, SmallMovesRedrawOneRectangleLargeMovesTwo) {
  auto pic = Solid(20, 20, 0x07E0);
  const int id = CreateDrawObject(pic.View(), 10, 0, 0, 1024, 480, 0);
  PlaceDrawObject(id, 100, 100, pic.View());
  MarkSurface();
  // The old square ends at x = 120 and the new one at 123, so the union is 23 wide and is widened
  // to 24. Column 123 is therefore rewritten although no object covers it, and column 124 keeps
  // the marker.
  MoveDrawObject(id, 103, 102);
  // One union rectangle (100,100)-(123,122), its width made even.
  EXPECT_EQ(At(100, 121), BackgroundColour(100, 121));
  EXPECT_EQ(At(123, 100), BackgroundColour(123, 100));
  EXPECT_EQ(At(124, 100), 0xDEAD);
  EXPECT_EQ(At(110, 110), 0x07E0);

  MarkSurface();
  // The object jumps from x = 103 to 300, far past its own width of 20, so one union would repaint
  // a wide strip for nothing.
  MoveDrawObject(id, 300, 102);
  // Two rectangles: the new place and the old one; nothing between them.
  EXPECT_EQ(At(305, 110), 0x07E0);
  EXPECT_EQ(At(110, 110), BackgroundColour(110, 110));
  EXPECT_EQ(At(200, 110), 0xDEAD);
}

TEST_F(SpriteLayer, ClippedObjectsAreCutAndNotSmoothed) {
  Sprites().edge_smoothing = true;
  // A white disc of radius 10 around (15, 15), with transparent corners, so there is a curved
  // outline to smooth.
  auto pic = MakePicture16(30, 30, [](int x, int y) { return static_cast<uint16_t>((x - 15) * (x - 15) + (y - 15) * (y - 15) < 100 ? 0xFFFF : 0); });
  const int clipped = CreateDrawObject(pic.View(), 10, 0, 0, 115, 480, 0);
  PlaceDrawObject(clipped, 100, 100, pic.View());
  // The disc's centre column lands on x = 115, where the clip ends. Pixel (116, 115) is inside the
  // disc but must still show background.
  EXPECT_EQ(At(116, 115), BackgroundColour(116, 115));
  ExpectMatchesReference();  // no smoothing: exactly the plain composition

  // The same picture unclipped is smoothed along its outline.
  const int free_obj = CreateDrawObject(pic.View(), 10, 0, 0, 1024, 480, 0);
  PlaceDrawObject(free_obj, 300, 100, pic.View());
  const auto ref = Reference();
  // Counts pixels that differ from the unsmoothed composition; any difference here comes from
  // smoothing.
  int differing = 0;
  for (int y = 100; y < 130; ++y)
    for (int x = 300; x < 330; ++x) differing += At(x, y) != ref[y * kWorkWidth + x];
  EXPECT_GT(differing, 0);
}

TEST_F(SpriteLayer, HidingRestoresExactlyWhatLiesUnder) {
  auto low = Solid(50, 50, 0x1111), high = Solid(10, 80, 0x2222);
  auto mid = Columns(60, 40);
  const int a = CreateDrawObject(low.View(), 5, 0, 0, 1024, 480, 0);
  const int b = CreateDrawObject(mid.View(), 10, 1.0f, 0, 0, 1024, 480, 0);
  const int c = CreateDrawObject(high.View(), 15, 0, 0, 1024, 480, 0);
  PlaceDrawObject(a, 200, 200, low.View());
  PlaceDrawObject(c, 230, 180, high.View());
  const auto before = Surface();
  // The mirrored picture is drawn 41 x 27, since 0.7f lies just below 0.7. It covers part of the
  // low square, passes under the tall one and reaches one column beyond the low square, so hiding
  // it has to bring back objects below and above as well as background.
  PlaceDrawObject(b, 210, 210, mid.View(), -0.7f);
  EXPECT_NE(Surface(), before);
  HideDrawObject(b);
  EXPECT_EQ(Surface(), before);
  EXPECT_EQ(IsDrawObjectShown(b), 0);
  // Shows the object again where it was, without a new position or picture.
  ShowDrawObject(b);
  ExpectMatchesReference();
  DeleteDrawObject(b);
  EXPECT_EQ(Surface(), before);
  EXPECT_EQ(FindDrawObject(b), -1);
  // A hidden object reports 0, a deleted one -1.
  EXPECT_EQ(IsDrawObjectShown(b), -1);
}

TEST_F(SpriteLayer, RaisingUnderTheCursorDoesNothing) {
  auto p = Solid(4, 4, 1);
  const int a = CreateDrawObject(p.View(), 5, 0, 0, 1024, 480, 0);
  const int b = CreateDrawObject(p.View(), 6, 0, 0, 1024, 480, 0);
  ASSERT_EQ(FindDrawObject(b), 1);
  // This object is directly below the cursor, so raising it would put it above the cursor; the
  // call must leave the table alone.
  RaiseDrawObject(b);
  EXPECT_EQ(FindDrawObject(b), 1);
  EXPECT_EQ(FindDrawObject(cursor), 2);
  RaiseDrawObject(a);
  // The two objects trade places, and each slot keeps its depth: the raised one now has 6.
  EXPECT_EQ(FindDrawObject(a), 1);
  // The depths stay where they were: the table stays sorted.
  EXPECT_EQ(Sprites().objects[0].depth, 5);
  EXPECT_EQ(Sprites().objects[1].depth, 6);
  LowerDrawObject(a);
  EXPECT_EQ(FindDrawObject(a), 0);
  // Already at the bottom, so there is nothing to trade with.
  LowerDrawObject(a);
  EXPECT_EQ(FindDrawObject(a), 0);
}

TEST_F(SpriteLayer, RedrawSceneWithLimitZeroLeavesTheCursorOut) {
  auto p = Solid(16, 16, 0x4444);
  const int a = CreateDrawObject(p.View(), 100, 0, 0, 1024, 480, 0);
  PlaceDrawObject(a, 50, 50, p.View());
  PlaceCursorObject(cursor, 52, 52, cursor_pic.View());
  EXPECT_EQ(At(52, 52), 0xFFFF);
  // Wipes the surface, so what is checked next can only come from the scene redraw.
  ClearSurface();
  RedrawScene(0);
  EXPECT_EQ(At(52, 52), 0x4444);
  ExpectMatchesReference();
}

TEST_F(SpriteLayer, CursorPathReportsHoverAndRestoresBehindIt) {
  auto p = Solid(16, 16, 0x4444);
  auto far_pic = Solid(16, 16, 0x5555);
  const int a = CreateDrawObject(p.View(), 100, 0, 0, 1024, 480, 0);
  const int b = CreateDrawObject(far_pic.View(), 100, 0, 0, 1024, 480, 0);
  PlaceDrawObject(a, 50, 50, p.View());
  PlaceDrawObject(b, 400, 300, far_pic.View());
  PlaceCursorObject(cursor, 60, 60, cursor_pic.View());
  // The cursor covers (60,60)-(68,68) and the first object ends at 66, so they overlap. The second
  // has the same depth but is far away and must not be listed.
  ASSERT_EQ(Sprites().hover_count, 1);
  EXPECT_EQ(Sprites().hover[0].id, a);
  EXPECT_NE(Sprites().hover[0].hit, 0);
  EXPECT_EQ(At(61, 61), 0xFFFF);
  // Only the cursor's diagonal is opaque; one pixel beside it the object shows through.
  EXPECT_EQ(At(62, 61), 0x4444);
  // A long move redraws the old place without the cursor.
  PlaceCursorObject(cursor, 300, 200, cursor_pic.View());
  EXPECT_EQ(Sprites().hover_count, 0);
  EXPECT_EQ(At(61, 61), 0x4444);
  EXPECT_EQ(At(300, 200), 0xFFFF);
  // A short move: one rectangle.
  PlaceCursorObject(cursor, 302, 201, cursor_pic.View());
  EXPECT_EQ(At(300, 200), BackgroundColour(300, 200));
  // The cursor's moves never disturb the game's working set.
  EXPECT_NE(Sprites().work.current, FindDrawObject(cursor));
}

TEST_F(SpriteLayer, ComposeRegionHonoursDepthAndExclusion) {
  auto p = Solid(10, 10, 0x4444), q = Solid(10, 10, 0x6666);
  const int a = CreateDrawObject(p.View(), 100, 0, 0, 1024, 480, 1);
  const int b = CreateDrawObject(q.View(), 200, 0, 0, 1024, 480, 0);
  PlaceDrawObject(a, 10, 10, p.View());
  PlaceDrawObject(b, 15, 10, q.View());
  std::vector<uint16_t> buf(20 * 20, 0xBEEF);
  ComposeRegion(5, 5, 20, 20, 1000, 0, 0, 20, buf.data(), -1, false);
  EXPECT_EQ(buf[5 * 20 + 5], 0x4444);
  // The buffer starts at screen (5, 5), so buffer (12, 5) is screen (17, 10), where both squares
  // overlap and the deeper number wins.
  EXPECT_EQ(buf[5 * 20 + 12], 0x6666);
  EXPECT_EQ(buf[0], BackgroundColour(5, 5));
  ComposeRegion(5, 5, 20, 20, 1000, 0, 0, 20, buf.data(), -1, true);
  // With the last argument true, the object created with a final 1 is left out.
  EXPECT_EQ(buf[5 * 20 + 5], BackgroundColour(10, 10));
  ComposeRegion(5, 5, 20, 20, 150, 0, 0, 20, buf.data(), -1, false);
  // The depth limit of 150 drops the object at 200, and the one at 100 shows.
  EXPECT_EQ(buf[5 * 20 + 12], 0x4444);
  ComposeRegion(5, 5, 20, 20, 1000, 0, 0, 20, buf.data(), b, false);
  // Screen (21, 10) is covered only by the object named for exclusion, so background remains.
  EXPECT_EQ(buf[5 * 20 + 16], BackgroundColour(21, 10));
}

TEST_F(SpriteLayer, ParkingMovesSceneObjectsOutOfSightAndBack) {
  auto p = Solid(10, 10, 0x4444);
  const int a = CreateDrawObject(p.View(), 100, 0, 0, 1024, 480, 0);
  PlaceDrawObject(a, 10, 10, p.View());
  ParkSceneObjects();
  EXPECT_EQ(Sprites().objects[FindDrawObject(a)].y, kParkedY);
  EXPECT_EQ(At(12, 12), BackgroundColour(12, 12));
  UnparkSceneObjects();
  // Unparking must bring back the y held before parking, not just make the object visible.
  EXPECT_EQ(Sprites().objects[FindDrawObject(a)].y, 10);
  EXPECT_EQ(At(12, 12), 0x4444);
}

TEST_F(SpriteLayer, RedrawDisabledOnlyForPlacing) {
  auto p = Solid(10, 10, 0x4444);
  const int a = CreateDrawObject(p.View(), 100, 0, 0, 1024, 480, 0);
  Sprites().redraw_enabled = false;
  PlaceDrawObject(a, 10, 10, p.View());
  EXPECT_EQ(At(12, 12), BackgroundColour(12, 12));
  // Placing kept the picture and position without drawing, so a move has what it needs to draw,
  // and it ignores the switch.
  MoveDrawObject(a, 11, 10);
  EXPECT_EQ(At(12, 12), 0x4444);
}

TEST_F(SpriteLayer, SnapshotModeWritesIntoTheSnapshot) {
  // As large as the work surface, so the same coordinates and row length serve both.
  auto snap = Solid(kWorkWidth, kWorkHeight, 0);
  Sprites().snapshot = snap.View();
  Sprites().snapshot_mode = true;
  auto p = Solid(10, 10, 0x4444);
  const int a = CreateDrawObject(p.View(), 100, 0, 0, 1024, 480, 0);
  PlaceDrawObject(a, 10, 10, p.View());
  EXPECT_EQ(snap.View().pixels[12 * kWorkWidth + 12], 0x4444);
  EXPECT_EQ(At(12, 12), BackgroundColour(12, 12));
}

TEST_F(SpriteLayer, TableCapacityAndUnknownIds) {
  auto p = Solid(2, 2, 1);
  // Starts at 1 because the cursor already fills one slot; the counter also serves as the depth.
  for (int i = 1; i < kMaxDrawObjects; ++i) ASSERT_GE(CreateDrawObject(p.View(), i, 0, 0, 1024, 480, 0), 0);
  EXPECT_EQ(Sprites().count, kMaxDrawObjects);
  EXPECT_EQ(CreateDrawObject(p.View(), 1, 0, 0, 1024, 480, 0), -1);
  EXPECT_EQ(CreatePixelObject(p.View().pixels, 1, 2, 2, 2), -1);
  EXPECT_EQ(Sprites().count, kMaxDrawObjects);
  // Moving, hiding or deleting an id that is not in the table must leave the surface as it was.
  const auto before = Surface();
  MoveDrawObject(60000, 1, 1);
  HideDrawObject(60000);
  DeleteDrawObject(60000);
  EXPECT_EQ(FindDrawObject(60000), -1);
  EXPECT_EQ(Surface(), before);
}

TEST_F(SpriteLayer, PixelObjectsDrawAWindowOfTheirBuffer) {
  std::vector<uint16_t> buf(30 * 10);
  // The first five columns of each row are 0, so the left edge of the window is transparent.
  for (int i = 0; i < 300; ++i) buf[i] = static_cast<uint16_t>(i % 30 < 5 ? 0 : 0x3000 + i);
  const int id = CreatePixelObject(buf.data(), 500, 20, 10, 30);
  ShowDrawObject(id);
  EXPECT_EQ(At(0, 0), BackgroundColour(0, 0));
  // Pixel (5, 1) is index 30 + 5 = 35: rows advance by the buffer's 30, not by the drawn 20.
  EXPECT_EQ(At(5, 1), 0x3000 + 35);
  EXPECT_EQ(At(19, 9), 0x3000 + 9 * 30 + 19);
  // Column 20 has colour in the buffer but lies past the window's width.
  EXPECT_EQ(At(20, 9), BackgroundColour(20, 9));
}

TEST_F(SpriteLayer, ObjectsAtTheSurfaceEdgesStayInside) {
  auto big = Columns(200, 100);
  // The clip rectangle reaches far beyond the surface on each side, so only the surface's own
  // bounds can cut the drawing.
  const int id = CreateDrawObject(big.View(), 10, 1.0f, -500, -500, 3000, 3000, 0);
  // The positions cut the picture at the top left and at the right, leave a small corner, leave
  // just its last column at x = 0, and put it wholly outside. Mirroring makes a cut on the left
  // skip source columns from the right end.
  for (auto [x, y] : {std::pair{-150, -50}, {950, 430}, {1020, 470}, {-199, 479}, {5000, 5000}}) {
    PlaceDrawObject(id, x, y, big.View(), -1.0f);
    ExpectMatchesReference();
  }
}

}  // namespace
}  // namespace vv::gfx
