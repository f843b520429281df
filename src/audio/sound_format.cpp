// Parsers of the ".SND" header and the decoded-sound header.
#include "audio/sound_format.h"

#include <algorithm>

namespace vv::audio {

// Both headers are converted field by field at fixed offsets in little-endian order, so neither
// host byte order nor struct padding affects the stored form. The readers check the length first
// and leave the result untouched when they return false. The writers check nothing: the caller
// must supply 24 or 12 writable bytes. A decoded view points into the caller's bytes, which must
// outlive it.
bool ParseSndHeader(std::span<const uint8_t> file, SndHeader* out) {
  if (file.size() < kSndHeaderSize) return false;
  const uint8_t* p = file.data();
  out->type = ReadLe32(p);
  out->size_or_loop_end = ReadLe32(p + 4);
  out->output_bytes = ReadLe32(p + 8);
  out->loop_start = ReadLe32(p + 12);
  out->sample0 = ReadLe16s(p + 16);
  out->index0 = ReadLe16s(p + 18);
  out->sample1 = ReadLe16s(p + 20);
  return true;
}

void WriteSndHeader(const SndHeader& h, uint8_t* out) {
  WriteLe32(out, h.type);
  WriteLe32(out + 4, h.size_or_loop_end);
  WriteLe32(out + 8, h.output_bytes);
  WriteLe32(out + 12, h.loop_start);
  WriteLe16(out + 16, uint16_t(h.sample0));
  WriteLe16(out + 18, uint16_t(h.index0));
  WriteLe16(out + 20, uint16_t(h.sample1));
  // The last two of the 24 bytes carry no field and are zeroed so the output is fully defined.
  WriteLe16(out + 22, 0);
}

bool ViewDecodedSound(std::span<const uint8_t> decoded, DecodedView* out) {
  if (decoded.size() < kDecodedHeaderSize) return false;
  const uint8_t* p = decoded.data();
  DecodedHeader h{ReadLe32(p), ReadLe32(p + 4), ReadLe32(p + 8)};
  const size_t present = decoded.size() - kDecodedHeaderSize;
  h.pcm_bytes = uint32_t(std::min<size_t>(h.pcm_bytes, present));
  // The order matters: each limit uses the one just cut, keeping start <= end <= size. With 1000
  // bytes present, a claimed size 1200, start 1100 and end 1200 all become 1000.
  h.loop_end = std::min(h.loop_end, h.pcm_bytes);
  h.loop_start = std::min(h.loop_start, h.loop_end);
  out->header = h;
  out->pcm = decoded.subspan(kDecodedHeaderSize, h.pcm_bytes);
  return true;
}

void WriteDecodedHeader(const DecodedHeader& h, uint8_t* out) {
  WriteLe32(out, h.pcm_bytes);
  WriteLe32(out + 4, h.loop_start);
  WriteLe32(out + 8, h.loop_end);
}

bool IsKnownSoundType(uint32_t type) { return type >= kTypeAdpcmMono && type <= kTypeGsm16; }

const char* SoundTypeName(uint32_t type) {
  switch (type) {
    case kTypeAdpcmMono: return "adpcm-mono";
    case kTypeAdpcmStereo: return "adpcm-stereo";
    case kTypeGsm8: return "gsm-8bit";
    case kTypeGsm16: return "gsm-16bit";
    default: return "unknown";
  }
}

}  // namespace vv::audio
