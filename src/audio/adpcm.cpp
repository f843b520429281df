// IMA ADPCM decoder (the published algorithm): tables, one code step, and
// the mono and two-channel loops with their loop-point handling.
#include "audio/adpcm.h"

#include <algorithm>
#include <cstring>

namespace vv::audio {

// Lookups are unchecked, so an index must be kept within 0 to kAdpcmMaxIndex wherever it is set.
const int16_t kImaStepTable[kAdpcmMaxIndex + 1] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,
    25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,
    88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,   253,   279,
    307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,   876,   963,
    1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749,  3024,  3327,
    3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493,  10442, 11487,
    12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

// The sign bit makes no difference, so both halves are alike: small codes lower the index by one,
// large ones raise it by up to eight.
const int8_t kImaIndexTable[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

namespace {

// Takes an eighth of the step, then adds the whole, half and quarter step for bits 4, 2 and 1; bit
// 8 is the sign. From sample 0 and index 0 the step is 7, so code 7 gives 0 + 7 + 3 + 1 = 11 and
// moves the index to 8, where the step is 16.
inline int16_t Step(AdpcmChannelState& c, unsigned code) {
  const int step = kImaStepTable[c.index];
  int diff = step >> 3;
  if (code & 4) diff += step;
  if (code & 2) diff += step >> 1;
  if (code & 1) diff += step >> 2;
  int s = (code & 8) ? c.sample - diff : c.sample + diff;
  s = std::clamp(s, -32768, 32767);
  c.sample = s;
  c.index = std::clamp(c.index + kImaIndexTable[code], 0, kAdpcmMaxIndex);
  return int16_t(s);
}

// Each byte holds two codes, the low half first, so out needs room for 2 * n samples.
inline void DecodeMonoBytes(AdpcmChannelState& c, const uint8_t* in, size_t n, int16_t* out) {
  AdpcmChannelState s = c;
  for (size_t i = 0; i < n; ++i) {
    const unsigned b = in[i];
    out[2 * i] = Step(s, b & 15);
    out[2 * i + 1] = Step(s, b >> 4);
  }
  c = s;
}

// One stereo unit: eight codes of the first channel, eight of the second.
inline void DecodeStereoUnit(AdpcmChannelState* ch, const uint8_t* in, int16_t* out) {
  // Four bytes per channel, written interleaved: byte 3 of the second channel goes to out[13] and
  // out[15].
  for (int c = 0; c < 2; ++c) {
    AdpcmChannelState s = ch[c];
    const uint8_t* w = in + 4 * c;
    for (int k = 0; k < 4; ++k) {
      out[4 * k + c] = Step(s, w[k] & 15);
      out[4 * k + 2 + c] = Step(s, w[k] >> 4);
    }
    ch[c] = s;
  }
}

}  // namespace

int16_t AdpcmDecodeCode(AdpcmChannelState& c, unsigned code) { return Step(c, code & 15); }

namespace {

uint32_t UnitBytes(const AdpcmDecoder& d) { return d.channels == 2 ? kAdpcmStereoUnit : 1; }

size_t TakePending(AdpcmDecoder& d, int16_t* out, size_t max) {
  const size_t n = std::min<size_t>(max, d.pending_count - d.pending_pos);
  std::memcpy(out, d.pending + d.pending_pos, n * sizeof(int16_t));
  d.pending_pos = uint8_t(d.pending_pos + n);
  if (d.pending_pos == d.pending_count) d.pending_pos = d.pending_count = 0;
  return n;
}

// At a unit boundary: takes the loop, remembers the loop-start state.
// Returns false when the data or the window has ended.
bool AtBoundary(AdpcmDecoder& d, bool looping) {
  // Each sample builds on the codes before it, so a jump back needs the state saved at the loop
  // start; without one, decoding runs on. The test is >= because the last unit can reach past the
  // loop end.
  if (looping && d.pos >= d.loop_end && AdpcmLoops(d) && d.loop_saved) {
    d.pos = d.loop_start;
    d.ch[0] = d.at_loop[0];
    d.ch[1] = d.at_loop[1];
  }
  if (d.pos == d.loop_start) {
    d.at_loop[0] = d.ch[0];
    d.at_loop[1] = d.ch[1];
    d.loop_saved = true;
  }
  // A tail shorter than a unit is dropped: stereo data of 20 bytes ends after 16. The min keeps
  // the unsigned difference from wrapping.
  if (d.total - std::min(d.total, d.pos) < UnitBytes(d)) return false;
  // The starved flag tells a caller that the window lacks the next unit, not that the data has
  // ended.
  if (d.pos < d.base || d.pos + UnitBytes(d) > d.base + d.data.size()) {
    d.starved = true;
    return false;
  }
  return true;
}

inline const uint8_t* At(const AdpcmDecoder& d) { return d.data.data() + (d.pos - d.base); }

// Units that can be decoded before the next loop event or the data's end.
size_t UnitsUntilEvent(const AdpcmDecoder& d, bool looping) {
  const uint32_t unit = UnitBytes(d);
  size_t limit = size_t(d.base + d.data.size() - d.pos);
  if (d.pos < d.loop_start) limit = std::min<size_t>(limit, d.loop_start - d.pos);
  // Rounds up to a whole unit: from 0 to a stereo loop end of 20 is 24 bytes, three units. The
  // limit above stops at the loop start so that AtBoundary can save the state there.
  if (looping && d.pos < d.loop_end) limit = std::min<size_t>(limit, (d.loop_end - d.pos + unit - 1) / unit * unit);
  return std::max<size_t>(limit / unit, 1);
}

size_t Decode(AdpcmDecoder& d, bool looping, int16_t* out, size_t max) {
  d.starved = false;
  size_t done = d.pending_count ? TakePending(d, out, max) : 0;
  const uint32_t unit = UnitBytes(d);
  const size_t unit_samples = d.channels == 2 ? kAdpcmStereoUnitSamples : 2;
  while (done < max) {
    if (!AtBoundary(d, looping)) break;
    const size_t whole = (max - done) / unit_samples;
    if (whole == 0) {
      // Too little room for a unit: decode it aside and hand out part of it.
      if (d.channels == 2) DecodeStereoUnit(d.ch, At(d), d.pending);
      else DecodeMonoBytes(d.ch[0], At(d), 1, d.pending);
      // The position moves past the whole unit although some of its samples are still pending; the
      // next call hands those out first.
      d.pos += unit;
      d.pending_pos = 0;
      d.pending_count = uint8_t(unit_samples);
      done += TakePending(d, out + done, max - done);
      break;
    }
    const size_t n = std::min(whole, UnitsUntilEvent(d, looping));
    if (d.channels == 2) {
      for (size_t u = 0; u < n; ++u)
        DecodeStereoUnit(d.ch, At(d) + u * unit, out + done + u * unit_samples);
    } else {
      DecodeMonoBytes(d.ch[0], At(d), n, out + done);
    }
    d.pos += n * unit;
    done += n * unit_samples;
  }
  return done;
}

}  // namespace

void InitAdpcm(AdpcmDecoder& d, const SndHeader& h, std::span<const uint8_t> data, int channels) {
  d = AdpcmDecoder{};
  d.data = data;
  // Stays the length of the whole sound when SetAdpcmWindow later swaps the data.
  d.total = data.size();
  d.channels = channels == 2 ? 2 : 1;
  d.loop_start = h.loop_start;
  d.loop_end = h.size_or_loop_end;
  d.ch[0].sample = h.sample0;
  // A header index outside the step table would make Step read past it.
  d.ch[0].index = std::clamp<int32_t>(h.index0, 0, kAdpcmMaxIndex);
  d.ch[1].sample = h.sample1;
  d.ch[1].index = 0;
}

bool AdpcmLoops(const AdpcmDecoder& d) {
  // The start must lie on a unit boundary, since the position moves in whole units. A loop end
  // past the data passes this test, but decoding then stops at the data's end without looping.
  return d.loop_start < d.loop_end && d.loop_start < d.total && d.loop_start % UnitBytes(d) == 0;
}

void SetAdpcmWindow(AdpcmDecoder& d, std::span<const uint8_t> window) {
  d.data = window;
  // The window's first byte must be the one at the current position. The bytes are not copied, so
  // they must outlive their use.
  d.base = d.pos;
}

size_t DecodeAdpcm(AdpcmDecoder& d, bool looping, int16_t* out, size_t max_samples) {
  // Sets the unit size for this call, so one stream should stay with one of the two functions.
  d.channels = 1;
  return Decode(d, looping, out, max_samples);
}

size_t DecodeAdpcmStereo(AdpcmDecoder& d, bool looping, int16_t* out, size_t max_samples) {
  d.channels = 2;
  return Decode(d, looping, out, max_samples);
}

}  // namespace vv::audio
