// Builders of small sound files for the audio tests: ".SND" images of each
// type from a few parameters, and test signals.
#pragma once

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "audio/sound_format.h"

namespace vv::audio::testing {

// A ".SND" image: the 24-byte header, the decoded header (not for type 51)
// and the data bytes.
inline std::vector<uint8_t> MakeSnd(const SndHeader& h, const DecodedHeader& dh, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> file(kSndHeaderSize);
  WriteSndHeader(h, file.data());
  if (h.type != kTypeAdpcmStereo) {
    file.resize(kSndDataOffset);
    WriteDecodedHeader(dh, file.data() + kSndHeaderSize);
  }
  file.insert(file.end(), data.begin(), data.end());
  return file;
}

inline std::vector<uint8_t> RandomBytes(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> v(n);
  for (auto& b : v) b = uint8_t(rng());
  return v;
}

// A voiced, speech-like test signal: a few harmonics with a moving pitch and
// some noise, at moderate level.
inline std::vector<int16_t> SpeechLike(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::normal_distribution<double> noise(0, 300);
  std::vector<int16_t> out(n);
  double phase = 0;
  for (size_t i = 0; i < n; ++i) {
    const double f0 = 120 + 40 * std::sin(i * 0.0007);
    phase += 2 * M_PI * f0 / 8000;
    double v = 0;
    for (int h = 1; h <= 6; ++h) v += std::sin(phase * h) * 6000 / h;
    v *= 0.5 + 0.5 * std::sin(i * 0.003);
    out[i] = int16_t(std::clamp(v + noise(rng), -32768.0, 32767.0));
  }
  return out;
}

}  // namespace vv::audio::testing
