// Effect and speech channel choice over logical channels 1 to 4.
#include "audio/effects.h"

#include <algorithm>

#include "audio/sound_format.h"
#include "shell/config.h"

namespace vv::audio {
namespace {

// Picks a logical channel for each effect or spoken line, scales its volume by the matching option
// and starts it. Requests for 1 or 3 try the odd channels first, those for 2 or 4 the even ones.
// Effects weigh the reserved, speech and replaceable marks kept per channel; speech and global
// effects look at just the first two channels of the order. The sound number is stored after a
// successful start, so that later calls can find the channel by it.
constexpr int kOrderOdd[4] = {1, 3, 2, 4};
constexpr int kOrderEven[4] = {2, 4, 1, 3};

EffectChannel& Fx(int channel) { return Sound().effects[channel]; }

bool Free(int c) { return !ChannelPlaying(c) && !Fx(c).reserved && !Fx(c).muted_for_speech; }

int OptionWord(shell::ConfigWordOffset w) { return shell::ConfigWord(w); }

}  // namespace

const int* EffectGroupOrder(int channel) { return (channel == 2 || channel == 4) ? kOrderEven : kOrderOdd; }

void SetSoundLookup(SoundLookup lookup) { Sound().lookup = lookup; }

int PlayEffect(int channel, int sound, int volume, int mode) {
  if (sound < 0 || !Sound().lookup) return 0;
  return PlayEffectSound(channel, sound, Sound().lookup(sound), volume, mode);
}

int PlayEffectSound(int channel, int sound, std::span<const uint8_t> decoded, int volume, int mode) {
  if (sound < 0 || !SoundAvailable() || volume > 64 || decoded.empty()) return 0;
  // Doubled but capped at full: 20 becomes 40, 50 becomes 64. The option then scales it, so 40
  // with an option of 32 plays at 20.
  volume = std::min(volume * 2, 64);
  int chosen = 0;
  if (channel >= 11 && channel <= 14) {
    // Requests 11 to 14 skip the search and take their channel even while it plays; the mark then
    // keeps Free from offering it until UnlockChannel.
    chosen = channel - 10;
    Fx(chosen).reserved = true;
  } else {
    if (channel < 1 || channel > 4) return 0;
    const int* order = EffectGroupOrder(channel);
    // A replaceable channel counts as available even while it is playing.
    for (int i = 0; i < 4 && !chosen; ++i)
      if (Free(order[i]) || Fx(order[i]).replaceable) chosen = order[i];
    if (mode == 1) {
      if (!chosen) return 0;
      Fx(chosen).replaceable = true;
    } else {
      if (!chosen) chosen = channel;
      Fx(chosen).replaceable = false;
    }
    // The choice can still be reserved, through the replaceable mark or the fallback to the
    // requested channel. The first unreserved one in the order is taken instead; if all four are
    // reserved, the choice stands.
    if (Fx(chosen).reserved) {
      for (int i = 0; i < 4; ++i)
        if (!Fx(order[i]).reserved) {
          chosen = order[i];
          break;
        }
    }
    if (Fx(chosen).muted_for_speech) {
      for (int i = 0; i < 4; ++i)
        if (!Fx(order[i]).muted_for_speech) {
          chosen = order[i];
          break;
        }
    }
  }
  volume = volume * OptionWord(shell::kCfgSFXVol) / 64;
  if (PlaySound(chosen, decoded, volume) != 0) return 0;
  Fx(chosen).sound = sound;
  Fx(chosen).volume = volume;
  return chosen;
}

namespace {

int PlayAsSpoken(int channel, std::span<const uint8_t> decoded, int volume, shell::ConfigWordOffset option,
                 bool mute) {
  if (!SoundAvailable() || decoded.empty()) return 0;
  if (channel > 10) channel -= 10;
  if (channel < 1 || channel > 4) channel = 1;
  const int* order = EffectGroupOrder(channel);
  int chosen = 0;
  for (int i = 0; i < 2 && !chosen; ++i)
    if (!ChannelPlaying(order[i]) && !Fx(order[i]).reserved) chosen = order[i];
  // With both busy or reserved, the first is cut off, unless it is reserved; then the second is
  // used whatever its state.
  if (!chosen) chosen = Fx(order[0]).reserved ? order[1] : order[0];
  if (mute) Fx(chosen).muted_for_speech = true;
  volume = volume * OptionWord(option) / 64;
  if (PlaySound(chosen, decoded, volume) != 0) return 0;
  // Spoken sounds carry no number, so EffectChannelOf and SetEffectVolume never find them.
  Fx(chosen).sound = -1;
  Fx(chosen).volume = volume;
  return chosen;
}

}  // namespace

int PlaySpeech(int channel, std::span<const uint8_t> decoded, int volume) {
  return PlayAsSpoken(channel, decoded, volume, shell::kCfgTalkVol, true);
}

int PlayGlobalEffect(int channel, std::span<const uint8_t> decoded, int volume) {
  return PlayAsSpoken(channel, decoded, volume, shell::kCfgSFXVol, false);
}

void EndSpeechMutes() {
  for (int c = 1; c <= 4; ++c) Fx(c).muted_for_speech = false;
}

void UnlockChannel(int channel) {
  if (channel > 10) channel -= 10;
  if (channel >= 1 && channel <= 4) Fx(channel).reserved = false;
}

// The playing test is needed because a channel keeps its number after the sound ends, until
// ReleaseStoppedEffectChannels clears it.
int EffectChannelOf(int sound) {
  if (sound < 0) return 0;
  for (int c = 1; c <= 4; ++c)
    if (Fx(c).sound == sound && ChannelPlaying(c)) return c;
  return 0;
}

void SetEffectVolume(int sound, int volume) {
  const int c = EffectChannelOf(sound);
  if (!c) return;
  if (volume == 0) StopChannel(c);
  else SetChannelVolume(c, volume);
  Fx(c).volume = volume;
}

}  // namespace vv::audio
