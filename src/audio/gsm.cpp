// GSM 06.10 full-rate decoder: RPE decoding, long-term synthesis, short-term
// synthesis with interpolated log-area ratios, de-emphasis and up-scaling,
// all in the standard's saturating 16-bit arithmetic so that the output is
// bit exact. Also the WAV49 bit packing of two frames in 65 bytes.
#include "audio/gsm.h"

#include <cstring>

namespace vv::audio {
namespace {

// Turns 65-byte blocks, each holding two packed frames, into 320 samples of 16-bit or unsigned
// 8-bit PCM. For each frame the four subframes are rebuilt as a pulse signal plus an echo of
// earlier output, then the whole frame runs through a lattice filter and de-emphasis. GsmState
// carries the echo history, filter memory and previous coefficients from frame to frame, so frames
// must be decoded in order with one state. The packing half writes the same bit layout that the
// reader takes apart.
constexpr int kMinWord = -32768;
constexpr int kMaxWord = 32767;

inline int16_t Sat(int32_t x) { return int16_t(x < kMinWord ? kMinWord : x > kMaxWord ? kMaxWord : x); }
inline int16_t Add(int a, int b) { return Sat(a + b); }
inline int16_t Sub(int a, int b) { return Sat(a - b); }
// Rounded Q15 product; never called with two -32768 operands here, except
// in the synthesis filter, which tests that case itself.
inline int16_t MultR(int a, int b) { return int16_t((int32_t(a) * b + 16384) >> 15); }
// Shifts of 16 or more leave just the sign, 0 or -1, and a negative count shifts left. The limits
// are tested first because C++ does not define a shift by a negative count.
inline int16_t Asr(int a, int n) {
  if (n >= 16) return int16_t(-(a < 0));
  if (n <= -16) return 0;
  if (n < 0) return int16_t(a << -n);
  return int16_t(a >> n);
}
inline int16_t Asl(int a, int n) {
  if (n >= 16) return 0;
  if (n <= -16) return int16_t(-(a < 0));
  if (n < 0) return Asr(a, -n);
  return int16_t(a << n);
}

constexpr int16_t kFac[8] = {18431, 20479, 22527, 24575, 26623, 28671, 30719, 32767};
constexpr int16_t kQlb[4] = {3277, 11469, 21299, 32767};

// Splits xmaxc into an exponent and a mantissa, then scales 13 pulses placed three samples apart.
// For xmaxc 20 the exponent is 1 and the mantissa 12, which becomes table index 4, so the factor
// is 26623, the shift 5 and the rounding term 16.
void RpeDecoding(int xmaxc, int mc, const int16_t* xmc, int16_t* erp) {
  int exp = 0;
  if (xmaxc > 15) exp = (xmaxc >> 3) - 1;
  int mant = xmaxc - (exp << 3);
  if (mant == 0) {
    exp = -4;
    mant = 7;
  } else {
    // Small values are shifted up until the mantissa is 8 to 15: 3 becomes 7, then 15, with
    // exponent -2.
    while (mant <= 7) {
      mant = mant << 1 | 1;
      --exp;
    }
    mant -= 8;
  }
  const int16_t temp1 = kFac[mant];
  const int16_t temp2 = Sub(6, exp);
  // At xmaxc 63 the exponent is 6, so temp2 is 0 and this shifts by -1; Asl turns that into a
  // right shift, giving rounding term 0.
  const int16_t temp3 = Asl(1, Sub(temp2, 1));
  std::memset(erp, 0, 40 * sizeof(int16_t));
  for (int i = 0; i < 13; ++i) {
    int16_t temp = int16_t(((xmc[i] << 1) - 7) << 12);
    temp = MultR(temp1, temp);
    temp = Add(temp, temp3);
    // The grid offset mc is 0 to 3, so the last pulse lands at 39 at most, inside the 40 samples.
    erp[mc + 3 * i] = Asr(temp, temp2);
  }
}

// Adds to each sample a scaled copy of the output nr samples back. A lag outside 40 to 120 is
// replaced by the last valid one, so drp[k - nr] stays within the 120 samples before drp and never
// reads a sample of this subframe.
void LongTermSynthesis(GsmState& s, int ncr, int bcr, const int16_t* erp, int16_t* drp) {
  const int16_t nr = (ncr < 40 || ncr > 120) ? s.nrp : int16_t(ncr);
  s.nrp = nr;
  const int16_t brp = kQlb[bcr];
  for (int k = 0; k < 40; ++k) drp[k] = Add(erp[k], MultR(brp, drp[k - nr]));
  // Moves the history on by 40 samples, taking in the subframe just made. The ranges overlap,
  // hence memmove.
  std::memmove(drp - 120, drp - 80, 120 * sizeof(int16_t));
}

// Undoes the quantisation of the eight log-area ratios. For the first, code 40 gives 8 after the
// offset, 8192 after the shift, 3277 after the product and 6554 after doubling.
void DecodeLars(const int16_t* larc, int16_t* larpp) {
  struct Coef {
    int16_t b, mic, inva;
  };
  static constexpr Coef kCoef[8] = {{0, -32, 13107},    {0, -32, 13107},    {2048, -16, 13107},
                                    {-2560, -16, 13107}, {94, -8, 19223},    {-1792, -8, 17476},
                                    {-341, -4, 31454},   {-1144, -4, 29708}};
  for (int i = 0; i < 8; ++i) {
    int16_t t = int16_t(Add(larc[i], kCoef[i].mic) << 10);
    t = Sub(t, kCoef[i].b * 2);
    t = MultR(kCoef[i].inva, t);
    larpp[i] = Add(t, t);
  }
}

// Converts log-area ratios to reflection coefficients in place, in three straight pieces on the
// magnitude: 10000 gives 20000, 15000 gives 26059 and 24000 gives 32112. The sign is put back
// afterwards, so the curve is symmetric.
void LarpToRp(int16_t* larp) {
  for (int i = 0; i < 8; ++i) {
    const bool neg = larp[i] < 0;
    const int16_t temp = neg ? (larp[i] == kMinWord ? int16_t(kMaxWord) : int16_t(-larp[i])) : larp[i];
    const int16_t r = temp < 11059 ? int16_t(temp << 1) : temp < 20070 ? int16_t(temp + 11059) : Add(temp >> 2, 26112);
    larp[i] = neg ? int16_t(-r) : r;
  }
}

void SynthesisFilter(GsmState& s, const int16_t* rrp, int k, const int16_t* wt, int16_t* sr) {
  int16_t* v = s.v;
  for (int n = 0; n < k; ++n) {
    int16_t sri = wt[n];
    // Stages run from 7 down to 0 because stage i writes v[i + 1] from the old v[i], which the
    // next stage then overwrites. Stage 7 writes v[8], so the memory needs nine entries.
    for (int i = 7; i >= 0; --i) {
      const int16_t tmp1 = rrp[i];
      const int16_t tmp2 =
          (tmp1 == kMinWord && v[i] == kMinWord) ? int16_t(kMaxWord) : int16_t((int32_t(tmp1) * v[i] + 16384) >> 15);
      sri = Sub(sri, tmp2);
      const int16_t tmp3 =
          (tmp1 == kMinWord && sri == kMinWord) ? int16_t(kMaxWord) : int16_t((int32_t(tmp1) * sri + 16384) >> 15);
      v[i + 1] = Add(v[i], tmp3);
    }
    sr[n] = v[0] = sri;
  }
}

void ShortTermSynthesis(GsmState& s, const int16_t* larc, const int16_t* wt, int16_t* out) {
  // The two coefficient sets swap roles each frame: this one is overwritten with the new values,
  // the other still holds the previous frame's.
  int16_t* cur = s.larpp[s.j];
  s.j ^= 1;
  const int16_t* prev = s.larpp[s.j];
  int16_t larp[8];
  DecodeLars(larc, cur);

  // The first 13 samples use three quarters of the old set and one quarter of the new. The next 14
  // use half of each, the following 13 a quarter and three quarters, and the last 120 the new set
  // alone, which avoids a jump between frames.
  for (int i = 0; i < 8; ++i) larp[i] = Add(Add(prev[i] >> 2, cur[i] >> 2), prev[i] >> 1);
  LarpToRp(larp);
  SynthesisFilter(s, larp, 13, wt, out);

  for (int i = 0; i < 8; ++i) larp[i] = Add(prev[i] >> 1, cur[i] >> 1);
  LarpToRp(larp);
  SynthesisFilter(s, larp, 14, wt + 13, out + 13);

  for (int i = 0; i < 8; ++i) larp[i] = Add(Add(prev[i] >> 2, cur[i] >> 2), cur[i] >> 1);
  LarpToRp(larp);
  SynthesisFilter(s, larp, 13, wt + 27, out + 27);

  // A copy is needed because LarpToRp works in place and cur must survive as the next frame's
  // previous set.
  for (int i = 0; i < 8; ++i) larp[i] = cur[i];
  LarpToRp(larp);
  SynthesisFilter(s, larp, 120, wt + 40, out + 40);
}

void Postprocess(GsmState& s, int16_t* out) {
  int16_t msr = s.msr;
  for (int k = 0; k < kGsmFrameSamples; ++k) {
    msr = Add(out[k], MultR(msr, 28180));
    out[k] = int16_t(Add(msr, msr) & 0xFFF8);
  }
  // The filter memory is the value before doubling and masking, so output rounding does not feed
  // back into later samples.
  s.msr = msr;
}

// Least-significant-bit-first reader and writer over one block.
struct BitReader {
  const uint8_t* p;
  uint64_t acc = 0;
  int bits = 0;
  int16_t Take(int n) {
    // Bytes are fetched only when bits run short, so reading the 520 bits of a block ends exactly
    // after byte 65.
    while (bits < n) {
      acc |= uint64_t(*p++) << bits;
      bits += 8;
    }
    const int16_t v = int16_t(acc & ((1u << n) - 1));
    acc >>= n;
    bits -= n;
    return v;
  }
};

struct BitWriter {
  uint8_t* p;
  uint64_t acc = 0;
  int bits = 0;
  void Put(int value, int n) {
    // The mask keeps a negative or too large value from spilling into the neighbouring fields.
    acc |= uint64_t(uint32_t(value) & ((1u << n) - 1)) << bits;
    bits += n;
    while (bits >= 8) {
      *p++ = uint8_t(acc);
      acc >>= 8;
      bits -= 8;
    }
  }
  void Flush() {
    if (bits > 0) *p++ = uint8_t(acc);
    acc = 0;
    bits = 0;
  }
};

constexpr int kLarBits[8] = {6, 6, 5, 5, 4, 4, 3, 3};

void ReadFrame(BitReader& r, GsmFrame* f) {
  for (int i = 0; i < 8; ++i) f->larc[i] = r.Take(kLarBits[i]);
  for (int j = 0; j < 4; ++j) {
    f->nc[j] = r.Take(7);
    f->bc[j] = r.Take(2);
    f->mc[j] = r.Take(2);
    f->xmaxc[j] = r.Take(6);
    for (int i = 0; i < 13; ++i) f->xmc[j][i] = r.Take(3);
  }
}

void WriteFrame(BitWriter& w, const GsmFrame& f) {
  for (int i = 0; i < 8; ++i) w.Put(f.larc[i], kLarBits[i]);
  for (int j = 0; j < 4; ++j) {
    w.Put(f.nc[j], 7);
    w.Put(f.bc[j], 2);
    w.Put(f.mc[j], 2);
    w.Put(f.xmaxc[j], 6);
    for (int i = 0; i < 13; ++i) w.Put(f.xmc[j][i], 3);
  }
}

// Decodes as many whole blocks as both input and destination can hold; a partial block at the end
// is dropped. For example, 200 input bytes make 3 blocks, or 1920 bytes of 16-bit PCM. One state
// serves all blocks, which keeps the sound continuous across them.
template <typename Store>
size_t DecodeBlocks(const uint8_t* data, size_t size, uint8_t* dest, size_t dest_bytes, size_t bytes_per_block,
                    Store store) {
  if (!data || !dest) return 0;
  size_t blocks = size / 65;
  if (blocks > dest_bytes / bytes_per_block) blocks = dest_bytes / bytes_per_block;
  GsmState state;
  GsmFrame frames[2];
  int16_t pcm[2 * kGsmFrameSamples];
  for (size_t b = 0; b < blocks; ++b) {
    UnpackWav49Block(data + b * 65, &frames[0], &frames[1]);
    DecodeGsmFrame(state, frames[0], pcm);
    DecodeGsmFrame(state, frames[1], pcm + kGsmFrameSamples);
    store(pcm, dest + b * bytes_per_block);
  }
  return blocks * bytes_per_block;
}

}  // namespace

void UnpackWav49Block(const uint8_t* block, GsmFrame* first, GsmFrame* second) {
  // Both frames must share one reader: a frame takes 260 bits, so the second starts in the middle
  // of byte 32.
  BitReader r{block};
  ReadFrame(r, first);
  ReadFrame(r, second);
}

void PackWav49Block(const GsmFrame& first, const GsmFrame& second, uint8_t* block) {
  BitWriter w{block};
  WriteFrame(w, first);
  WriteFrame(w, second);
  w.Flush();
}

void DecodeGsmFrame(GsmState& s, const GsmFrame& f, int16_t* out) {
  int16_t erp[40];
  int16_t wt[kGsmFrameSamples];
  // The first 120 entries of dp0 are the history that LongTermSynthesis reads and shifts; the new
  // subframe goes behind them.
  int16_t* drp = s.dp0 + 120;
  for (int j = 0; j < 4; ++j) {
    RpeDecoding(f.xmaxc[j], f.mc[j], f.xmc[j], erp);
    LongTermSynthesis(s, f.nc[j], f.bc[j], erp, drp);
    // Saved now because the next subframe is written to the same place.
    std::memcpy(wt + j * 40, drp, 40 * sizeof(int16_t));
  }
  ShortTermSynthesis(s, f.larc, wt, out);
  Postprocess(s, out);
}

size_t DecodeGsm16(const uint8_t* data, size_t size, uint8_t* dest, size_t dest_bytes) {
  return DecodeBlocks(data, size, dest, dest_bytes, 640, [](const int16_t* pcm, uint8_t* out) {
    for (int i = 0; i < 320; ++i) {
      // Written low byte first, so the result does not depend on the host's byte order or on the
      // alignment of dest.
      out[2 * i] = uint8_t(pcm[i]);
      out[2 * i + 1] = uint8_t(uint16_t(pcm[i]) >> 8);
    }
  });
}

size_t DecodeGsm8(const uint8_t* data, size_t size, uint8_t* dest, size_t dest_bytes) {
  return DecodeBlocks(data, size, dest, dest_bytes, 320, [](const int16_t* pcm, uint8_t* out) {
    // Keeps the high byte and flips its sign bit to get unsigned samples: -32768 becomes 0, 0
    // becomes 128 and 32767 becomes 255.
    for (int i = 0; i < 320; ++i) out[i] = uint8_t((uint16_t(pcm[i]) >> 8) ^ 0x80);
  });
}

}  // namespace vv::audio
