// ".FLX" film streams and the menu animation: the chunk types each counts
// as a frame, placements, palettes, and broken streams; subtitle files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "movie/encode.h"
#include "movie/flx.h"
#include "movie/menu_animation.h"
#include "movie/subtitles.h"
#include "movie/test_bytes.h"

namespace vv::movie {
namespace {

using namespace test;

// Puts together small FLX streams from a header and chunks, then steps through them with the film
// player and the menu animation, which count chunks differently. Both keep a picture that each
// delta changes in place, so expected pixels depend on the steps before. The menu animation is a
// single shared object that has to be loaded before stepping and is reset at the end of its tests.
// The later tests turn pictures and subtitles into bytes and read them back.
Bytes Header(uint16_t frames, uint16_t w, uint16_t h, uint8_t style) {
  Bytes b(20, 0);
  FlxHeader fh{frames, w, h, style};
  WriteFlxHeader(fh, b.data());
  return b;
}

Bytes Palette(uint16_t first) {
  Bytes p;
  // Entry i is first + i, so an expected colour shows its index: with 0x1000, index 5 becomes
  // 0x1005.
  for (int i = 0; i < 256; ++i) Put16(p, uint16_t(first + i));
  return MakeChunk(4, p);
}

Bytes PlacementChunk(int16_t x, int16_t y, int16_t w, int16_t h) {
  Bytes p;
  // Four 16-bit values in the order x, y, w, h; the cast keeps the bits of a negative position.
  for (int16_t v : {x, y, w, h}) Put16(p, uint16_t(v));
  return MakeChunk(3, p);
}

TEST(FilmStream, ChunkTypesZeroAndThree) {
  // Starts at pixel 6, skips 0 and sets two pixels: 6 to 0xFF and 7 to 9.
  Bytes rec = Record(6, {0, 2, 0xFF, 9});
  Bytes coded = EncodeEscapeRle(rec);
  const Bytes stream = Cat({Header(3, 4, 2, 3), Palette(0x1000), PlacementChunk(1, 2, 3, 1), RawDeltaChunk(0, {1, 2, 5, 6}),
                            MakeChunk(0, {}), MakeChunk(2, coded)});
  FilmStream s;
  std::string error;
  ASSERT_TRUE(OpenFilmStream(s, stream, "FLXTEST", &error)) << error;
  // One step takes in the palette and the placement along with the picture chunk they precede.
  EXPECT_EQ(StepFilmStream(s, &error), FilmStep::Frame);
  EXPECT_TRUE(s.placed);
  EXPECT_EQ(s.placement.x, 1);
  EXPECT_EQ(s.placement.w, 3);
  // The delta skips one pixel and sets two. Pixels never drawn stay 0, not palette entry 0, which
  // would be 0x1000.
  EXPECT_EQ(s.frame, (std::vector<uint16_t>{0, 0x1005, 0x1006, 0, 0, 0, 0, 0}));
  EXPECT_EQ(StepFilmStream(s, &error), FilmStep::EmptyFrame);  // type 0 counts in a film
  // A placement holds for its own frame only, so the flag is cleared on the next step.
  EXPECT_FALSE(s.placed);
  EXPECT_EQ(s.frames_played, 2);
  EXPECT_EQ(StepFilmStream(s, &error), FilmStep::Frame);
  EXPECT_EQ(s.frame[6], 0x10FF);
  EXPECT_EQ(s.frame[7], 0x1009);
  // The header promised 3 frames, and the empty one was among them.
  EXPECT_EQ(StepFilmStream(s, &error), FilmStep::End);
  RewindFilmStream(s);
  EXPECT_EQ(StepFilmStream(s, &error), FilmStep::Frame);
}

TEST(FilmStream, BrokenStreamsStop) {
  const struct {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"chunk past the end", Cat({Header(2, 4, 2, 2), Bytes{1, 0, 200, 0, 0, 0, 0}})},
      {"chunk size 0", Cat({Header(2, 4, 2, 2), Bytes{1, 0, 0, 0, 0, 0}})},
      {"stream ends early", Cat({Header(5, 4, 2, 2), RawDeltaChunk(0, {0, 1, 1})})},
      {"delta that does not expand", Cat({Header(2, 4, 2, 2), MakeChunk(2, Record(0, {0xFF, 1}))})},
  };
  for (const auto& c : cases) {
    FilmStream s;
    std::string error;
    // Opening succeeds for all four streams; the damage shows only when stepping reaches it.
    ASSERT_TRUE(OpenFilmStream(s, c.bytes, "BAD", &error)) << c.name;
    FilmStep r;
    int steps = 0;
    // The stream that ends early plays one good frame first, hence the loop. The limit keeps a
    // stream that never breaks from hanging the test; it then fails with Frame as the last result.
    while ((r = StepFilmStream(s, &error)) == FilmStep::Frame && ++steps < 10) {
    }
    EXPECT_EQ(r, FilmStep::Broken) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
  }
  FilmStream s;
  std::string error;
  // One byte short of the 20-byte header, followed by a header with zero width.
  EXPECT_FALSE(OpenFilmStream(s, Bytes(19, 0), "SHORT", &error));
  EXPECT_FALSE(OpenFilmStream(s, Header(1, 0, 5, 2), "EMPTY", &error));
}

TEST(MenuAnimation, StepsFramesAndStartsOver) {
  const Bytes file = Cat({Header(2, 3, 1, 0), Palette(0x2000), RawDeltaChunk(0, {0, 3, 1, 2, 3}), PlacementChunk(0, 0, 0, 0),
                          MakeChunk(0, {}), RawDeltaChunk(0, {2, 1, 9})});
  std::string error;
  ASSERT_TRUE(LoadMenuAnimation(file, "D1.FLX", &error)) << error;
  // The palette takes no step of its own: it is read together with the first picture.
  EXPECT_EQ(StepMenuAnimation(), 1);
  EXPECT_EQ(MenuAnimation().picture, (std::vector<uint16_t>{0x2001, 0x2002, 0x2003}));
  // Types 3 and 0 draw nothing and do not count as frames.
  EXPECT_EQ(StepMenuAnimation(), 0);
  EXPECT_EQ(StepMenuAnimation(), 0);
  EXPECT_EQ(MenuAnimation().frame_counter, 1);
  EXPECT_EQ(StepMenuAnimation(), 1);
  // Skips two pixels and sets the third to index 9, thus 0x2000 + 9.
  EXPECT_EQ(MenuAnimation().picture[2], 0x2009);
  EXPECT_EQ(MenuAnimation().frame_counter, 2);
  // The counter reached the frame count: the next step is the first frame.
  EXPECT_EQ(StepMenuAnimation(), 1);
  EXPECT_EQ(MenuAnimation().frame_counter, 1);
  const gfx::Image16 pic = MenuAnimationPicture();
  EXPECT_EQ(pic.width, 3);
  // The returned image points into the animation's own picture instead of a copy, so it follows
  // later steps.
  EXPECT_EQ(pic.pixels, MenuAnimation().picture.data());
  ResetMenuAnimation();
  // After a reset there is nothing to step, which is reported as -1.
  EXPECT_EQ(StepMenuAnimation(), -1);
}

TEST(MenuAnimation, RefusesFilesTheMenuCannotHold) {
  std::string error;
  EXPECT_FALSE(LoadMenuAnimation(Bytes(830001, 0), "D1.FLX", &error));
  // 200 * 200 pixels at two bytes each need 80,000 bytes.
  EXPECT_FALSE(LoadMenuAnimation(Header(1, 200, 200, 0), "D1.FLX", &error));
  EXPECT_NE(error.find("66,000"), std::string::npos);
  // A broken chunk starts the animation over instead of running past it.
  ASSERT_TRUE(LoadMenuAnimation(Cat({Header(3, 2, 1, 0), RawDeltaChunk(0, {0, 1, 1}), Bytes{1, 0, 99, 0, 0, 0}}),
                                "D1.FLX", &error));
  EXPECT_EQ(StepMenuAnimation(), 1);
  // The same -1 as with nothing loaded, but here the animation stays loaded and its position
  // returns to just after the header.
  EXPECT_EQ(StepMenuAnimation(), -1);
  EXPECT_EQ(MenuAnimation().position, kFlxHeaderBytes);
  EXPECT_EQ(StepMenuAnimation(), 1);
  ResetMenuAnimation();
}

TEST(EncodeFlx, FilmStreamRoundTrip) {
  const int w = 20, h = 10;
  std::vector<FlxFrameInput> frames(4);
  for (int k = 0; k < 4; ++k) {
    frames[k].indexes.assign(w * h, 0);
    // Thirty pixels, five apart, moved by 17 for each frame. The highest position is 3 * 17 + 29 *
    // 5 = 196, so none wraps round or is set twice.
    for (int i = 0; i < 30; ++i) frames[k].indexes[(k * 17 + i * 5) % (w * h)] = uint8_t(1 + (k + i) % 200);
    frames[k].placed = k % 2 == 0;
    frames[k].placement = {int16_t(k), 1, 5, 6};
  }
  frames[3].indexes = frames[2].indexes;  // unchanged frame
  std::vector<uint16_t> pal(256);
  // Entry 0 maps to colour 0, so pixels that no delta ever touched still compare equal.
  for (int i = 0; i < 256; ++i) pal[i] = uint16_t(i * 3);
  Bytes file;
  std::string error;
  // The frame count is passed as 0; the encoder writes the number of pictures, checked as 4 below.
  ASSERT_TRUE(EncodeFlx(FlxHeader{0, uint16_t(w), uint16_t(h), 3}, pal, frames, &file, &error)) << error;
  FilmStream s;
  ASSERT_TRUE(OpenFilmStream(s, file, "RT", &error)) << error;
  EXPECT_EQ(s.header.frame_count, 4);
  for (int k = 0; k < 4; ++k) {
    // The unchanged last picture must still come out as a Frame, not as an EmptyFrame.
    ASSERT_EQ(StepFilmStream(s, &error), FilmStep::Frame) << k;
    EXPECT_EQ(s.placed, frames[k].placed);
    if (s.placed) {
      EXPECT_EQ(s.placement.x, k);
    }
    for (int i = 0; i < w * h; ++i) ASSERT_EQ(s.frame[i], pal[frames[k].indexes[i]]) << k << " " << i;
  }
  EXPECT_EQ(StepFilmStream(s, &error), FilmStep::End);
}

TEST(EncodeDelta, LongGapsAndRunsApplyBack) {
  std::vector<uint8_t> prev(2000, 1), cur = prev;
  cur[3] = 2;
  // Values wrap at 256, so pixels 769 and 1025 become 1 again and equal the old picture. The long
  // run therefore contains one-pixel gaps of its own.
  for (int i = 600; i < 1200; ++i) cur[i] = uint8_t(i);  // a run over 255
  cur[1999] = 7;                                          // after a gap over 255
  cur[1201] = 9;                                          // a one-pixel gap is carried
  const Bytes rec = BuildDeltaRecord(prev, cur);
  DeltaRecord r;
  ASSERT_TRUE(ViewDeltaRecord(rec, &r));
  std::vector<uint8_t> out = prev;
  ApplyDeltaToIndexFrame(r, out);
  EXPECT_EQ(out, cur);
  // The compressed form expands to the same record.
  const Bytes coded = EncodeEscapeRle(rec);
  Bytes back(rec.size());
  // The target is exactly as large as the record, so the returned size proves that it was filled
  // completely.
  ASSERT_EQ(ExpandEscapeRle(coded, back), rec.size());
  EXPECT_EQ(back, rec);
  // Without any difference only the record's header is left.
  EXPECT_EQ(BuildDeltaRecord(prev, prev).size(), kDeltaHeaderBytes);
}

TEST(Subtitles, RecordsAndTheirBounds) {
  Bytes file;
  const std::vector<uint16_t> px = {1, 2, 3, 4, 5, 6};
  AppendSubtitle(PictureSubtitle{10, 20, 30, 40, 3, 2, {}, 0}, px, &file);
  // A record without a picture: zero width and height and no pixel data.
  AppendSubtitle(PictureSubtitle{20, 25, 0, 0, 0, 0, {}, 0}, {}, &file);
  std::vector<PictureSubtitle> subs;
  std::string error;
  // Trailing zero bytes are accepted as padding; the last check shows that other leftover bytes
  // are not.
  const Bytes padded = Cat({file, Bytes(5, 0)});
  ASSERT_TRUE(ParseSubtitles(padded, "M.DLG", &subs, &error)) << error;
  ASSERT_EQ(subs.size(), 2u);
  EXPECT_EQ(subs[0].first_frame, 10);
  EXPECT_EQ(subs[0].end_frame, 20);
  EXPECT_EQ(subs[0].x, 30);
  EXPECT_EQ(subs[0].width, 3);
  // Byte 10 is where the sixth 16-bit pixel starts.
  EXPECT_EQ(ReadLe16(subs[0].pixels.data() + 10), 6);
  // The first record takes 14 bytes of fields and 3 * 2 pixels of two bytes, so the second starts
  // at 26.
  EXPECT_EQ(subs[1].offset, 14u + 12u);
  // Twenty bytes end inside the first record's pixels: 14 bytes of fields and 6 of the 12 pixel
  // bytes.
  Bytes cut(file.begin(), file.begin() + 20);
  EXPECT_FALSE(ParseSubtitles(cut, "M.DLG", &subs, &error));
  EXPECT_NE(error.find("M.DLG"), std::string::npos);
  EXPECT_FALSE(ParseSubtitles(Cat({file, Bytes{1, 2, 3}}), "M.DLG", &subs, &error));
}

}  // namespace
}  // namespace vv::movie
