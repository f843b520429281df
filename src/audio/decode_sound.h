// Whole-file decoding of ".SND" sounds into the decoded form (12-byte
// header, then samples) that the channels play.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "audio/sound_format.h"

namespace vv::audio {

enum class DecodeStatus : uint8_t {
  Ok,
  Truncated,    // shorter than its header
  UnknownType,  // not 50..53: decodes nothing
};

struct DecodeResult {
  DecodeStatus status = DecodeStatus::Ok;
  size_t bytes = 0;  // bytes written to the destination, header included
};

const char* DecodeStatusText(DecodeStatus status);

// Bytes a destination needs for the whole decoded sound. Bounded by what
// the compressed data present can produce, so a lying header cannot ask
// for more; 0 when the file is too short or of an unknown type.
size_t DecodedSoundSize(std::span<const uint8_t> file);

// Decodes `file` into `dest`. Types 50, 52, 53 write the 12-byte decoded
// header and the samples; type 51 writes interleaved stereo samples only.
// Decoding stops at the end of the input and of `dest`, whatever the header
// claims; the PCM size written in the header is cut to what was produced.
DecodeResult DecodeSound(std::span<const uint8_t> file, std::span<uint8_t> dest);

// Convenience for tools and loaders: the decoded sound in a new buffer.
DecodeResult DecodeSoundToVector(std::span<const uint8_t> file, std::vector<uint8_t>* out);

}  // namespace vv::audio
