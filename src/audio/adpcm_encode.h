// IMA ADPCM encoding for the toolkit and tests: ".SND" type 50 effects and
// type 51 sounds and ".PMS" music tracks, with optional loop points.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace vv::audio {

// Loop points in samples (mono) or frames (stereo); end <= start: no loop.
struct LoopPoints {
  uint32_t start = 0;
  uint32_t end = 0;
};

// Whole files. Mono loop starts are moved down to a multiple of eight
// samples, stereo ones to a multiple of eight frames (a data word or pair).
std::vector<uint8_t> EncodeAdpcmMonoSnd(std::span<const int16_t> samples, LoopPoints loop);
std::vector<uint8_t> EncodeAdpcmStereoFile(std::span<const int16_t> frames_lr, LoopPoints loop);
// Wraps decoded samples in the ".S16" layout.
std::vector<uint8_t> MakeS16(std::span<const int16_t> samples, LoopPoints loop);

}  // namespace vv::audio
