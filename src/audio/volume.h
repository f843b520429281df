// The volume and pan rules in hundredths of a decibel, and the linear gains
// the mixer applies for them.
#pragma once

#include <cstdint>

namespace vv::audio {

// 0..127 (above counts as 127): trunc(ln(v x 0.007874) x 1600); below 1 is
// -10,000 (silent).
int32_t VolumeToDb(int volume);
// 0 counts as 1; 128 is the centre; below is left, above is right.
int32_t PanToDb(int pan);
// Q15 gain for an attenuation in hundredths of a decibel (0 -> 32768).
int32_t DbToGain(int32_t db);
// Left and right Q15 gains of a channel: pan attenuates the far side.
void ChannelGains(int32_t volume_db, int32_t pan_db, int32_t* left, int32_t* right);

}  // namespace vv::audio
