// IMA ADPCM encoder: the code nearest the difference, then the decoder's
// own step so encoder and decoder stay in the same state.
#include "audio/adpcm_encode.h"

#include <algorithm>

#include "audio/adpcm.h"
#include "audio/sound_format.h"

namespace vv::audio {
namespace {

// Builds whole sound files in memory from 16-bit samples. The two ADPCM encoders reserve the
// header space, run the samples in order through one predictor state per channel, then fill in the
// header with the loop points turned into data offsets. Sample order matters, because each code
// depends on the state left by the one before. MakeS16 compresses nothing and only puts a decoded
// header before the samples.
unsigned EncodeOne(AdpcmChannelState& st, int sample) {
  int step = kImaStepTable[st.index];
  int diff = sample - st.sample;
  unsigned code = 0;
  if (diff < 0) {
    code = 8;
    diff = -diff;
  }
  // The low three bits count a full, a half and a quarter step. With step 16, a difference of 23
  // gives 4, leaves 7, misses the half step 8 and takes the quarter step 4: code 5, or 13 when
  // negative.
  if (diff >= step) {
    code |= 4;
    diff -= step;
  }
  step >>= 1;
  if (diff >= step) {
    code |= 2;
    diff -= step;
  }
  step >>= 1;
  if (diff >= step) code |= 1;
  AdpcmDecodeCode(st, code);
  return code;
}

bool HasLoop(LoopPoints l) { return l.end > l.start; }

}  // namespace

std::vector<uint8_t> EncodeAdpcmMonoSnd(std::span<const int16_t> samples, LoopPoints loop) {
  std::vector<uint8_t> file(kSndDataOffset);
  AdpcmChannelState st;
  for (size_t i = 0; i < samples.size(); i += 2) {
    const unsigned lo = EncodeOne(st, samples[i]);
    // An odd last sample is padded with the current prediction, a difference of zero, so the high
    // half of the byte is filled.
    const unsigned hi = i + 1 < samples.size() ? EncodeOne(st, samples[i + 1]) : EncodeOne(st, st.sample);
    file.push_back(uint8_t(lo | hi << 4));
  }
  const uint32_t pcm = uint32_t(samples.size() * 2);
  SndHeader h;
  h.type = kTypeAdpcmMono;
  h.output_bytes = pcm;
  DecodedHeader dh{pcm, 0, 0};
  if (HasLoop(loop)) {
    const uint32_t end = std::min<uint32_t>(loop.end, uint32_t(samples.size()));
    // Start 21 and end 101 become samples 16 and 101: data bytes 8 and 51, PCM bytes 32 and 202.
    const uint32_t start = std::min(loop.start, end) / 8 * 8;
    h.loop_start = start / 2;
    h.size_or_loop_end = (end + 1) / 2;
    dh.loop_start = start * 2;
    dh.loop_end = end * 2;
  }
  WriteSndHeader(h, file.data());
  WriteDecodedHeader(dh, file.data() + kSndHeaderSize);
  return file;
}

std::vector<uint8_t> EncodeAdpcmStereoFile(std::span<const int16_t> lr, LoopPoints loop) {
  const size_t frames = lr.size() / 2;
  std::vector<uint8_t> file(kSndHeaderSize);
  AdpcmChannelState st[2];
  for (size_t f = 0; f < frames; f += 8) {
    for (int c = 0; c < 2; ++c) {
      uint8_t word[4] = {};
      for (int k = 0; k < 8; ++k) {
        const size_t i = f + size_t(k);
        // Past the last frame the prediction is repeated, so the final word pair is complete.
        const int s = i < frames ? lr[2 * i + size_t(c)] : st[c].sample;
        word[k / 2] |= uint8_t(EncodeOne(st[c], s) << (k % 2 ? 4 : 0));
      }
      file.insert(file.end(), word, word + 4);
    }
  }
  SndHeader h;
  h.type = kTypeAdpcmStereo;
  h.output_bytes = uint32_t(frames * 4);
  if (HasLoop(loop)) {
    const uint32_t end = std::min<uint32_t>(loop.end, uint32_t(frames));
    const uint32_t start = std::min(loop.start, end) / 8 * 8;
    h.loop_start = start;               // eight frames are one 8-byte pair
    // The end is rounded up to a whole pair: frame 100 gives offset 104.
    h.size_or_loop_end = (end + 7) / 8 * 8;
  }
  WriteSndHeader(h, file.data());
  return file;
}

std::vector<uint8_t> MakeS16(std::span<const int16_t> samples, LoopPoints loop) {
  std::vector<uint8_t> out(kDecodedHeaderSize + samples.size() * 2);
  DecodedHeader dh{uint32_t(samples.size() * 2), 0, 0};
  if (HasLoop(loop)) {
    dh.loop_end = std::min<uint32_t>(loop.end, uint32_t(samples.size())) * 2;
    dh.loop_start = std::min(loop.start * 2, dh.loop_end);
  }
  WriteDecodedHeader(dh, out.data());
  for (size_t i = 0; i < samples.size(); ++i) WriteLe16(out.data() + 12 + 2 * i, uint16_t(samples[i]));
  return out;
}

}  // namespace vv::audio
