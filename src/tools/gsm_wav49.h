// GSM 06.10 encoding in the WAV49 packing (two frames in 65 bytes) through
// Debian's libgsm. Only our tools, tests and benchmarks encode; the engine
// decodes with its own code and never links libgsm.
#pragma once

#include <gsm.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace vv::tools {

inline constexpr size_t kGsmBlockSamples = 320;
inline constexpr size_t kGsmBlockBytes = 65;

// The last block is padded with silence.
inline std::vector<uint8_t> EncodeGsmWav49(std::span<const int16_t> pcm) {
  gsm g = gsm_create();
  int one = 1;
  gsm_option(g, GSM_OPT_WAV49, &one);
  std::vector<uint8_t> out;
  out.reserve((pcm.size() + kGsmBlockSamples - 1) / kGsmBlockSamples * kGsmBlockBytes);
  for (size_t i = 0; i < pcm.size(); i += kGsmBlockSamples) {
    gsm_signal s[kGsmBlockSamples] = {};
    std::copy_n(pcm.begin() + static_cast<std::ptrdiff_t>(i), std::min(kGsmBlockSamples, pcm.size() - i), s);
    uint8_t block[kGsmBlockBytes];
    // The second frame's first byte shares the first frame's last one.
    gsm_encode(g, s, block);
    gsm_encode(g, s + kGsmBlockSamples / 2, block + 32);
    out.insert(out.end(), block, block + kGsmBlockBytes);
  }
  gsm_destroy(g);
  return out;
}

}  // namespace vv::tools
