// Walking ".AVX" files: what is accepted, what is refused and where, the
// sound record sizes, and encode-then-decode giving the same pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "audio/adpcm.h"
#include "audio/sound_format.h"
#include "movie/avx.h"
#include "movie/encode.h"
#include "movie/movie_decode.h"
#include "movie/test_bytes.h"

namespace vv::movie {
namespace {

using namespace test;

// Builds small movies byte by byte, or through EncodeAvx, and feeds them to ParseAvx and the frame
// decoder. The hand-made movie is a four-byte header, this sound prologue and one sized block of
// frames; the refusal tests spoil single bytes of it. The round trips encode pictures or sound and
// decode them again, comparing pictures exactly and sound within a tolerance, since the sound
// coding loses detail.
Bytes Prologue() {
  Bytes b(kSoundPrologueBytes, 0);
  b[0] = 51;
  return b;
}

// One sequence of `frames` frames of width 256, each a raw one-pixel delta.
Bytes OneSequenceMovie(int frames, size_t audio = 8) {
  Bytes block;
  for (int i = 0; i < frames; ++i) {
    // Only the first frame opens with the sequence header and the palette; later frames go
    // straight to their picture chunk.
    const Bytes head = i == 0 ? Cat({SequenceHeaderBytes(uint16_t(frames), 256, 25, 0), MakeChunk(4, Bytes(768, 0x80))}) : Bytes{};
    // Frame i sets pixel i to i + 1: the delta starts at pixel i, skips 0, then copies 1 value.
    block = Cat({block, Frame(Cat({head, RawDeltaChunk(uint32_t(i), {0, 1, uint8_t(i + 1)}), AudioRecord(audio)}))});
  }
  // Byte 0 is the number of sequences and byte 3 has to be 16; the refusal cases below change
  // both.
  Bytes file{1, 0, 0, 16};
  file = Cat({file, Prologue()});
  // The block size counts its own four bytes, hence the 4 added to the frames.
  Put32(file, uint32_t(4 + block.size()));
  return Cat({file, block});
}

TEST(ParseAvx, WalksSequencesFramesAndSound) {
  const Bytes file = OneSequenceMovie(3, 16);
  AvxMovie m;
  std::string error;
  ASSERT_TRUE(ParseAvx(file, "T.AVX", &m, &error)) << error;
  ASSERT_EQ(m.sequences.size(), 1u);
  EXPECT_EQ(m.sequences[0].header.frame_count, 3);
  EXPECT_EQ(m.sequences[0].header.width, 256);
  EXPECT_EQ(m.sequences[0].header.fps, 25);
  ASSERT_EQ(m.frames.size(), 3u);
  EXPECT_TRUE(m.frames[0].frame.has_extra);
  EXPECT_EQ(m.frames[0].frame.extra.type, kChunkPalette);
  // Frame numbers start at 1, so index 2 holds number 3.
  EXPECT_EQ(m.frames[2].number, 3);
  // A sound record of 4 + 8k bytes carries 8k ADPCM bytes, 32k decoded.
  EXPECT_EQ(m.frames[1].frame.audio.size(), 16u);
  EXPECT_EQ(DecodedAudioBytes(m.frames[1].frame.audio.size()), 64u);
  // Three frames of 16 coded bytes each; this counts the bytes as stored, not the 64 each frame
  // decodes to.
  EXPECT_EQ(m.sequences[0].audio_bytes, 48u);
  EXPECT_EQ(m.played_end, file.size());
}

TEST(ParseAvx, RefusesWhatDoesNotHoldTogether) {
  const Bytes good = OneSequenceMovie(2);
  const size_t block = kAvxHeaderBytes + kSoundPrologueBytes;  // block size field
  // The first frame follows directly after the block's four-byte size.
  const size_t frame0 = block + 4;
  struct Case {
    const char* name;
    // Each function damages a copy of the good movie, given the offsets of the block size and of
    // the first frame.
    void (*spoil)(Bytes&, size_t block, size_t frame0);
    const char* says;
  };
  // Frame offsets start with the frame's own 4-byte size, so f + 4 is the sequence header: its
  // frame count is at 4 and its rate at 10. The palette chunk follows at f + 24. Sizes are
  // little-endian, so 0x40 in a size's second byte makes it at least 16384, more than this small
  // movie's frames hold.
  const Case cases[] = {
      {"byte 3 is 15", [](Bytes& b, size_t, size_t) { b[3] = 15; }, "not a movie"},
      {"byte 3 is 17", [](Bytes& b, size_t, size_t) { b[3] = 17; }, "not a movie"},
      {"no sequences", [](Bytes& b, size_t, size_t) { b[0] = 0; }, "no sequences"},
      {"prologue cut", [](Bytes& b, size_t, size_t) { b.resize(1000); }, "prologue"},
      {"block past the file", [](Bytes& b, size_t at, size_t) { b[at + 1] = 0x40; }, "block"},
      {"frame past its block", [](Bytes& b, size_t, size_t f) { b[f + 1] = 0x40; }, "block"},
      {"frame rate 0", [](Bytes& b, size_t, size_t f) { b[f + 4 + 10] = 0; }, "frame rate"},
      {"frame rate 201", [](Bytes& b, size_t, size_t f) { b[f + 4 + 10] = 201; }, "frame rate"},
      {"sequence of no frames", [](Bytes& b, size_t, size_t f) { b[f + 4 + 4] = 0; }, "0 frames"},
      {"palette chunk past the frame", [](Bytes& b, size_t, size_t f) { b[f + 24 + 3] = 0x40; }, "chunk"},
      {"file ends after a sequence too few", [](Bytes& b, size_t, size_t) { b[0] = 2; }, "ends after 1 of 2"},
      {"sound record size below 4", [](Bytes& b, size_t, size_t f) {
         // The frame size includes its own four bytes, so f + fs is the frame's end and the
         // 12-byte sound record starts 12 before it.
         const uint32_t fs = ReadLe32(b.data() + f);
         b[f + fs - 12] = 2;  // the first frame's record: 4 + 8 bytes at its end
       }, "sound record"},
  };
  for (const auto& c : cases) {
    Bytes b = good;
    c.spoil(b, block, frame0);
    AvxMovie m;
    std::string error;
    EXPECT_FALSE(ParseAvx(b, "BAD.AVX", &m, &error)) << c.name;
    // The message has to name the file as well as the reason, so both are searched for.
    EXPECT_NE(error.find("BAD.AVX"), std::string::npos) << c.name << ": " << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
  }
}

TEST(ParseAvx, MovieEndsAfterItsLastSequenceEvenWithBlocksLeft) {
  Bytes file = OneSequenceMovie(1);
  // A well-formed extra block: the size 8 covers itself and the four bytes after it. Byte 0 of the
  // file still says one sequence, so parsing stops before it.
  Put32(file, 8);
  Put32(file, 0xDEADBEEF);  // a block nobody plays
  AvxMovie m;
  std::string error;
  ASSERT_TRUE(ParseAvx(file, "T.AVX", &m, &error)) << error;
  EXPECT_EQ(m.frames.size(), 1u);
}

TEST(SubtitlePath, ReplacesTheExtension) { EXPECT_EQ(SubtitlePathFor("MOVIES\\INTRO16.AVX"), "MOVIES\\INTRO16.DLG"); }

// Index pictures with moving blocks: some frames unchanged, some mostly.
std::vector<std::vector<uint8_t>> Pictures(int w, int h, int n, unsigned seed) {
  // The generator is seeded by the caller, so a failing picture comes back the same on the next
  // run.
  std::mt19937 rng(seed);
  std::vector<std::vector<uint8_t>> out;
  std::vector<uint8_t> pic(size_t(w) * h);
  for (auto& v : pic) v = uint8_t(rng() % 4);
  for (int k = 0; k < n; ++k) {
    // Every third picture repeats the one before it, which gives the encoder a frame without
    // changes.
    if (k % 3 != 2) {
      // Keeps the 40 by 20 block inside the picture. The width must exceed 40 and the height 20,
      // or the remainder is taken by zero or a negative number.
      const int x0 = int(rng() % (w - 40)), y0 = int(rng() % (h - 20));
      for (int y = y0; y < y0 + 20; ++y)
        for (int x = x0; x < x0 + 40; ++x) pic[size_t(y) * w + x] = uint8_t(rng());
      for (int i = 0; i < 300; ++i) pic[rng() % pic.size()] = uint8_t(rng() % 256);
    }
    out.push_back(pic);
  }
  return out;
}

TEST(EncodeAvx, DecodesToTheSameIndexPictures) {
  std::vector<MovieSequenceInput> seqs(2);
  seqs[0] = {300, 40, 15, {}, Pictures(300, 40, 7, 1)};
  seqs[1] = {256, 30, 25, {}, Pictures(256, 30, 4, 2)};
  for (auto& s : seqs)
    for (int i = 0; i < 256; ++i) s.palette.push_back({uint8_t(i), uint8_t(255 - i), uint8_t(i * 7)});
  // Four seconds of stereo, far longer than the pictures, which last 7/15 + 4/25, about 0.63
  // seconds. The encoder therefore has sound left over at the end.
  std::vector<int16_t> sound(44100 * 2 * 4);
  for (size_t i = 0; i < sound.size(); ++i) sound[i] = int16_t(8000 * std::sin(i * 0.01));
  Bytes file;
  std::string error;
  ASSERT_TRUE(EncodeAvx(seqs, sound, &file, &error)) << error;

  AvxMovie m;
  ASSERT_TRUE(ParseAvx(file, "RT.AVX", &m, &error)) << error;
  ASSERT_EQ(m.sequences.size(), 2u);
  ASSERT_EQ(m.frames.size(), 11u);
  // One decoder state runs through both sequences, as each delta builds on the picture before it.
  auto decode = std::make_unique<OwnedMovieDecode>();
  MovieDecodeState* state = &decode->state;
  size_t k = 0;
  double sound_bytes = 0;
  for (const auto& seq : seqs) {
    for (size_t f = 0; f < seq.frames.size(); ++f, ++k) {
      ASSERT_TRUE(ApplyMovieFrame(*state, m.frames[k].frame, false, nullptr, &error)) << error;
      const auto& want = seq.frames[f];
      ASSERT_TRUE(std::equal(want.begin(), want.end(), state->index_frame.begin())) << "frame " << k;
      // Palette entry 5 was filled above as 5, 255 - 5 = 250 and 5 * 7 = 35.
      EXPECT_EQ(state->palette[5], RgbToScreen(5, 250, 35, false));
      // Sound due by the frame's time, in whole 8-byte units.
      EXPECT_EQ(m.frames[k].frame.audio.size() % kAudioUnitBytes, 0u);
      // Stereo at 4 bits a sample takes one byte per sample pair, so a second is 44100 bytes and a
      // frame at 15 per second 2940.
      sound_bytes += 44100.0 / seq.fps;
    }
  }
  size_t total = 0;
  for (const auto& f : m.frames) total += f.frame.audio.size();
  // Whole units cannot match each frame's share exactly, but the rounding must not add up: the
  // total may be off by one unit at most.
  EXPECT_NEAR(double(total), sound_bytes, 8.0);
  // Picture 2 is the first one that Pictures left unchanged.
  EXPECT_EQ(m.frames[2].frame.picture.type, kChunkNoChange);
}

TEST(EncodeAvx, RefusesWhatThePlayerCannotShow) {
  // Each input breaks one rule. This one has the right pixel count for its size, 254 * 10 = 2540,
  // so only the width can be the reason.
  MovieSequenceInput narrow{254, 10, 15, {}, {std::vector<uint8_t>(2540)}};
  MovieSequenceInput fast{256, 10, 201, {}, {std::vector<uint8_t>(2560)}};
  // The second picture has 10 pixels where 2560 are needed.
  MovieSequenceInput ragged{256, 10, 15, {}, {std::vector<uint8_t>(2560), std::vector<uint8_t>(10)}};
  for (const auto& s : {narrow, fast, ragged}) {
    Bytes file;
    std::string error;
    EXPECT_FALSE(EncodeAvx(std::span<const MovieSequenceInput>(&s, 1), {}, &file, &error));
    EXPECT_FALSE(error.empty());
  }
}

TEST(AdpcmEncoder, TheGameDecoderHearsTheSameSound) {
  std::vector<int16_t> pcm(2 * 4096);
  for (size_t i = 0; i < pcm.size() / 2; ++i) {
    // The two channels differ in pitch, loudness and sign, so swapped or mixed channels would fail
    // the comparison.
    pcm[2 * i] = int16_t(12000 * std::sin(i * 0.05));
    pcm[2 * i + 1] = int16_t(-9000 * std::sin(i * 0.013));
  }
  AdpcmEncoder enc;
  Bytes coded;
  enc.EncodeStereo(pcm.data(), pcm.size() / 2, &coded);
  // Two 4-bit samples share a byte: 8192 samples become 4096 bytes.
  ASSERT_EQ(coded.size(), pcm.size() / 2);
  audio::SndHeader h;
  h.type = 51;
  h.size_or_loop_end = 0;
  audio::AdpcmDecoder dec;
  audio::InitAdpcm(dec, h, coded, 2);
  std::vector<int16_t> out(pcm.size());
  ASSERT_EQ(audio::DecodeAdpcmStereo(dec, false, out.data(), out.size()), out.size());
  double err = 0, sig = 0;
  for (size_t i = 0; i < pcm.size(); ++i) {
    err += std::pow(double(out[i]) - pcm[i], 2);
    sig += std::pow(double(pcm[i]), 2);
  }
  // 20 dB means the signal has more than 100 times the power of the error.
  EXPECT_GT(10 * std::log10(sig / err), 20.0);  // dB
}

}  // namespace
}  // namespace vv::movie
