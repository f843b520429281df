// The mixer the platform's audio callback runs: each playing channel's ring
// read at the channel's frequency (linear interpolation), scaled by its
// volume and pan gains, summed and saturated into 44,100 Hz stereo.
#include <algorithm>
#include <cstring>

#include "audio/sound_device.h"

namespace vv::audio {
namespace {

// Mixes by absolute frame counts: the writers advance a channel's written count, MixChannel
// advances played, and both are reduced modulo kRingFrames only to index the ring. MixAudio holds
// mix_lock for the whole call, so a channel cannot be released in the middle of a mix. For each
// chunk it clears a 32-bit accumulator, adds every channel that exists and runs, then clamps the
// sums to 16 bits. A paused channel is skipped and so keeps its position.
template <int Channels>
void MixChannel(ChannelBuffer& b, int32_t* acc, int frames) {
  const uint64_t played = b.played.load(std::memory_order_relaxed);
  // The acquire load of written pairs with the writer's release store, so the samples below the
  // limit are visible before they are read.
  const uint64_t limit = std::min(b.written.load(std::memory_order_acquire), b.end.load(std::memory_order_acquire));
  if (played >= limit) return;
  const uint64_t avail = limit - played;
  // A 16.16 step: 22050 Hz gives 32768, half a ring frame per output frame.
  const uint32_t step = uint32_t((uint64_t(b.frequency.load(std::memory_order_relaxed)) << 16) / kOutputRate);
  const int32_t gl = b.gain_left.load(std::memory_order_relaxed);
  const int32_t gr = b.gain_right.load(std::memory_order_relaxed);
  const int16_t* ring = b.ring.data();
  uint64_t idx = 0;
  uint32_t frac = b.fraction;
  uint32_t r = uint32_t(played % kRingFrames);
  for (int i = 0; i < frames && idx < avail; ++i) {
    const uint32_t r1 = r + 1 == kRingFrames ? 0 : r + 1;
    // The last available frame has no successor yet, so it is held instead of blended with a stale
    // one.
    const bool has_next = idx + 1 < avail;
    const int32_t f15 = int32_t(frac >> 1);  // keeps the products inside 32 bits
    if constexpr (Channels == 1) {
      const int32_t s0 = ring[r];
      const int32_t s1 = has_next ? ring[r1] : s0;
      const int32_t v = s0 + (((s1 - s0) * f15) >> 15);
      acc[2 * i] += (v * gl) >> 15;
      acc[2 * i + 1] += (v * gr) >> 15;
    } else {
      const int32_t l0 = ring[2 * r], r0 = ring[2 * r + 1];
      const int32_t l1 = has_next ? ring[2 * r1] : l0;
      const int32_t rr1 = has_next ? ring[2 * r1 + 1] : r0;
      acc[2 * i] += ((l0 + (((l1 - l0) * f15) >> 15)) * gl) >> 15;
      acc[2 * i + 1] += ((r0 + (((rr1 - r0) * f15) >> 15)) * gr) >> 15;
    }
    frac += step;
    const uint32_t adv = frac >> 16;
    frac &= 0xFFFF;
    idx += adv;
    r += adv;
    while (r >= kRingFrames) r -= kRingFrames;
  }
  // A step above one frame can jump past the limit; played must not.
  if (idx > avail) idx = avail;
  b.fraction = frac;
  b.played.store(played + idx, std::memory_order_release);
}

}  // namespace

void MixAudio(int16_t* out, int frames) {
  SoundState& s = Sound();
  std::lock_guard lock(s.mix_lock);
  while (frames > 0) {
    const int n = std::min(frames, kMixChunkFrames);
    std::memset(s.mix_acc, 0, sizeof(int32_t) * 2 * size_t(n));
    for (int p = kFirstChannel; p <= kLastChannel; ++p) {
      ChannelBuffer& b = s.channels[p].buffer;
      if (!b.exists.load(std::memory_order_acquire) || !b.running.load(std::memory_order_acquire)) continue;
      if (b.channels == 2) MixChannel<2>(b, s.mix_acc, n);
      else MixChannel<1>(b, s.mix_acc, n);
    }
    for (int i = 0; i < 2 * n; ++i) out[i] = int16_t(std::clamp(s.mix_acc[i], -32768, 32767));
    out += 2 * n;
    frames -= n;
  }
}

}  // namespace vv::audio
