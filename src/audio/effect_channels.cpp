// Holding, releasing and resetting the effect channels.
#include "audio/effect_channels.h"

#include "audio/sound_device.h"

namespace vv::audio {
namespace {

// Pauses and resumes the effect channels through their buffers' running flags, and clears the
// bookkeeping kept beside them. Holding leaves the playing flag alone, so releasing restarts just
// the channels that still carry it.
void SetRunning(bool on) {
  for (int c = kFirstEffectChannel; c <= kLastEffectChannel; ++c) {
    ChannelRecord& rec = Sound().channels[PhysicalChannel(c)];
    if (!rec.buffer.exists.load(std::memory_order_acquire)) continue;
    rec.buffer.running.store(on && (rec.flags & kFlagPlaying), std::memory_order_release);
  }
}

}  // namespace

void HoldEffectChannels() { SetRunning(false); }
void ReleaseEffectChannels() { SetRunning(true); }

// The reserved and speech marks stay, since they outlast a sound. Dropping the number stops a
// finished sound from being matched to this channel.
void ReleaseStoppedEffectChannels() {
  for (int c = kFirstEffectChannel; c <= kLastEffectChannel; ++c) {
    if (ChannelPlaying(c)) continue;
    EffectChannel& fx = Sound().effects[c];
    fx.sound = -1;
    fx.replaceable = false;
  }
}

void ResetEffectChannelFlags() {
  for (int c = kFirstEffectChannel; c <= kLastEffectChannel; ++c) {
    EffectChannel& fx = Sound().effects[c];
    fx.reserved = false;
    fx.muted_for_speech = false;
    fx.replaceable = false;
  }
}

}  // namespace vv::audio
