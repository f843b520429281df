// Reading and writing 16-bit PCM WAV files (toolkit, tests, captures).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vv::audio {

struct WavData {
  int channels = 1;
  uint32_t rate = 22050;
  std::vector<int16_t> samples;  // interleaved
};

// 8-bit and 16-bit PCM; false with *error naming the problem.
bool ParseWav(std::span<const uint8_t> bytes, WavData* out, std::string* error);
std::vector<uint8_t> MakeWav(const WavData& wav);
// Unsigned 8-bit samples (the GSM type 52 output) as a WAV file.
std::vector<uint8_t> MakeWav8(std::span<const uint8_t> samples, uint32_t rate);

// Channel count and rate conversion for the encoders (linear interpolation).
std::vector<int16_t> ConvertPcm(const WavData& in, int channels, uint32_t rate);

}  // namespace vv::audio
