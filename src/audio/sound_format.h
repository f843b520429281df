// The ".SND" compressed sound header, the decoded sound (".S16") header and
// their parsers. Pure byte work: nothing here plays or allocates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace vv::audio {

// Compression types of a ".SND" file.
inline constexpr uint32_t kTypeAdpcmMono = 50;
inline constexpr uint32_t kTypeAdpcmStereo = 51;
inline constexpr uint32_t kTypeGsm8 = 52;
inline constexpr uint32_t kTypeGsm16 = 53;

inline constexpr size_t kSndHeaderSize = 24;      // compressor's header
inline constexpr size_t kDecodedHeaderSize = 12;  // PCM size, loop start, loop end
inline constexpr size_t kSndDataOffset = kSndHeaderSize + kDecodedHeaderSize;  // 36
inline constexpr size_t kGsmBlockBytes = 65;      // two frames, WAV49 packing
inline constexpr size_t kGsmBlockSamples = 320;

inline constexpr uint32_t kEffectRate = 22050;

// First 24 bytes of a ".SND" or ".PMS" file.
struct SndHeader {
  uint32_t type = 0;
  uint32_t size_or_loop_end = 0;  // GSM: compressed bytes; ADPCM: loop end offset
  uint32_t output_bytes = 0;      // ADPCM: bytes to produce
  uint32_t loop_start = 0;        // ADPCM: data offset where the loop starts
  int16_t sample0 = 0;            // ADPCM: first channel's predicted sample
  int16_t index0 = 0;             // ADPCM: first channel's step index
  int16_t sample1 = 0;            // ADPCM stereo: second channel's predicted sample
};

// The 12-byte head of a decoded sound; the samples follow it.
struct DecodedHeader {
  uint32_t pcm_bytes = 0;
  uint32_t loop_start = 0;
  uint32_t loop_end = 0;
};

// A decoded sound seen through its header: the samples the header claims,
// cut to the bytes actually present.
struct DecodedView {
  DecodedHeader header;
  std::span<const uint8_t> pcm;
};

inline uint32_t ReadLe32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline int16_t ReadLe16s(const uint8_t* p) { return int16_t(uint16_t(p[0] | p[1] << 8)); }
inline void WriteLe32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}
inline void WriteLe16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}

// False when fewer than 24 bytes are given.
bool ParseSndHeader(std::span<const uint8_t> file, SndHeader* out);
void WriteSndHeader(const SndHeader& h, uint8_t* out24);

// False when fewer than 12 bytes are given. The PCM span is cut to the
// bytes present and the loop points to the PCM size.
bool ViewDecodedSound(std::span<const uint8_t> decoded, DecodedView* out);
void WriteDecodedHeader(const DecodedHeader& h, uint8_t* out12);

bool IsKnownSoundType(uint32_t type);
const char* SoundTypeName(uint32_t type);

}  // namespace vv::audio
