// Effects and speech on channels 1 to 4: the free-channel choice by channel
// group, reserved and speech-muted channels, and the sound-number
// bookkeeping the script's EFFECT family needs.
#pragma once

#include <cstdint>
#include <span>

#include "audio/sound_device.h"

namespace vv::audio {

// The order a request for channel 1..4 tries.
const int* EffectGroupOrder(int channel);  // four entries

// The scene layer answers a sound number with its decoded sound (empty
// when there is none).
void SetSoundLookup(SoundLookup lookup);

// Chooses a channel and plays sound number `sound` (through the lookup).
// Channel 1..4, or 11..14 for that channel reserved; volume 0..64; mode 0
// takes a channel even when all are busy, mode 1 only a free one and marks
// it replaceable. Returns the logical channel played on, or 0.
int PlayEffect(int channel, int sound, int volume, int mode);
// The same with the decoded sound given.
int PlayEffectSound(int channel, int sound, std::span<const uint8_t> decoded, int volume, int mode);

// A spoken line: the first of the group's first two channels that is not
// playing and not reserved, muted for speech; volume scaled by the speech
// option. Returns the logical channel, or 0 when nothing played.
int PlaySpeech(int channel, std::span<const uint8_t> decoded, int volume);
// A sound file played as a spoken line would be, but scaled by the effects
// option (global gestures and global films).
int PlayGlobalEffect(int channel, std::span<const uint8_t> decoded, int volume);
// The end of a spoken line: the channels muted for it are free again.
void EndSpeechMutes();

// UNLOCKCANAL: the reserved mark of channel 1..4 (or 11..14) goes.
void UnlockChannel(int channel);
// The logical channel 1..4 that last started `sound` and still plays, or 0.
int EffectChannelOf(int sound);
// EFFECTVOLUME: 0 stops the sound's channel; else sets its volume.
void SetEffectVolume(int sound, int volume);

}  // namespace vv::audio
