// Movies that do not hold together end the movie (-1, one line naming the
// file) instead of reading past a buffer or looping for ever; a file cut
// short ends where its data ends; subtitle files that do not fit mean no
// subtitles; a frame's sound larger than the scratch buffer goes through it
// in pieces.
#include <gtest/gtest.h>

#include <functional>

#include "player_fixture.h"

namespace vv::movie::test {
namespace {

// A valid two-sequence movie and where its parts are.
struct Layout {
  std::vector<uint8_t> bytes;
  // The audio and picture views in here point into the heap storage of `bytes`. Moving a Layout
  // keeps them valid, but a copy's views would still point into the source's bytes, so damage goes
  // to a separate copy of the bytes and uses plain offsets.
  AvxMovie parsed;
  size_t Frame(size_t i) const { return parsed.frames[i].offset; }
  // The view starts at the sound data; the record's 32-bit size field is the 4 bytes before it.
  size_t Audio(size_t i) const { return size_t(parsed.frames[i].frame.audio.data() - bytes.data()) - 4; }
  size_t Picture(size_t i) const { return size_t(parsed.frames[i].frame.picture.bytes.data() - bytes.data()); }
};

// Frames 0-29 belong to the first sequence and 30-59 to the second, so Frame(30) carries the
// second sequence header. EXPECT is used because a gtest ASSERT cannot return from a function that
// yields a value.
Layout TwoSequences() {
  Layout l;
  l.bytes = EncodeMovie({MovingBar(30, 25), MovingBar(30, 25)});
  std::string error;
  EXPECT_TRUE(ParseAvx(l.bytes, "m", &l.parsed, &error)) << error;
  return l;
}

// Overwrites four bytes in place, lowest first: 500000 (0x0007A120) becomes 20 A1 07 00. The
// vector does not grow, so at + 3 must lie inside it.
void Set32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

TEST_F(PlayerTest, BrokenFilesEndTheMovie) {
  const Layout good = TwoSequences();
  const size_t first_block = good.parsed.blocks[0].offset, second_block = good.parsed.blocks[1].offset;
  const struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
    int result;
  } cases[] = {
      {"a block size below 4", [&](auto& b) { Set32(b, second_block, 3); }, -1},
      {"a block larger than the stream buffer", [&](auto& b) { Set32(b, first_block, uint32_t(kStreamBufferBytes + 5)); }, -1},
      {"a frame past its block", [&](auto& b) { Set32(b, good.Frame(24), 1000000); }, -1},
      {"a frame size below its own field", [&](auto& b) { Set32(b, good.Frame(3), 2); }, -1},
      {"a sound record past its frame", [&](auto& b) { Set32(b, good.Audio(5), 900000); }, -1},
      {"a sequence at 0 frames per second", [&](auto& b) { b[good.Frame(30) + 4 + 10] = 0, b[good.Frame(30) + 4 + 11] = 0; }, -1},
      {"a sequence of 0 frames", [&](auto& b) { b[good.Frame(0) + 4 + 4] = 0, b[good.Frame(0) + 4 + 5] = 0; }, -1},
      {"a compressed delta that does not expand",
       [&](auto& b) {
         b[good.Picture(40)] = kChunkRleDelta;
         // The chunk header takes 6 bytes, 2 of type and 4 of size, so this lands on the expanded
         // length that ExpandEscapeRle reads first.
         Set32(b, good.Picture(40) + 6, 500000);
       },
       -1},
      {"a file cut inside its second block", [&](auto& b) { b.resize(second_block + 700); }, 0},
      {"a file cut inside a frame size field", [&](auto& b) { b.resize(good.Frame(40) + 2); }, 0},
      {"more sequences counted than there are", [&](auto& b) { b[0] = 9; }, 0},
      {"stray bytes behind the last block",
       [&](auto& b) {
         // With the true count of 2 the movie would end before reaching the stray bytes. Three of
         // them are also too few for a 4-byte block size.
         b[0] = 9;
         b.insert(b.end(), {7, 7, 7});
       },
       0},
      {"nothing behind the sound prologue", [&](auto& b) { b.resize(kAvxHeaderBytes + kSoundPrologueBytes); }, 0},
      {"a file cut inside the sound prologue", [&](auto& b) { b.resize(5000); }, -1},
      {"an empty file", [&](auto& b) { b.clear(); }, -1},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = good.bytes;
    c.damage(bytes);
    Write("MOVIES/M16.AVX", bytes);
    // Opening succeeds even for the empty file; the damage only shows once steps are taken.
    // PlayToEnd returns 1 when its step limit runs out, which matches neither expected result, so
    // an endless loop fails the case.
    ASSERT_EQ(Open("M"), 1) << c.name;
    ::testing::internal::CaptureStderr();
    // Bounded by the file: a few steps per byte at most.
    EXPECT_EQ(PlayToEnd(int(bytes.size()) + 20000), c.result) << c.name;
    const std::string err = ::testing::internal::GetCapturedStderr();
    // The message has the backslash path given to OpenMovie, not the slash path the fixture wrote
    // to.
    if (c.result < 0) { EXPECT_NE(err.find("MOVIES\\M16.AVX"), std::string::npos) << c.name << ": " << err; }
    EXPECT_EQ(err.find("I/O Error"), std::string::npos) << c.name << ": " << err;
    EXPECT_EQ(CloseMovie(), 1);
  }
}

TEST_F(PlayerTest, SubtitleFilesThatDoNotFitMeanNoSubtitles) {
  Write("MOVIES/M16.AVX", EncodeMovie({MovingBar(4, 25)}));
  const struct {
    const char* name;
    std::vector<uint8_t> dlg;
  } cases[] = {
      {"larger than its buffer", std::vector<uint8_t>(kSubtitleFileBytes + 1, 1)},
      {"a record cut off", [] {
         std::vector<uint8_t> b = Subtitle(1, 3, 0, 0, 20, 20, 0xFFFF);
         b.resize(b.size() - 7);
         return b;
       }()},
  };
  for (const auto& c : cases) {
    Write("MOVIES/M16.DLG", c.dlg);
    ::testing::internal::CaptureStderr();
    // Opening happens inside the capture, and the output is collected before any step, so the
    // complaint must come from OpenMovie itself.
    ASSERT_EQ(Open("M"), 1) << c.name;
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("no subtitles"), std::string::npos) << c.name << ": " << err;
    EXPECT_FALSE(Player().subtitles_left) << c.name;
    EXPECT_EQ(PlayToEnd(), 0) << c.name;
    CloseMovie();
  }
}

