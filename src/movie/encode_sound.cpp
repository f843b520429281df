// Two-channel IMA ADPCM encoding in the unit layout the game's decoder reads.
#include <algorithm>

#include "audio/adpcm.h"
#include "movie/encode.h"

namespace vv::movie {
namespace {

// Chooses the code for one sample and moves the state exactly as the
// decoder will, so the two never drift apart.
uint8_t EncodeSample(int32_t& pred, int32_t& index, int sample) {
  const int step = audio::kImaStepTable[index];
  int diff = sample - pred;
  uint8_t code = 0;
  if (diff < 0) {
    code = 8;
    diff = -diff;
  }
  int s = step;
  if (diff >= s) code |= 4, diff -= s;
  s >>= 1;
  if (diff >= s) code |= 2, diff -= s;
  s >>= 1;
  if (diff >= s) code |= 1;
  int delta = step >> 3;
  if (code & 4) delta += step;
  if (code & 2) delta += step >> 1;
  if (code & 1) delta += step >> 2;
  pred = std::clamp(code & 8 ? pred - delta : pred + delta, -32768, 32767);
  index = std::clamp(index + audio::kImaIndexTable[code], 0, audio::kAdpcmMaxIndex);
  return code;
}

}  // namespace

void AdpcmEncoder::EncodeStereo(const int16_t* interleaved, size_t frames, std::vector<uint8_t>* out) {
  const size_t base = out->size();
  out->resize(base + frames);
  uint8_t* o = out->data() + base;
  for (size_t f = 0; f + 8 <= frames; f += 8, o += 8) {
    for (int c = 0; c < 2; ++c) {
      for (int k = 0; k < 4; ++k) {
        const uint8_t lo = EncodeSample(sample[c], index[c], interleaved[2 * (f + 2 * k) + c]);
        const uint8_t hi = EncodeSample(sample[c], index[c], interleaved[2 * (f + 2 * k + 1) + c]);
        o[4 * c + k] = uint8_t(lo | hi << 4);
      }
    }
  }
}

}  // namespace vv::movie
