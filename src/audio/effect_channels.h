// The effect channels 1 to 4 as the game loop handles them around dialogs
// and between frames: held still and let go again, the records of channels
// that have finished, and the per-scene reset of their flags.
#pragma once

namespace vv::audio {

inline constexpr int kFirstEffectChannel = 1;
inline constexpr int kLastEffectChannel = 4;

// Channels 1-4 stop where they are (a dialog opens) / play on from there.
void HoldEffectChannels();
void ReleaseEffectChannels();
// A channel that has stopped no longer counts as playing its sound, and
// may be taken again.
void ReleaseStoppedEffectChannels();
// Scene start: no channel reserved, muted for speech or replaceable.
void ResetEffectChannelFlags();

}  // namespace vv::audio
