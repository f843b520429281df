// 16-bit PCM ".wav" files for the movie tools: the sound a movie is built
// from and the sound a movie decodes to.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vv::movie {

struct WaveSound {
  int rate = 0;
  int channels = 0;
  std::vector<int16_t> samples;  // interleaved
};

// Reads a 16-bit PCM WAVE file (1 or 2 channels). False with *error.
bool ReadWave(std::span<const uint8_t> bytes, std::string_view name, WaveSound* out, std::string* error);
// The sound as 44,100 Hz interleaved stereo: mono is doubled, 22,050 and
// 11,025 Hz are repeated up; other rates are refused.
bool ToMovieStereo(const WaveSound& in, std::vector<int16_t>* out, std::string* error);
std::vector<uint8_t> WriteWave(std::span<const int16_t> interleaved, int channels, int rate);

}  // namespace vv::movie
