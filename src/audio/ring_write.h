// Writing into a channel's ring, shared by the main thread (at start) and
// the refill worker (every 50 ms). Internal to the sound device.
#pragma once

#include <cstdint>

#include "audio/sound_device.h"

namespace vv::audio {

// Writes `frames` frames at absolute frame `at` (wrapping round the ring);
// null `src` writes silence. Stereo writes go through the music flags.
void WriteRing(ChannelRecord& rec, uint64_t at, const uint8_t* src, size_t frames);
// The next `frames` frames of the channel's PCM (looping, or silence after
// its end, which also sets the buffer's end).
void FillFromSource(ChannelRecord& rec, uint64_t at, size_t frames);
// The same from the channel's stream.
void FillFromStream(ChannelRecord& rec, uint64_t at, size_t frames);
// Takes the channel away from the mixer and clears its record.
void ReleaseChannel(ChannelRecord& rec);

}  // namespace vv::audio
