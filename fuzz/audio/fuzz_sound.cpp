// Arbitrary bytes as a ".SND"/".S16" sound (DecodeSound, the decoded-sound
// view) and as a ".PMS" music track read by the chunked stream decoder.
#include <cstdint>
#include <cstring>
#include <vector>

#include "audio/adpcm_encode.h"
#include "audio/decode_sound.h"
#include "audio/music_stream.h"
#include "audio/sound_format.h"

using namespace vv::audio;

// Runs one input through four paths: a full decode to a vector, a decode into a short buffer, the
// decoded view and a music stream read in uneven pieces. Results are ignored, as the run only
// exercises the decoders. The functions below supply starting inputs built with the encoders and
// header writers.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> file(data, size);
  std::vector<uint8_t> out;
  DecodeSoundToVector(file, &out);
  // A destination smaller than the sound, at an odd address.
  std::vector<uint8_t> small(301);
  DecodeSound(file, std::span(small.data() + 1, 300));
  DecodedView view;
  ViewDecodedSound(file, &view);

  std::string error;
  auto stream = MusicStream::Open(MemoryTrack(std::vector<uint8_t>(data, data + size)), &error);
  if (stream) {
    // Each piece is written from the start of the buffer, so it need only hold the largest, 4993
    // stereo frames.
    std::vector<int16_t> frames(2 * 5000);
    size_t total = 0;
    for (size_t piece : {7u, 1000u, 4993u, 3u})
      total += stream->Fill(frames.data(), piece);
    (void)total;
  }
  return 0;
}

namespace {
std::vector<std::vector<uint8_t>> Seeds() {
  std::vector<int16_t> wave(3000);
  // A sawtooth from -10000 to 9990, within the int16_t range.
  for (size_t i = 0; i < wave.size(); ++i) wave[i] = int16_t((i * 37 % 2000) * 10 - 10000);
  std::vector<std::vector<uint8_t>> seeds;
  seeds.push_back(EncodeAdpcmMonoSnd(wave, LoopPoints{100, 2000}));
  seeds.push_back(EncodeAdpcmStereoFile(wave, LoopPoints{64, 1400}));
  seeds.push_back(EncodeAdpcmStereoFile(wave, LoopPoints{}));
  for (uint32_t type : {kTypeGsm8, kTypeGsm16}) {
    std::vector<uint8_t> f(kSndDataOffset + 65 * 3);
    SndHeader h;
    h.type = type;
    h.size_or_loop_end = 65 * 3;
    WriteSndHeader(h, f.data());
    WriteDecodedHeader(DecodedHeader{1920, 0, 0}, f.data() + kSndHeaderSize);
    // Starts behind both headers so that they stay intact.
    for (size_t i = kSndDataOffset; i < f.size(); ++i) f[i] = uint8_t(i * 131);
    seeds.push_back(f);
  }
  seeds.push_back(MakeS16(wave, LoopPoints{10, 20}));
  return seeds;
}
}  // namespace

extern "C" size_t VvFuzzSeedCount() { return Seeds().size(); }
extern "C" size_t VvFuzzSeed(size_t i, uint8_t* out, size_t max) {
  const auto seeds = Seeds();
  // i must be below VvFuzzSeedCount(). A seed longer than max is cut, and the return value is the
  // number of bytes copied.
  const size_t n = std::min(max, seeds[i].size());
  std::memcpy(out, seeds[i].data(), n);
  return n;
}
