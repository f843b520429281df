// Our GSM 06.10 decoder against libgsm's own decoder in WAV49 mode, on
// encoded speech-like signals and on arbitrary bit patterns; and the type
// 52/53 sizes of whole files.
#include <gsm.h>
#include <gtest/gtest.h>


#include "audio/decode_sound.h"
#include "audio/gsm.h"
#include "sound_fixtures.h"
#include "tools/gsm_wav49.h"

namespace vv::audio {
namespace {

using testing::MakeSnd;
using testing::RandomBytes;
using testing::SpeechLike;

// The tests decode the same 65-byte blocks with libgsm and with DecodeGsm16 and demand equal
// samples, then use the 16-bit result to check the 8-bit output. A block holds two frames of 160
// samples, so it gives 640 bytes in 16 bits. This type owns a libgsm handle for one stream and
// frees it on leaving scope. The last tests wrap blocks into whole files and check how claimed
// size, present data and destination room limit the result.
struct Libgsm {
  gsm g;
  Libgsm() : g(gsm_create()) {
    int one = 1;
    gsm_option(g, GSM_OPT_WAV49, &one);
  }
  ~Libgsm() { gsm_destroy(g); }
};

std::vector<uint8_t> EncodeWithLibgsm(const std::vector<int16_t>& pcm) { return tools::EncodeGsmWav49(pcm); }

std::vector<int16_t> DecodeWithLibgsm(const std::vector<uint8_t>& blocks) {
  // One handle serves all blocks, because the decoder's filters carry their state from frame to
  // frame; a new one per block would change the samples.
  Libgsm dec;
  std::vector<int16_t> out;
  for (size_t i = 0; i + 65 <= blocks.size(); i += 65) {
    gsm_signal s[320];
    std::vector<uint8_t> block(blocks.begin() + i, blocks.begin() + i + 65);
    EXPECT_EQ(gsm_decode(dec.g, block.data(), s), 0);
    // In WAV49 mode libgsm takes frames in alternation, 33 bytes and then 32. The two calls must
    // stay paired and in this order.
    EXPECT_EQ(gsm_decode(dec.g, block.data() + 33, s + 160), 0);
    out.insert(out.end(), s, s + 320);
  }
  return out;
}

std::vector<int16_t> DecodeWithOurs(const std::vector<uint8_t>& blocks) {
  std::vector<uint8_t> bytes(blocks.size() / 65 * 640);
  // The destination has room for exactly the whole blocks, 640 bytes each, so a smaller count
  // means that blocks were lost.
  EXPECT_EQ(DecodeGsm16(blocks.data(), blocks.size(), bytes.data(), bytes.size()), bytes.size());
  std::vector<int16_t> out(bytes.size() / 2);
  for (size_t i = 0; i < out.size(); ++i) out[i] = int16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
  return out;
}

TEST(Gsm, MatchesLibgsmOnEncodedSpeech) {
  for (uint32_t seed : {1u, 2u, 3u}) {
    const auto blocks = EncodeWithLibgsm(SpeechLike(320 * 60, seed));
    ASSERT_EQ(blocks.size(), 65u * 60);
    EXPECT_EQ(DecodeWithOurs(blocks), DecodeWithLibgsm(blocks)) << "seed " << seed;
  }
}

TEST(Gsm, MatchesLibgsmOnArbitraryBits) {
  // Random parameters reach the saturating corners (out-of-range lags,
  // extreme log-area ratios) that real speech rarely does.
  for (uint32_t seed : {11u, 12u, 13u, 14u}) {
    const auto blocks = RandomBytes(65 * 80, seed);
    EXPECT_EQ(DecodeWithOurs(blocks), DecodeWithLibgsm(blocks)) << "seed " << seed;
  }
}

TEST(Gsm, LoudClippedInputMatchesLibgsm) {
  std::vector<int16_t> pcm(320 * 20);
  // A full-scale square wave that flips every 37 samples. As 37 does not divide the 160 of a
  // frame, the edges fall at shifting places within frames.
  for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = (i / 37) % 2 ? 32767 : -32768;
  const auto blocks = EncodeWithLibgsm(pcm);
  EXPECT_EQ(DecodeWithOurs(blocks), DecodeWithLibgsm(blocks));
}

// Random bytes can come back unchanged because a block has no spare bits: two frames of 260 bits
// fill its 520.
TEST(Gsm, PackingRoundTrips) {
  const auto block = RandomBytes(65, 5);
  GsmFrame a, b;
  UnpackWav49Block(block.data(), &a, &b);
  uint8_t again[65];
  PackWav49Block(a, b, again);
  EXPECT_EQ(std::vector<uint8_t>(again, again + 65), block);
}

TEST(Gsm, EightBitOutputIsHighByteOffsetBy128) {
  const auto blocks = EncodeWithLibgsm(SpeechLike(320 * 4, 9));
  const auto wide = DecodeWithOurs(blocks);
  std::vector<uint8_t> narrow(wide.size());
  ASSERT_EQ(DecodeGsm8(blocks.data(), blocks.size(), narrow.data(), narrow.size()), narrow.size());
  // Adding 128 wraps within a byte and turns signed into unsigned: 0 becomes 128, -32768 becomes 0
  // and 32767 becomes 255.
  for (size_t i = 0; i < wide.size(); ++i) ASSERT_EQ(narrow[i], uint8_t((uint16_t(wide[i]) >> 8) + 128)) << i;
}

// Claimed size, data present and room are set apart so that each can be the smallest and decide
// the block count. The room includes the 12-byte decoded header; expect_pcm does not.
struct GsmFileCase {
  const char* name;
  uint32_t type;
  uint32_t claimed_size;  // header offset 4
  size_t data_bytes;      // bytes actually present
  size_t dest_bytes;      // room given to the decoder (0: what DecodedSoundSize says)
  size_t expect_pcm;
};

TEST(Gsm, FileSizes) {
  // In the last case three blocks are present, but 1012 bytes less the header leave 1000, enough
  // for one block of 640 and not for two.
  const GsmFileCase cases[] = {
      {"two blocks of 16-bit give 1280 bytes", kTypeGsm16, 130, 130, 0, 1280},
      {"one block of 8-bit gives 320 bytes", kTypeGsm8, 65, 65, 0, 320},
      {"64 bytes decode nothing", kTypeGsm16, 64, 64, 0, 0},
      {"a partial last block is ignored", kTypeGsm16, 100, 100, 0, 640},
      {"a header claiming more than present stops at the data", kTypeGsm16, 6500, 130, 0, 1280},
      {"a header claiming less than present decodes what it claims", kTypeGsm16, 65, 195, 0, 640},
      {"a small destination takes whole blocks only", kTypeGsm16, 195, 195, 12 + 1000, 640},
  };
  for (const auto& c : cases) {
    SndHeader h;
    h.type = c.type;
    h.size_or_loop_end = c.claimed_size;
    const auto file = MakeSnd(h, DecodedHeader{uint32_t(c.expect_pcm), 0, 0}, RandomBytes(c.data_bytes, 3));
    const size_t room = c.dest_bytes ? c.dest_bytes : DecodedSoundSize(file);
    // The 64 extra bytes lie outside the span given to the decoder, so an overrun changes the 0xEE
    // at dest[room] instead of hitting foreign memory.
    std::vector<uint8_t> dest(room + 64, 0xEE);
    const auto r = DecodeSound(file, std::span(dest.data(), room));
    EXPECT_EQ(r.status, DecodeStatus::Ok) << c.name;
    EXPECT_EQ(r.bytes, 12 + c.expect_pcm) << c.name;
    EXPECT_EQ(dest[room], 0xEE) << c.name << ": wrote past the destination";
  }
}

TEST(Gsm, DecodedHeaderPcmSizeIsCutToWhatWasProduced) {
  SndHeader h;
  h.type = kTypeGsm16;
  // 650 is ten blocks of 65 bytes, which would decode to the 6400 bytes the decoded header states.
  h.size_or_loop_end = 650;
  // The header promises ten blocks and loops over all of them; one is there.
  const auto file = MakeSnd(h, DecodedHeader{6400, 0, 6400}, RandomBytes(65, 4));
  std::vector<uint8_t> out;
  ASSERT_EQ(DecodeSoundToVector(file, &out).status, DecodeStatus::Ok);
  ASSERT_EQ(out.size(), 12u + 640);
  EXPECT_EQ(ReadLe32(out.data()), 640u);
  // The loop end is cut along with the size; left at 6400 it would point beyond the 640 bytes that
  // exist.
  EXPECT_EQ(ReadLe32(out.data() + 8), 640u);
}

}  // namespace
}  // namespace vv::audio
