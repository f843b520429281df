// IMA ADPCM decoding of sound types 50 (mono) and 51 (two channels, the
// music tracks and the movie sound), with the loop-start state kept so a
// looping stream restarts exactly where its loop begins.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "audio/sound_format.h"

namespace vv::audio {

inline constexpr int kAdpcmMaxIndex = 88;
// Stereo data alternates 32-bit words of eight codes between the channels.
inline constexpr uint32_t kAdpcmStereoUnit = 8;   // bytes: one word per channel
inline constexpr uint32_t kAdpcmStereoUnitSamples = 16;

extern const int16_t kImaStepTable[kAdpcmMaxIndex + 1];
extern const int8_t kImaIndexTable[16];

struct AdpcmChannelState {
  int32_t sample = 0;  // predicted sample, -32768..32767
  int32_t index = 0;   // step index, 0..88
};

struct AdpcmDecoder {
  // The compressed data present: all of it, or for a stream one window of
  // it starting at data offset `base`. Offsets count from the data's start.
  std::span<const uint8_t> data;
  uint64_t base = 0;
  uint64_t total = 0;             // data length; more than base + window: a stream
  bool starved = false;           // the last call stopped for want of a window
  uint64_t pos = 0;               // next byte to read
  uint32_t loop_start = 0;        // data offsets of the loop
  uint32_t loop_end = 0;
  int channels = 1;
  AdpcmChannelState ch[2];
  AdpcmChannelState at_loop[2];   // state when the input passed loop_start
  bool loop_saved = false;
  // Stereo: samples of the last unit that did not fit the caller's buffer.
  int16_t pending[kAdpcmStereoUnitSamples] = {};
  uint8_t pending_pos = 0;
  uint8_t pending_count = 0;
};

// One code through the decoder (the encoder keeps in step with it).
int16_t AdpcmDecodeCode(AdpcmChannelState& c, unsigned code);

// Prepares a decoder from the header's state and loop points. `data` is the
// compressed data only (behind the header), all of it.
void InitAdpcm(AdpcmDecoder& d, const SndHeader& h, std::span<const uint8_t> data, int channels);

// Gives a stream decoder the window of data starting at its `pos`.
void SetAdpcmWindow(AdpcmDecoder& d, std::span<const uint8_t> window);

// Decode up to `max_samples` 16-bit samples (stereo: interleaved left,
// right; `max_samples` counts both). With `looping`, reaching the loop end
// restarts at the loop start with the state saved there. Returns the number
// written: fewer than asked only at the end of the data, or (`starved`)
// at the end of a stream's window.
size_t DecodeAdpcm(AdpcmDecoder& d, bool looping, int16_t* out, size_t max_samples);
size_t DecodeAdpcmStereo(AdpcmDecoder& d, bool looping, int16_t* out, size_t max_samples);

// True when a loop of this decoder can actually be taken.
bool AdpcmLoops(const AdpcmDecoder& d);

}  // namespace vv::audio
