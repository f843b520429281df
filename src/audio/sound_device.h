// The sound device: seven channel records (0 is the output itself, 1..6 the
// playing channels), each channel a two-second ring refilled every 50 ms by
// the refill worker and read by the mixer at the channel's own frequency.
// Every public call takes logical channels; reverse stereo maps them.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "platform/platform.h"

namespace vv::audio {

inline constexpr int kChannelRecords = 7;
inline constexpr int kFirstChannel = 1;
inline constexpr int kLastChannel = 6;
inline constexpr int kMusicChannel = 5;
inline constexpr uint32_t kOutputRate = 44100;
inline constexpr uint32_t kRefillPeriodMs = 50;
inline constexpr uint32_t kMonoRingBytes = 88200;     // two seconds, 16-bit mono, 22,050 Hz
inline constexpr uint32_t kStereoRingBytes = 176400;  // the same, stereo
inline constexpr uint32_t kRingFrames = 44100;        // either ring, in frames
inline constexpr int kSilentDb = -10000;              // hundredths of a decibel
inline constexpr uint32_t kMinFrequency = 100;
inline constexpr uint32_t kMaxFrequency = 100000;

// Format flags given when a sound starts.
inline constexpr uint16_t kFlagChannelMask = 0x0003;  // 1 mono, 2 stereo
inline constexpr uint16_t kFlag16Bit = 0x0010;
inline constexpr uint16_t kFlagPlaying = 0x0040;
inline constexpr uint16_t kFlagFrequency = 0x0400;
inline constexpr uint16_t kFlagPan = 0x0800;
inline constexpr uint16_t kFlagVolume = 0x1000;
inline constexpr uint16_t kEffectFlags = 0x1811;  // mono, 16-bit, pan and volume
inline constexpr uint16_t kStreamFlags = 0x1016;  // stereo, 16-bit, compressed, volume

// A channel fed piece by piece instead of from a whole PCM block (music,
// movie sound). Fill runs on the refill worker.
class ChannelStream {
 public:
  virtual ~ChannelStream() = default;
  // Writes up to `frames` frames of interleaved 16-bit samples; fewer means
  // the stream has ended.
  virtual size_t Fill(int16_t* out, size_t frames) = 0;
  // A stream that plays one block of its own over and over (the movie's
  // sound ring) gives the block's size: the channel's position is then the
  // offset inside it. 0 for a stream that runs on.
  virtual uint32_t LoopBytes() const { return 0; }
};

// What the platform would be: the output device and the refill worker.
// The program's port drives the platform backend and the timing slot; tests
// install their own and run the mixer and the worker by hand.
struct AudioPort {
  bool (*open)(int rate, platform::AudioCallback callback) = nullptr;
  void (*pause)(bool paused) = nullptr;
  void (*close)() = nullptr;
  bool (*timers_running)() = nullptr;
  bool (*start_refill)(void (*routine)()) = nullptr;
  void (*stop_refill)() = nullptr;
};

// The buffer a channel plays: the ring and what the mixer reads. Counters
// are in frames since the sound started, so "left behind" and "ahead" are
// plain differences.
struct ChannelBuffer {
  std::vector<int16_t> ring;              // kRingFrames frames, allocated at open
  int channels = 1;                       // 1 mono, 2 stereo
  std::atomic<bool> exists{false};        // a sound is set up on the channel
  std::atomic<bool> running{false};       // the buffer plays (pause stops it)
  std::atomic<uint32_t> frequency{22050};
  std::atomic<int32_t> gain_left{0};      // Q15 from volume and pan
  std::atomic<int32_t> gain_right{0};
  std::atomic<uint64_t> played{0};        // mixer: frames consumed
  uint32_t fraction = 0;                  // mixer: 16.16 position within a frame
  std::atomic<uint64_t> written{0};       // refill: frames in the ring so far
  std::atomic<uint64_t> end{UINT64_MAX};  // frame after the last sample; UINT64_MAX while unknown
};

struct ChannelRecord {
  uint8_t pan = 128;
  uint16_t frequency = 0;
  uint16_t flags = 0;
  std::vector<uint8_t> source;   // the sound's PCM, copied: callers may free theirs
  uint32_t write_position = 0;   // next source byte for the ring
  uint32_t bytes_written = 0;
  uint32_t total_size = 0;
  uint32_t loop_start = 0;
  uint32_t loop_end = 0;
  uint32_t ring_fill = 0;        // bytes loaded at start, 0 when the whole sound fit
  // Set from the main thread and the interface tick (music fades).
  std::atomic<int32_t> volume_db{0};
  std::atomic<int32_t> pan_db{0};
  std::unique_ptr<ChannelStream> stream;
  ChannelBuffer buffer;
};

// Per logical effect channel, kept for the effect and speech callers.
struct EffectChannel {
  int sound = -1;
  int volume = 0;
  bool reserved = false;
  bool muted_for_speech = false;
  bool replaceable = false;
};

using PumpRoutine = int (*)();
using SoundLookup = std::span<const uint8_t> (*)(int sound);

inline constexpr int kMixChunkFrames = 1024;
inline constexpr size_t kRefillScratchFrames = 4096;

struct SoundState {
  ChannelRecord channels[kChannelRecords];
  EffectChannel effects[5];  // 1..4
  AudioPort port;
  bool open = false;
  std::atomic<uint16_t> available{0};  // `SoundAvailable`
  uint16_t format_flags = 0;
  PumpRoutine pump = nullptr;
  // Exclusion of the main thread and the refill worker.
  std::atomic<bool> main_busy{false};
  std::atomic<bool> thread_busy{false};
  // Music stereo writes: surround 0 or 1, swap 0 or 2.
  std::atomic<int> surround{0};
  std::atomic<int> swap{0};
  SoundLookup lookup = nullptr;
  // The mixer holds this for one callback; releasing or reusing a buffer
  // takes it, so the mixer never reads a buffer being set up.
  std::mutex mix_lock;
  int32_t mix_acc[kMixChunkFrames * 2] = {};
  int16_t refill_scratch[kRefillScratchFrames * 2] = {};
  uint64_t rounds = 0;         // refill rounds run
  uint64_t skipped_rounds = 0; // rounds skipped because the main thread was inside
};

SoundState& Sound();
// Closes the device if open and clears every record (tests).
void ResetSound();

// Opens the device on the platform and starts the refill worker. 0 when
// ready; non-zero when there is no audio device or the timing services are
// not running (the game then runs silently).
int OpenSoundDevice(PumpRoutine pump, uint32_t rate = kOutputRate);
int OpenSoundDeviceOn(const AudioPort& port, PumpRoutine pump, uint32_t rate = kOutputRate);
void CloseSoundDevice();
bool SoundAvailable();

// The logical-to-physical mapping of reverse stereo (the stored option).
int PhysicalChannel(int channel);

// 0 when playing, 1 otherwise. `pcm` is copied. Volume 0..127, pan 0..255.
int PlayOnChannel(int channel, std::span<const uint8_t> pcm, uint32_t loop_start, uint32_t loop_end,
                  uint16_t flags, uint32_t rate, int volume, int pan);
// The same for a stream, which fills the ring at once and then on every
// refill round. The channel owns the stream until it stops.
int PlayStreamOnChannel(int channel, std::unique_ptr<ChannelStream> stream, uint16_t flags, uint32_t rate,
                        int volume, int pan);
// A decoded sound (12-byte header, then samples) at 22,050 Hz, volume
// 0..64 doubled, panned hard to its physical side.
int PlaySound(int channel, std::span<const uint8_t> decoded, int volume);
void StopChannel(int channel);
void SetChannelVolume(int channel, int volume);
void SetRawChannelVolume(int channel, int volume);
void SetChannelPan(int channel, int pan);
void SetChannelFrequency(int channel, int hz);
bool ChannelPlaying(int channel);
uint32_t ChannelPosition(int channel);
// 0 stops every buffer; 1 or 2 plays again every buffer marked playing.
void PauseAllSound(int mode);
// Hooks for the window's activation (Hooks().pause_sound / resume_sound).
void PauseSoundHook();
void ResumeSoundHook();

// Exclusion with the refill worker (main thread).
void EnterSound();
void LeaveSound();

// The mixer: fills `frames` interleaved stereo frames at 44,100 Hz.
void MixAudio(int16_t* out, int frames);
// One round of the refill worker.
void RefillRound();

// Music stereo-write flags (audio dialog).
void SetSurroundFlag(int flag);   // 0 or 1
void FlipSwapFlag();              // exclusive-or with 2
// Copies `frames` stereo frames applying the surround and swap flags.
void WriteStereoFrames(const int16_t* in, int16_t* out, size_t frames, int surround, int swap);

}  // namespace vv::audio
