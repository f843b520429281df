// Channel records and the main-thread side of the sound device: opening and
// closing, starting and stopping channels, volume, pan and frequency, the
// play position, pausing, and the busy-flag exclusion with the refill worker.
#include "audio/sound_device.h"

#include <algorithm>
#include <cstring>
#include <thread>

#include "audio/ring_write.h"
#include "audio/sound_format.h"
#include "audio/volume.h"
#include "shell/config.h"

namespace vv::audio {

// Starting a sound follows a fixed order: keep the refill worker out with EnterSound, release the
// old channel, set up the buffer, fill the whole ring, publish it to the mixer, then call
// LeaveSound. Volume, pan and frequency changes go through atomics that the mixer reads for each
// chunk, so they need no such bracket. Callers use logical channel numbers, which PhysicalChannel
// maps to records. The single SoundState is shared by the main thread, the refill worker and the
// audio callback.
SoundState& Sound() {
  static SoundState state;
  return state;
}

namespace {

bool ValidChannel(int channel) { return channel >= kFirstChannel && channel <= kLastChannel; }

// Turns the stored volume and pan into the two factors the mixer multiplies by. Call it after
// changing volume_db or pan_db, or the change is not heard.
void ApplyGains(ChannelRecord& rec) {
  int32_t l, r;
  ChannelGains(rec.volume_db, rec.pan_db, &l, &r);
  rec.buffer.gain_left.store(l, std::memory_order_relaxed);
  rec.buffer.gain_right.store(r, std::memory_order_relaxed);
}

// Resetting the stream destroys it along with its reader, so the refill worker must not be using
// the record at that moment.
void ClearRecord(ChannelRecord& rec) {
  rec.pan = 128;
  rec.frequency = 0;
  rec.flags = 0;
  rec.source.clear();
  rec.write_position = rec.bytes_written = rec.total_size = 0;
  rec.loop_start = rec.loop_end = rec.ring_fill = 0;
  rec.volume_db = 0;
  rec.pan_db = 0;
  rec.stream.reset();
}

// Prepares the buffer of a physical channel that was released before.
void SetUpBuffer(ChannelRecord& rec, uint16_t flags, uint32_t rate, int volume, int pan) {
  // Relaxed stores are enough here: the mixer ignores the channel until Publish makes it visible
  // with a release store.
  ChannelBuffer& b = rec.buffer;
  // Any channel count other than 2 in the flags is treated as mono.
  b.channels = (flags & kFlagChannelMask) == 2 ? 2 : 1;
  b.played.store(0, std::memory_order_relaxed);
  b.written.store(0, std::memory_order_relaxed);
  b.end.store(UINT64_MAX, std::memory_order_relaxed);
  b.fraction = 0;
  rec.flags = flags;
  // The record keeps only 16 bits of the rate, while the buffer's own value, which the mixer uses,
  // may go up to kMaxFrequency.
  rec.frequency = uint16_t(std::clamp<uint32_t>(rate, kMinFrequency, 65535));
  b.frequency.store(std::clamp<uint32_t>(rate, kMinFrequency, kMaxFrequency), std::memory_order_relaxed);
  rec.pan = uint8_t(std::max(pan, 1));
  rec.pan_db = PanToDb(pan);
  rec.volume_db = VolumeToDb(volume);
  ApplyGains(rec);
}

// Exists is stored last. The mixer tests it first, so once it reads true the ring, counters and
// gains are visible as well.
void Publish(ChannelRecord& rec) {
  rec.flags |= kFlagPlaying;
  rec.buffer.running.store(true, std::memory_order_release);
  rec.buffer.exists.store(true, std::memory_order_release);
}

}  // namespace

// Taking mix_lock waits for a mix in progress to finish; afterwards the mixer skips the channel.
// The record is cleared outside the lock, so freeing memory or closing a file does not hold up the
// audio callback.
void ReleaseChannel(ChannelRecord& rec) {
  {
    std::lock_guard lock(Sound().mix_lock);
    rec.buffer.exists.store(false, std::memory_order_release);
    rec.buffer.running.store(false, std::memory_order_release);
  }
  ClearRecord(rec);
}

void ResetSound() {
  // Closing first stops the worker and the callback before the shared state is wiped.
  CloseSoundDevice();
  SoundState& s = Sound();
  for (auto& rec : s.channels) ReleaseChannel(rec);
  for (auto& e : s.effects) e = EffectChannel{};
  s.port = AudioPort{};
  s.available = 0;
  s.pump = nullptr;
  s.main_busy = false;
  s.thread_busy = false;
  s.surround = 0;
  s.swap = 0;
  s.lookup = nullptr;
  s.rounds = s.skipped_rounds = 0;
}

// Returns 0 on success, 1 when the device cannot be opened, 2 without timing services and 3 when
// the refill worker does not start. An already open device is closed first.
int OpenSoundDeviceOn(const AudioPort& port, PumpRoutine pump, uint32_t rate) {
  SoundState& s = Sound();
  if (s.open) CloseSoundDevice();
  for (auto& rec : s.channels) {
    ReleaseChannel(rec);
    // Sized for stereo whatever plays later, so starting a sound never reallocates the ring. It
    // must happen before the port opens, since the callback may then run.
    rec.buffer.ring.assign(size_t(kRingFrames) * 2, 0);
  }
  s.port = port;
  s.pump = pump;
  s.available = 0;
  if (!port.open) return 1;
  // The refill worker needs the timing services; without them no sound.
  if (port.timers_running && !port.timers_running()) return 2;
  if (!port.open(int(rate), [](int16_t* out, int frames) { MixAudio(out, frames); })) return 1;
  s.open = true;
  s.format_flags = 0x12;  // stereo, 16-bit
  // Without the worker the rings would run dry, so the device is closed again.
  if (port.start_refill && !port.start_refill(&RefillRound)) {
    if (port.close) port.close();
    s.open = false;
    return 3;
  }
  s.available = 1;
  return 0;
}

void CloseSoundDevice() {
  SoundState& s = Sound();
  if (!s.open) return;
  // The worker stops first, then the device, and only then are the records released.
  if (s.port.stop_refill) s.port.stop_refill();
  if (s.port.close) s.port.close();
  for (auto& rec : s.channels) ReleaseChannel(rec);
  s.open = false;
  s.available = 0;
}

bool SoundAvailable() { return Sound().available.load() != 0; }

// With reversed stereo on, neighbours trade places: 1 becomes 2 and 2 becomes 1, likewise 3 and 4.
// Applying it twice gives back the first number, so map a channel only once.
int PhysicalChannel(int channel) {
  if (!ValidChannel(channel) || shell::ConfigWord(shell::kCfgRevStereoOnOff) == 0) return channel;
  return channel % 2 ? channel + 1 : channel - 1;
}

// Must be paired with LeaveSound on each path out. It does not nest: the flag is a plain boolean,
// so an inner LeaveSound would let the worker in too early.
void EnterSound() {
  SoundState& s = Sound();
  // Raise our flag first, then wait for a running round: the worker raises
  // its own flag before it looks at ours, so the two can never both go on.
  s.main_busy.store(true);
  while (s.thread_busy.load()) {
    if (s.pump) s.pump();
    else std::this_thread::yield();
  }
}

void LeaveSound() { Sound().main_busy.store(false); }

// Copies the samples, so the caller may free them afterwards. Loop bounds are byte offsets into
// pcm. Returns 1 when nothing was started.
int PlayOnChannel(int channel, std::span<const uint8_t> pcm, uint32_t loop_start, uint32_t loop_end,
                  uint16_t flags, uint32_t rate, int volume, int pan) {
  SoundState& s = Sound();
  if (!s.open || pcm.empty() || !ValidChannel(channel)) return 1;
  ChannelRecord& rec = s.channels[PhysicalChannel(channel)];
  EnterSound();
  ReleaseChannel(rec);
  SetUpBuffer(rec, flags, rate, volume, pan);
  const uint32_t frame_bytes = 2u * uint32_t(rec.buffer.channels);
  // Rounds down to whole frames: 1,003 bytes of stereo become 1,000. Less than one frame gives 0,
  // and the channel then stays released.
  const uint32_t size = uint32_t(std::min<size_t>(pcm.size(), UINT32_MAX)) / frame_bytes * frame_bytes;
  if (size == 0) {
    LeaveSound();
    return 1;
  }
  rec.source.assign(pcm.begin(), pcm.begin() + size);
  rec.total_size = size;
  // The end is limited first because the start is then limited to it. With 1,000 stereo bytes, an
  // end of 5,000 becomes 1,000 and a start of 6 becomes 4. Equal bounds mean no loop.
  rec.loop_end = std::min(loop_end, size) / frame_bytes * frame_bytes;
  rec.loop_start = std::min(loop_start, rec.loop_end) / frame_bytes * frame_bytes;
  rec.ring_fill = size > kRingFrames * frame_bytes ? kRingFrames * frame_bytes : 0;
  // Filling the whole ring now gives the mixer sound at once, without waiting for the worker's
  // next round.
  FillFromSource(rec, 0, kRingFrames);
  rec.buffer.written.store(kRingFrames, std::memory_order_relaxed);
  Publish(rec);
  LeaveSound();
  return 0;
}

// Takes the stream over; on an early return it is destroyed with the parameter. The first fill
// runs on the calling thread and uses the same scratch buffer as the worker, so it must stay
// inside EnterSound and LeaveSound.
int PlayStreamOnChannel(int channel, std::unique_ptr<ChannelStream> stream, uint16_t flags, uint32_t rate,
                        int volume, int pan) {
  SoundState& s = Sound();
  if (!s.open || !stream || !ValidChannel(channel)) return 1;
  ChannelRecord& rec = s.channels[PhysicalChannel(channel)];
  EnterSound();
  ReleaseChannel(rec);
  SetUpBuffer(rec, flags, rate, volume, pan);
  rec.stream = std::move(stream);
  FillFromStream(rec, 0, kRingFrames);
  rec.buffer.written.store(kRingFrames, std::memory_order_relaxed);
  Publish(rec);
  LeaveSound();
  return 0;
}

void StopChannel(int channel) {
  if (!ValidChannel(channel)) return;
  EnterSound();
  ReleaseChannel(Sound().channels[PhysicalChannel(channel)]);
  LeaveSound();
}

// Doubles the game's 0 to 64 scale into the raw one: 32 becomes 64.
void SetChannelVolume(int channel, int volume) { SetRawChannelVolume(channel, volume * 2); }

// Lasts only until the channel is started again, since SetUpBuffer sets a volume of its own.
void SetRawChannelVolume(int channel, int volume) {
  if (!ValidChannel(channel)) return;
  ChannelRecord& rec = Sound().channels[PhysicalChannel(channel)];
  rec.volume_db = VolumeToDb(volume);
  ApplyGains(rec);
}

void SetChannelPan(int channel, int pan) {
  if (!ValidChannel(channel)) return;
  ChannelRecord& rec = Sound().channels[PhysicalChannel(channel)];
  rec.pan = uint8_t(std::clamp(pan, 1, 255));
  rec.pan_db = PanToDb(pan);
  ApplyGains(rec);
}

void SetChannelFrequency(int channel, int hz) {
  if (!ValidChannel(channel)) return;
  ChannelRecord& rec = Sound().channels[PhysicalChannel(channel)];
  // Clamping as a signed value turns a negative rate into kMinFrequency instead of a huge unsigned
  // one.
  const uint32_t f = uint32_t(std::clamp<int64_t>(hz, kMinFrequency, kMaxFrequency));
  rec.frequency = uint16_t(std::min<uint32_t>(f, 65535));
  rec.buffer.frequency.store(f, std::memory_order_relaxed);
}

// A paused channel still counts as playing, because the running flag is not consulted.
bool ChannelPlaying(int channel) {
  if (!ValidChannel(channel)) return false;
  const ChannelBuffer& b = Sound().channels[PhysicalChannel(channel)].buffer;
  return b.exists.load(std::memory_order_acquire) &&
         b.played.load(std::memory_order_acquire) < b.end.load(std::memory_order_acquire);
}

// Gives a byte offset into the sound, folded back into the loop when there is one. A channel that
// does not exist gives 0.
uint32_t ChannelPosition(int channel) {
  if (!ValidChannel(channel)) return 0;
  const ChannelRecord& rec = Sound().channels[PhysicalChannel(channel)];
  if (!rec.buffer.exists.load(std::memory_order_acquire)) return 0;
  const uint64_t bytes = rec.buffer.played.load(std::memory_order_acquire) * 2u * uint64_t(rec.buffer.channels);
  if (rec.stream) {
    const uint32_t loop = rec.stream->LoopBytes();
    return loop ? uint32_t(bytes % loop) : uint32_t(bytes);
  }
  // With a loop from 400 to 1,000 and 1,700 bytes played, the result is 400 + 700 % 600 = 500.
  if (rec.loop_end > rec.loop_start && bytes >= rec.loop_end)
    return rec.loop_start + uint32_t((bytes - rec.loop_end) % (rec.loop_end - rec.loop_start));
  return uint32_t(std::min<uint64_t>(bytes, rec.total_size));
}

// Mode 0 pauses and any other value resumes. Paused channels keep their ring and position, so they
// go on where they stopped.
void PauseAllSound(int mode) {
  for (int p = kFirstChannel; p <= kLastChannel; ++p) {
    ChannelRecord& rec = Sound().channels[p];
    if (!rec.buffer.exists.load(std::memory_order_acquire)) continue;
    rec.buffer.running.store(mode != 0 && (rec.flags & kFlagPlaying), std::memory_order_release);
  }
}

void PauseSoundHook() { PauseAllSound(0); }
void ResumeSoundHook() { PauseAllSound(1); }

// Applies to frames written from now on; those already in the ring play unchanged.
void SetSurroundFlag(int flag) { Sound().surround.store(flag ? 1 : 0); }
// Toggles between 0 and 2, not 0 and 1, because WriteStereoFrames adds this flag to the surround
// flag.
void FlipSwapFlag() { Sound().swap.store(Sound().swap.load() ^ 2); }

}  // namespace vv::audio

namespace vv::audio {

// The pan follows the physical channel: 1 and 3 get 0, 2 and 4 get 255, the rest 128. The logical
// number is what goes to PlayOnChannel, which does the mapping itself.
int PlaySound(int channel, std::span<const uint8_t> decoded, int volume) {
  DecodedView v;
  if (!ViewDecodedSound(decoded, &v)) return 1;
  const int p = PhysicalChannel(channel);
  const int pan = (p == 1 || p == 3) ? 0 : (p == 2 || p == 4) ? 255 : 128;
  return PlayOnChannel(channel, v.pcm, v.header.loop_start, v.header.loop_end, kEffectFlags, kEffectRate,
                       volume * 2, pan);
}

}  // namespace vv::audio
