// DecodeSound: picks the decoder by the header's type and keeps every read
// and write inside the given spans.
#include "audio/decode_sound.h"

#include <algorithm>
#include <cstring>

#include "audio/adpcm.h"
#include "audio/gsm.h"

namespace vv::audio {
namespace {

// Decodes a whole sound file in one pass, with no looping. The header is parsed and its type
// checked first; the type then fixes where the data starts and how much PCM it can give.
// PcmCapacity supplies that bound both to DecodedSoundSize, which sizes buffers, and to the ADPCM
// branches of DecodeSound, so the two agree. Stereo output is bare samples, while the other types
// get a decoded header, written last because its sizes depend on what was produced.
size_t MinHeader(uint32_t type) { return type == kTypeAdpcmStereo ? kSndHeaderSize : kSndDataOffset; }

// PCM bytes the data present can yield for the header's type.
size_t PcmCapacity(const SndHeader& h, size_t data_bytes) {
  switch (h.type) {
    // A mono byte holds two codes, so it yields two samples or four PCM bytes. Clearing the low
    // bit keeps the result to whole samples.
    case kTypeAdpcmMono: return std::min<size_t>(h.output_bytes, data_bytes * 4) & ~size_t(1);
    case kTypeAdpcmStereo:
      // Only whole 8-byte units count: 20 data bytes hold two units, 32 samples, 64 PCM bytes.
      return std::min<size_t>(h.output_bytes, data_bytes / kAdpcmStereoUnit * kAdpcmStereoUnitSamples * 2) & ~size_t(1);
    case kTypeGsm8: return std::min<size_t>(h.size_or_loop_end, data_bytes) / kGsmBlockBytes * 320;
    case kTypeGsm16: return std::min<size_t>(h.size_or_loop_end, data_bytes) / kGsmBlockBytes * 640;
    default: return 0;
  }
}

}  // namespace

const char* DecodeStatusText(DecodeStatus status) {
  switch (status) {
    case DecodeStatus::Ok: return "ok";
    case DecodeStatus::Truncated: return "file shorter than its sound header";
    case DecodeStatus::UnknownType: return "unknown sound type";
  }
  return "?";
}

size_t DecodedSoundSize(std::span<const uint8_t> file) {
  SndHeader h;
  if (!ParseSndHeader(file, &h) || !IsKnownSoundType(h.type) || file.size() < MinHeader(h.type)) return 0;
  const size_t data_bytes = file.size() - MinHeader(h.type);
  // Stereo sounds have no decoded header in front of their samples.
  const size_t head = h.type == kTypeAdpcmStereo ? 0 : kDecodedHeaderSize;
  return head + PcmCapacity(h, data_bytes);
}

DecodeResult DecodeSound(std::span<const uint8_t> file, std::span<uint8_t> dest) {
  SndHeader h;
  if (!ParseSndHeader(file, &h)) return {DecodeStatus::Truncated, 0};
  if (!IsKnownSoundType(h.type)) return {DecodeStatus::UnknownType, 0};
  if (file.size() < MinHeader(h.type)) return {DecodeStatus::Truncated, 0};
  const auto data = file.subspan(MinHeader(h.type));

  if (h.type == kTypeAdpcmStereo) {
    AdpcmDecoder d;
    InitAdpcm(d, h, data, 2);
    const size_t want = std::min(PcmCapacity(h, data.size()), dest.size()) / 2;
    std::vector<int16_t> tmp;
    // Decode straight into the destination when it is suitably aligned.
    int16_t* out = reinterpret_cast<int16_t*>(dest.data());
    // An odd destination address cannot be written as int16_t, so the samples go through a
    // temporary buffer and are copied as bytes.
    if (reinterpret_cast<uintptr_t>(out) % alignof(int16_t) != 0) {
      tmp.resize(want);
      out = tmp.data();
    }
    const size_t n = DecodeAdpcmStereo(d, false, out, want);
    if (!tmp.empty()) std::memcpy(dest.data(), tmp.data(), n * 2);
    return {DecodeStatus::Ok, n * 2};
  }

  // No room for the decoded header means nothing is written, yet the status is still Ok; callers
  // must look at the byte count.
  if (dest.size() < kDecodedHeaderSize) return {DecodeStatus::Ok, 0};
  DecodedHeader dh{ReadLe32(file.data() + 24), ReadLe32(file.data() + 28), ReadLe32(file.data() + 32)};
  uint8_t* pcm_out = dest.data() + kDecodedHeaderSize;
  const size_t room = dest.size() - kDecodedHeaderSize;
  size_t produced = 0;
  switch (h.type) {
    case kTypeAdpcmMono: {
      AdpcmDecoder d;
      InitAdpcm(d, h, data, 1);
      const size_t want = std::min(PcmCapacity(h, data.size()), room) / 2;
      std::vector<int16_t> tmp;
      int16_t* out = reinterpret_cast<int16_t*>(pcm_out);
      if (reinterpret_cast<uintptr_t>(out) % alignof(int16_t) != 0) {
        tmp.resize(want);
        out = tmp.data();
      }
      produced = DecodeAdpcm(d, false, out, want) * 2;
      if (!tmp.empty()) std::memcpy(pcm_out, tmp.data(), produced);
      break;
    }
    case kTypeGsm8:
      produced = DecodeGsm8(data.data(), std::min<size_t>(h.size_or_loop_end, data.size()), pcm_out, room);
      break;
    case kTypeGsm16:
      produced = DecodeGsm16(data.data(), std::min<size_t>(h.size_or_loop_end, data.size()), pcm_out, room);
      break;
  }
  // The order of these cuts matters: the size is held to what was produced, the loop end to the
  // size, the loop start to the loop end. With 1000 bytes produced, a loop of 800 to 1200 becomes
  // 800 to 1000.
  dh.pcm_bytes = uint32_t(std::min<size_t>(dh.pcm_bytes, produced));
  dh.loop_end = std::min(dh.loop_end, dh.pcm_bytes);
  dh.loop_start = std::min(dh.loop_start, dh.loop_end);
  WriteDecodedHeader(dh, dest.data());
  return {DecodeStatus::Ok, kDecodedHeaderSize + produced};
}

DecodeResult DecodeSoundToVector(std::span<const uint8_t> file, std::vector<uint8_t>* out) {
  // The buffer has at least header size even when the size query gives 0. The resize below cuts it
  // to the bytes written, so a failed decode leaves it empty.
  out->assign(std::max<size_t>(DecodedSoundSize(file), kDecodedHeaderSize), 0);
  DecodeResult r = DecodeSound(file, *out);
  out->resize(r.bytes);
  return r;
}

}  // namespace vv::audio