TEST_F(PlayerTest, SoundRecordsLargerThanTheScratchBufferDecodeInPieces) {
  WithSound();
  // Two frames: the first carries 30,000 ADPCM bytes, 120,000 decoded bytes.
  const Bytes head = Cat({SequenceHeaderBytes(2, 256, 25, 0), MakeChunk(kChunkPalette, Bytes(768, 0x40))});
  const Bytes block = Cat({::vv::movie::test::Frame(Cat({head, RawDeltaChunk(0, {0, 1, 7}), AudioRecord(30000)})),
                           ::vv::movie::test::Frame(Cat({RawDeltaChunk(1, {0, 1, 7}), AudioRecord(8)}))});
  Bytes file{1, 0, 0, kAvxMark};
  Bytes prologue(kSoundPrologueBytes, 0);
  prologue[0] = 51;
  file = Cat({file, prologue});
  // A block's size field counts its own 4 bytes, which is why a size of 3 is broken in the cases
  // above.
  Put32(file, uint32_t(4 + block.size()));
  file = Cat({file, block});
  Write("MOVIES/M16.AVX", file);
  ASSERT_EQ(Open("M"), 1);
  while (Player().decode.number < 1) ASSERT_EQ(Step(), 1);
  // Each ADPCM byte holds two 4-bit samples that decode to 16 bits each, so 30,000 bytes become
  // 120,000. The sum ignores wrap-around and holds only while the write position stays inside the
  // ring.
  EXPECT_EQ(Player().ring_write, kRingWriteStart + 120000);
  EXPECT_EQ(PlayToEnd(), 0);
  // The second record adds 8 x 4 = 32 bytes, so a piece lost or decoded twice would show up here.
  EXPECT_EQ(Player().ring_write, kRingWriteStart + 120000 + 32);
}

}  // namespace
}  // namespace vv::movie::test
