// IMA ADPCM: our decoders against a plain reference of the published
// algorithm written here nibble by nibble, chunked decoding, loops, and
// files that lie about their size.
#include <gtest/gtest.h>

#include "audio/adpcm.h"
#include "audio/decode_sound.h"
#include "sound_fixtures.h"

namespace vv::audio {
namespace {

using testing::MakeSnd;
using testing::RandomBytes;

// The reference side carries a channel's predicted sample and step index through RefStep one code
// at a time, and RefMono and RefStereo lay the results out in the order the tested decoder should
// produce. The decoder tests set up an AdpcmDecoder from a header with InitAdpcm and pull samples
// until the output is full or the data runs out; the decoder moves on with every call, so a new
// run needs a new InitAdpcm. The file tests go one level up and check status, sizes and header
// words of whole sounds built by MakeSnd.
struct RefChannel {
  int sample, index;
};

// The step is read with the old index, the sample moves and is clipped, and only then does the
// index change for the next code. From sample 0 and index 0, code 7 gives 0 + 7 + 3 + 1 = 11 and
// index 8; code 15 gives -11 and the same index.
int16_t RefStep(RefChannel& c, int n) {
  static const int kSteps[89] = {
      7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
      31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
      130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
      544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
      2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
      9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
  static const int kIndex[8] = {-1, -1, -1, -1, 2, 4, 6, 8};
  const int s = kSteps[c.index];
  // The shifts are added one by one because each truncates by itself: for step 7 and code 7 the
  // sum is 11, while 15 * 7 / 8 in one go would give 13.
  int diff = s >> 3;
  if (n & 4) diff += s;
  if (n & 2) diff += s >> 1;
  if (n & 1) diff += s >> 2;
  if (n & 8) diff = -diff;
  c.sample += diff;
  if (c.sample > 32767) c.sample = 32767;
  if (c.sample < -32768) c.sample = -32768;
  c.index += kIndex[n & 7];
  if (c.index < 0) c.index = 0;
  if (c.index > 88) c.index = 88;
  return int16_t(c.sample);
}

// Code k of a byte stream: low nibble of byte k/2 first.
int Code(const std::vector<uint8_t>& d, size_t k) { return k % 2 ? d[k / 2] >> 4 : d[k / 2] & 15; }

std::vector<int16_t> RefMono(const std::vector<uint8_t>& d, RefChannel c) {
  std::vector<int16_t> out;
  for (size_t k = 0; k < d.size() * 2; ++k) out.push_back(RefStep(c, Code(d, k)));
  return out;
}

// An 8-byte unit holds four bytes of left codes, then four of right, so eight samples of each side
// are decoded before they can be interleaved. A tail shorter than 8 bytes gives no output.
std::vector<int16_t> RefStereo(const std::vector<uint8_t>& d, RefChannel l, RefChannel r) {
  std::vector<int16_t> out;
  for (size_t w = 0; w + 8 <= d.size(); w += 8) {
    int16_t left[8], right[8];
    for (int k = 0; k < 8; ++k) left[k] = RefStep(l, Code(d, w * 2 + k));
    for (int k = 0; k < 8; ++k) right[k] = RefStep(r, Code(d, w * 2 + 8 + k));
    for (int k = 0; k < 8; ++k) {
      out.push_back(left[k]);
      out.push_back(right[k]);
    }
  }
  return out;
}

// Data that drives the step index to both ends and the sample into clipping.
std::vector<uint8_t> Exercising(size_t n, uint32_t seed) {
  auto d = RandomBytes(n, seed);
  // Each 0x77 byte is two codes of 7, and each code raises the index by 8, so 11 of them take it
  // from 0 to 88.
  for (size_t i = n / 4; i < n / 4 + 64 && i < n; ++i) d[i] = 0x77;  // climb and clip high
  for (size_t i = n / 2; i < n / 2 + 64 && i < n; ++i) d[i] = 0xFF;  // clip low
  // In mono these are 128 zero codes, each lowering the index by 1, which is more than the 88
  // needed from the top.
  for (size_t i = 3 * n / 4; i < 3 * n / 4 + 64 && i < n; ++i) d[i] = 0x00;  // index to 0
  return d;
}

TEST(Adpcm, MatchesReference) {
  const auto data = Exercising(4000, 7);
  struct Case {
    const char* name;
    int channels;
    int16_t sample0, index0, sample1;
  };
  const Case cases[] = {
      {"mono from rest", 1, 0, 0, 0},
      {"mono from a mid state", 1, -1234, 40, 0},
      {"mono with an out-of-range start index", 1, 500, 200, 0},
      {"stereo from rest", 2, 0, 0, 0},
      {"stereo, second channel offset", 2, 1000, 20, -3000},
  };
  for (const auto& c : cases) {
    SndHeader h;
    h.sample0 = c.sample0;
    h.index0 = c.index0;
    h.sample1 = c.sample1;
    AdpcmDecoder d;
    InitAdpcm(d, h, data, c.channels);
    // Ten spare samples let a decoder that runs past its data show up as a length mismatch.
    std::vector<int16_t> ours(data.size() * 2 + 10);
    // RefStep looks up its table before it clamps, so a start index of 200 has to become 88 here;
    // the case passes only if InitAdpcm arrives at the same start.
    const RefChannel first{c.sample0, std::clamp<int>(c.index0, 0, 88)};
    const auto ref = c.channels == 1 ? RefMono(data, first) : RefStereo(data, first, RefChannel{c.sample1, 0});
    const size_t n = c.channels == 1 ? DecodeAdpcm(d, false, ours.data(), ours.size())
                                     : DecodeAdpcmStereo(d, false, ours.data(), ours.size());
    ours.resize(n);
    EXPECT_EQ(ours, ref) << c.name;
  }
}

TEST(Adpcm, ChunkedDecodingEqualsWholeDecoding) {
  const auto data = Exercising(1000, 8);
  for (int channels : {1, 2}) {
    const auto decode = channels == 1 ? DecodeAdpcm : DecodeAdpcmStereo;
    AdpcmDecoder whole_d;
    InitAdpcm(whole_d, SndHeader{}, data, channels);
    std::vector<int16_t> whole(4000);
    whole.resize(decode(whole_d, false, whole.data(), whole.size()));
    // A stereo unit yields 16 values and none of these sizes is a multiple of 16, so the decoder
    // must keep the rest of a unit between calls; odd sizes even part a left sample from its right
    // one.
    for (size_t chunk : {1u, 3u, 7u, 15u, 17u, 100u}) {
      AdpcmDecoder d;
      InitAdpcm(d, SndHeader{}, data, channels);
      std::vector<int16_t> pieces;
      int16_t buf[128];
      for (;;) {
        const size_t n = decode(d, false, buf, chunk);
        pieces.insert(pieces.end(), buf, buf + n);
        // A short count means the data is used up. The 2000 samples divide evenly by 100, so that
        // run ends on a call returning 0.
        if (n < chunk) break;
      }
      EXPECT_EQ(pieces, whole) << channels << " channels, chunks of " << chunk;
    }
  }
}

TEST(Adpcm, LoopRestartsWithTheStateSavedAtLoopStart) {
  const auto data = Exercising(800, 9);
  for (int channels : {1, 2}) {
    SndHeader h;
    h.loop_start = 200;  // data offsets, multiples of the stereo unit
    h.size_or_loop_end = 600;
    AdpcmDecoder d;
    InitAdpcm(d, h, data, channels);
    const size_t per_byte = 2;  // samples per data byte, either layout
    const size_t head = 200 * per_byte, body = 400 * per_byte;
    std::vector<int16_t> out(head + 3 * body);
    const auto decode = channels == 1 ? DecodeAdpcm : DecodeAdpcmStereo;
    ASSERT_EQ(decode(d, true, out.data(), out.size()), out.size()) << "a loop never runs dry";
    // Laps match only if sample and index return to their values at offset 200. Rewinding the data
    // alone would leave the predictor as it stood at offset 600.
    for (int lap = 1; lap < 3; ++lap) {
      EXPECT_TRUE(std::equal(out.begin() + head, out.begin() + head + body, out.begin() + head + lap * body))
          << channels << " channels, lap " << lap;
    }
    // Without looping the same data plays through to its end once.
    InitAdpcm(d, h, data, channels);
    std::vector<int16_t> once(data.size() * 2 + 10);
    EXPECT_EQ(decode(d, false, once.data(), once.size()), data.size() * 2);
  }
}

// Looping is requested, yet the 96 bytes must give their 192 values once and stop short of the
// 1000 asked for. Offset 4 is unusable because stereo units begin at multiples of 8.
TEST(Adpcm, UnusableLoopPointsPlayThrough) {
  const auto data = RandomBytes(96, 10);
  struct Case {
    const char* name;
    uint32_t start, end;
  };
  const Case cases[] = {{"end before start", 80, 40},
                        {"start beyond the data", 400, 500},
                        {"stereo start off the unit grid", 4, 40}};
  for (const auto& c : cases) {
    SndHeader h;
    h.loop_start = c.start;
    h.size_or_loop_end = c.end;
    AdpcmDecoder d;
    InitAdpcm(d, h, data, 2);
    std::vector<int16_t> out(1000);
    EXPECT_EQ(DecodeAdpcmStereo(d, true, out.data(), out.size()), 192u) << c.name;
  }
}

struct FileCase {
  const char* name;
  uint32_t type;
  uint32_t output_bytes;  // header offset 8
  size_t data_bytes;
  size_t expect_bytes;    // returned by DecodeSound
};

TEST(Adpcm, WholeFiles) {
  // A data byte becomes two samples, or four output bytes: 50 bytes give 200, and 200 bytes could
  // give 800 but are cut at the 300 asked for. Of 20 stereo bytes, 16 form whole units and give
  // 64. The 12 added for mono is the decoded header.
  const FileCase cases[] = {
      {"mono produces the bytes asked for", kTypeAdpcmMono, 300, 200, 12 + 300},
      {"mono stops at the end of its data", kTypeAdpcmMono, 100000, 50, 12 + 200},
      {"stereo has no decoded header", kTypeAdpcmStereo, 64, 80, 64},
      {"stereo stops at its last whole unit", kTypeAdpcmStereo, 100000, 20, 64},
      {"mono with no data", kTypeAdpcmMono, 1000, 0, 12},
  };
  for (const auto& c : cases) {
    SndHeader h;
    h.type = c.type;
    h.output_bytes = c.output_bytes;
    const auto file = MakeSnd(h, DecodedHeader{c.output_bytes, 0, c.output_bytes}, RandomBytes(c.data_bytes, 11));
    std::vector<uint8_t> out;
    const auto r = DecodeSoundToVector(file, &out);
    EXPECT_EQ(r.status, DecodeStatus::Ok) << c.name;
    EXPECT_EQ(r.bytes, c.expect_bytes) << c.name;
    if (c.type == kTypeAdpcmMono) {
      // The size word in the decoded header has to state what was produced, so the claimed 100000
      // becomes 200.
      EXPECT_EQ(ReadLe32(out.data()), c.expect_bytes - 12) << c.name;
    }
  }
}

TEST(Adpcm, MonoFileDecodesLikeTheReference) {
  const auto data = Exercising(500, 12);
  SndHeader h;
  h.type = kTypeAdpcmMono;
  h.output_bytes = 2000;
  h.sample0 = 77;
  h.index0 = 30;
  const auto file = MakeSnd(h, DecodedHeader{2000, 100, 1900}, data);
  std::vector<uint8_t> out;
  ASSERT_EQ(DecodeSoundToVector(file, &out).bytes, 2012u);
  // The loop points pass through unchanged, as 1900 lies within the 2000 bytes produced.
  EXPECT_EQ(ReadLe32(out.data() + 4), 100u);
  EXPECT_EQ(ReadLe32(out.data() + 8), 1900u);
  const auto ref = RefMono(data, RefChannel{77, 30});
  for (size_t i = 0; i < 1000; ++i) ASSERT_EQ(ReadLe16s(out.data() + 12 + 2 * i), ref[i]) << i;
}

TEST(DecodeSound, RejectsWhatItCannotRead) {
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    DecodeStatus expect;
  };
  SndHeader unknown;
  unknown.type = 49;
  SndHeader mono;
  mono.type = kTypeAdpcmMono;
  // Cut to 30 bytes, the file reaches beyond the 23 of the case above but ends inside the decoded
  // header.
  auto short_mono = MakeSnd(mono, {}, {});
  short_mono.resize(30);
  const Case cases[] = {
      {"empty", {}, DecodeStatus::Truncated},
      {"header cut", std::vector<uint8_t>(23, 0), DecodeStatus::Truncated},
      {"decoded header cut", short_mono, DecodeStatus::Truncated},
      {"unknown type", MakeSnd(unknown, {}, RandomBytes(100, 1)), DecodeStatus::UnknownType},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> dest(1000);
    const auto r = DecodeSound(c.file, dest);
    EXPECT_EQ(r.status, c.expect) << c.name;
    EXPECT_EQ(r.bytes, 0u) << c.name;
    EXPECT_EQ(DecodedSoundSize(c.file), 0u) << c.name;
  }
}

}  // namespace
}  // namespace vv::audio
