// GSM 06.10 full-rate speech decoder (the published ETSI algorithm, bit
// exact) and the 65-byte two-frame WAV49 unpacking used by sound types 52
// and 53.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vv::audio {

inline constexpr int kGsmFrameSamples = 160;

// Decoder memory that persists from frame to frame.
struct GsmState {
  int16_t dp0[280] = {};      // reconstructed short-term residual history
  int16_t nrp = 40;           // last valid LTP lag
  int16_t larpp[2][8] = {};   // decoded log-area ratios, previous and current
  int j = 0;
  int16_t v[9] = {};          // short-term synthesis filter memory
  int16_t msr = 0;            // de-emphasis memory
};

// Parameters of one 260-bit frame.
struct GsmFrame {
  int16_t larc[8];
  int16_t nc[4], bc[4], mc[4], xmaxc[4];
  int16_t xmc[4][13];
};

// Splits a 65-byte block (bits least significant first) into its two frames.
void UnpackWav49Block(const uint8_t* block, GsmFrame* first, GsmFrame* second);
// Packs two frames into a 65-byte block (the inverse; used by tests and tools).
void PackWav49Block(const GsmFrame& first, const GsmFrame& second, uint8_t* block);

void DecodeGsmFrame(GsmState& s, const GsmFrame& f, int16_t* out160);

// Decode size / 65 whole blocks of `data` into `dest` (at most `dest_bytes`
// bytes; only whole blocks are written). 16-bit: 640 bytes a block; 8-bit:
// 320 bytes of unsigned samples (high byte of each sample + 128). Returns
// the number of bytes written.
size_t DecodeGsm16(const uint8_t* data, size_t size, uint8_t* dest, size_t dest_bytes);
size_t DecodeGsm8(const uint8_t* data, size_t size, uint8_t* dest, size_t dest_bytes);

}  // namespace vv::audio
