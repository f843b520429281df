// Delta records, their escape-RLE expansion and the routines that apply
// them, including what they do with records that do not fit the picture.
#include <gtest/gtest.h>

#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "movie/chunk.h"
#include "movie/frame_coding.h"
#include "movie/test_bytes.h"

namespace vv::movie {
namespace {

using namespace test;

std::vector<uint16_t> Ramp() {
  std::vector<uint16_t> p(kPaletteEntries);
  std::iota(p.begin(), p.end(), uint16_t{0x100});
  return p;
}

TEST(ExpandEscapeRle, Expansions) {
  struct Case {
    const char* name;
    Bytes coded;
    size_t produced;  // L - 8
    Bytes expected;   // empty with ok == false: refused
    bool ok;
  };
  const Case cases[] = {
      {"run of three", {0xFF, 0x07, 0x03}, 3, {7, 7, 7}, true},
      {"literal 0xFF", {0xFF, 0xFF, 0x01}, 1, {0xFF}, true},
      {"count 0 gives nothing", {0xFF, 0x09, 0x00, 0x05}, 1, {5}, true},
      {"literals", {1, 2, 3}, 3, {1, 2, 3}, true},
      {"run cut at the length", {0xFF, 4, 200}, 5, {4, 4, 4, 4, 4}, true},
      {"coded bytes end early", {1, 2}, 3, {}, false},
      {"escape cut off", {1, 0xFF, 4}, 4, {}, false},
  };
  for (const auto& c : cases) {
    Bytes payload;
    Put32(payload, uint32_t(8 + c.produced));
    Put32(payload, 77);
    payload.insert(payload.end(), c.coded.begin(), c.coded.end());
    Bytes dest(64, 0xEE);
    const size_t len = ExpandEscapeRle(payload, dest);
    if (!c.ok) {
      EXPECT_EQ(len, 0u) << c.name;
      continue;
    }
    ASSERT_EQ(len, 8 + c.produced) << c.name;
    EXPECT_EQ(ReadLe32(dest.data() + 4), 77u) << c.name;
    EXPECT_EQ(Bytes(dest.begin() + 8, dest.begin() + 8 + c.produced), c.expected) << c.name;
    EXPECT_EQ(dest[8 + c.produced], 0xEE) << c.name << ": wrote past the record";
  }
}

// Long streams take word-at-a-time paths; they must give what the coding
// says byte by byte: literals, runs of every length, 0xFF as a literal, a
// last run cut at the length, nothing written past it.
TEST(ExpandEscapeRle, LongStreamsMatchTheCodingByteForByte) {
  std::mt19937 rng(11);
  for (int round = 0; round < 200; ++round) {
    Bytes coded, want;
    const size_t target = 1 + rng() % 3000;
    while (want.size() < target + (round % 2 ? 40 : 0)) {
      if (rng() % 3 == 0) {
        const uint8_t v = uint8_t(rng()), n = uint8_t(rng() % (rng() % 4 ? 20 : 256));
        coded.insert(coded.end(), {0xFF, v, n});
        want.insert(want.end(), n, v);
      } else {
        uint8_t b = uint8_t(rng() % 250);
        if (rng() % 40 == 0) {
          coded.insert(coded.end(), {0xFF, 0xFF, 1});
          b = 0xFF;
        } else {
          coded.push_back(b);
        }
        want.push_back(b);
      }
    }
    want.resize(std::min(want.size(), target));  // odd rounds: the last run is cut
    Bytes payload;
    Put32(payload, uint32_t(8 + target));
    Put32(payload, 0);
    payload.insert(payload.end(), coded.begin(), coded.end());
    Bytes dest(8 + target + 100, 0xEE);
    ASSERT_EQ(ExpandEscapeRle(payload, std::span<uint8_t>(dest).first(8 + target)), 8 + target) << round;
    ASSERT_EQ(want.size(), target);
    EXPECT_TRUE(std::equal(want.begin(), want.end(), dest.begin() + 8)) << round;
    EXPECT_EQ(dest[8 + target], 0xEE) << round;
  }
}

TEST(ExpandEscapeRle, RefusesLengthsTheBufferCannotHold) {
  Bytes payload;
  Put32(payload, 100);
  Put32(payload, 0);
  payload.push_back(0xFF), payload.push_back(1), payload.push_back(92);
  Bytes small(99);
  EXPECT_EQ(ExpandEscapeRle(payload, small), 0u);
  Bytes big(100);
  EXPECT_EQ(ExpandEscapeRle(payload, big), 100u);
  Bytes bad;
  Put32(bad, 7);
  Put32(bad, 0);
  EXPECT_EQ(ExpandEscapeRle(bad, big), 0u);
}

TEST(DrawDelta, PixelIndexIsColumnAndRowOfTheFrameWidth) {
  // W 640: index 1,000 is row 1, column 360; drawn at (x, y) = (3, 2).
  std::vector<uint16_t> px(700 * 6, 0);
  const auto pal = Ramp();
  const Bytes rec = Record(1000, {0, 1, 5});
  DeltaRecord r;
  ASSERT_TRUE(ViewDeltaRecord(rec, &r));
  DrawDelta(640, r, 3, 2, PixelTarget{px.data(), 700, 6}, pal.data());
  EXPECT_EQ(px[(2 + 1) * 700 + 3 + 360], pal[5]);
  EXPECT_EQ(std::count(px.begin(), px.end(), 0), static_cast<long>(px.size()) - 1);

  std::vector<uint8_t> frame(2000, 0);
  ApplyDeltaToIndexFrame(r, frame);
  EXPECT_EQ(frame[1000], 5);
}

TEST(DrawDelta, SkipsCountsAndRowWrap) {
  // W 4 in a pitch of 6: pairs (1,2,[1,2]) (0,0) (3,3,[3,4,5]).
  std::vector<uint16_t> px(6 * 4, 0);
  std::vector<uint16_t> pal(256);
  std::iota(pal.begin(), pal.end(), uint16_t{0});
  const Bytes rec = Record(0, {1, 2, 1, 2, 0, 0, 3, 3, 3, 4, 5});
  DeltaRecord r;
  ASSERT_TRUE(ViewDeltaRecord(rec, &r));
  DrawDelta(4, r, 0, 0, PixelTarget{px.data(), 6, 4}, pal.data());
  // p: 1,2 <- 1,2; p=3 +3 = 6 -> 6,7,8 <- 3,4,5 (row 1 col 2, col 3, row 2 col 0)
  const std::vector<uint16_t> expected = {0, 1, 2, 0, 0, 0,  //
                                          0, 0, 3, 4, 0, 0,  //
                                          5, 0, 0, 0, 0, 0,  //
                                          0, 0, 0, 0, 0, 0};
  EXPECT_EQ(px, expected);
  std::vector<uint16_t> linear(10, 0);
  DrawDeltaLinear(r, linear, pal.data());
  EXPECT_EQ(linear, (std::vector<uint16_t>{0, 1, 2, 0, 0, 0, 3, 4, 5, 0}));
}

TEST(DrawDelta, DrawsNothingWithoutAFittingPitch) {
  const auto pal = Ramp();
  const Bytes rec = Record(0, {0, 3, 1, 2, 3});
  DeltaRecord r;
  ASSERT_TRUE(ViewDeltaRecord(rec, &r));
  std::vector<uint16_t> px(64, 0);
  const struct {
    int width, pitch;
  } cases[] = {{8, 0}, {8, 7}, {0, 8}};
  for (const auto& c : cases) {
    DrawDelta(c.width, r, 0, 0, PixelTarget{px.data(), c.pitch, 8}, pal.data());
    EXPECT_EQ(std::count(px.begin(), px.end(), 0), 64) << c.width << " " << c.pitch;
  }
}

TEST(DrawDelta, RecordsBeyondThePictureAreCut) {
  const auto pal = Ramp();
  // Start far past the picture, a long run crossing its last row, and a
  // destination offset that pushes columns off the right edge.
  const Bytes far = Record(0xFFFFFF00u, {0, 2, 1, 1});
  const Bytes tail = Record(8 * 3 - 2, {0, 200, 9, 9});
  const Bytes rec_bytes[] = {far, tail};
  for (const auto& bytes : rec_bytes) {
    DeltaRecord r;
    ASSERT_TRUE(ViewDeltaRecord(bytes, &r));
    std::vector<uint16_t> px(8 * 6, 0xBEEF);
    // The target is rows 1..3 of this buffer; rows 0, 4, 5 must stay.
    DrawDelta(8, r, 2, 0, PixelTarget{px.data() + 8, 8, 3}, pal.data());
    for (int i = 0; i < 8; ++i) EXPECT_EQ(px[i], 0xBEEF);
    for (int i = 32; i < 48; ++i) EXPECT_EQ(px[i], 0xBEEF);
    std::vector<uint8_t> frame(24, 0);
    ApplyDeltaToIndexFrame(r, frame);
    std::vector<uint16_t> lin(24, 0);
    DrawDeltaLinear(r, lin, pal.data());
  }
}

TEST(DrawDeltaOverBackground, IndexZeroShowsTheBackground) {
  const auto pal = Ramp();
  const Bytes rec = Record(0, {0, 3, 0, 7, 0});
  DeltaRecord r;
  ASSERT_TRUE(ViewDeltaRecord(rec, &r));
  std::vector<uint16_t> bg = {11, 12, 13, 14}, px(4, 0);
  DrawDeltaOverBackground(255, r, 0, 0, PixelTarget{px.data(), 256, 1}, pal.data(), bg.data());
  EXPECT_EQ(px, (std::vector<uint16_t>{11, pal[7], 13, 0}));
}

TEST(DeltaRecord, PairsStopAtTheRecordEnd) {
  std::vector<uint8_t> frame(16, 0);
  // The length says 8 + 5: the second pair's index byte lies past it.
  Bytes rec = Record(0, {0, 1, 4, 2, 2});
  rec.push_back(9);
  rec.push_back(9);
  DeltaRecord r;
  ASSERT_TRUE(ViewDeltaRecord(rec, &r));
  ApplyDeltaToIndexFrame(r, frame);
  EXPECT_EQ(frame, (std::vector<uint8_t>{4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_FALSE(ViewDeltaRecord(Bytes{1, 2, 3}, &r));
}

TEST(PictureChunk, RawDeltaPairsEndWithTheChunk) {
  // The raw record's length field is the chunk size, 2 more than the record
  // holds: the 2 bytes behind the chunk must not be read as a pair.
  const Bytes chunk = RawDeltaChunk(0, {0, 1, 3});
  const Bytes file = Cat({chunk, {0, 1}, {7}});
  Chunk c;
  ASSERT_TRUE(ReadChunk(file, &c));
  EXPECT_EQ(c.size, chunk.size());
  Bytes work(64);
  DeltaRecord r;
  ASSERT_TRUE(PictureRecord(c, work, &r));
  std::vector<uint8_t> frame(4, 0);
  ApplyDeltaToIndexFrame(r, frame);
  EXPECT_EQ(frame, (std::vector<uint8_t>{3, 0, 0, 0}));
}

TEST(ReadChunk, RefusesSizesOutsideTheBytes) {
  Chunk c;
  EXPECT_FALSE(ReadChunk(Bytes{2, 0, 6, 0}, &c));
  EXPECT_FALSE(ReadChunk(Bytes{2, 0, 5, 0, 0, 0}, &c));
  EXPECT_FALSE(ReadChunk(Bytes{2, 0, 7, 0, 0, 0}, &c));
  EXPECT_TRUE(ReadChunk(Bytes{2, 0, 6, 0, 0, 0}, &c));
}

TEST(ConvertRgbPalette, TriplesInBothScreenForms) {
  const struct {
    uint8_t rgb[3];
    uint16_t c565, c555;
  } cases[] = {{{255, 255, 255}, 0xFFFF, 0x7FFF}, {{8, 8, 8}, 0x0841, 0x0421}, {{8, 4, 8}, 0x0821, 0x0401}};
  for (const auto& c : cases) {
    uint16_t out;
    ConvertRgbPalette(c.rgb, &out, 1, false);
    EXPECT_EQ(out, c.c565);
    ConvertRgbPalette(c.rgb, &out, 1, true);
    EXPECT_EQ(out, c.c555);
  }
  const uint8_t idx[3] = {2, 0, 255};
  uint16_t row[3];
  const auto pal = Ramp();
  MapIndexRow(idx, row, pal.data(), 3);
  EXPECT_EQ(row[0], pal[2]);
  EXPECT_EQ(row[2], pal[255]);
}

}  // namespace
}  // namespace vv::movie
