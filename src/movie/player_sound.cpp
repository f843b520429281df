// The movie's sound: the prologue and each frame's record decoded into the
// five-second ring, which channel 1 plays round and round while the player
// writes about 2.5 seconds ahead of it; the lead steers the picture clock.
#include <algorithm>
#include <cstring>

#include "audio/sound_device.h"
#include "movie/player.h"
#include "movie/player_internal.h"
#include "shell/config.h"

namespace vv::movie {
namespace {

constexpr uint32_t kRingBytes = static_cast<uint32_t>(kSoundRingBytes);

// The ring as a channel's stream. The refill worker reads it on its own
// thread while the player writes further ahead; both sides touch the ring
// only inside the sound device's exclusion (RefillRound / EnterSound), so
// every byte is handed over in order.
class RingStream final : public audio::ChannelStream {
 public:
  explicit RingStream(std::span<const int16_t> ring) : ring_(ring) {}
  size_t Fill(int16_t* out, size_t frames) override {
    for (size_t done = 0; done < frames;) {
      const size_t n = std::min(frames - done, (ring_.size() - pos_) / 2);
      std::memcpy(out + 2 * done, ring_.data() + pos_, n * 4);
      pos_ += 2 * n;
      if (pos_ >= ring_.size()) pos_ = 0;
      done += n;
    }
    return frames;
  }
  uint32_t LoopBytes() const override { return static_cast<uint32_t>(ring_.size() * 2); }

 private:
  std::span<const int16_t> ring_;
  size_t pos_ = 0;  // samples
};

// Copies `samples` into the ring at the write position, round its end.
void WriteRing(MovieState& s, const int16_t* samples, size_t count) {
  std::span<int16_t> ring = s.buffers.sound_ring;
  size_t at = s.ring_write / 2;
  while (count > 0) {
    const size_t n = std::min(count, ring.size() - at);
    std::memcpy(ring.data() + at, samples, n * 2);
    samples += n;
    count -= n;
    at = (at + n) % ring.size();
  }
  s.ring_write = static_cast<uint32_t>(at * 2);
}

}  // namespace

int MovieSoundVolume() { return std::min(2 * int(shell::ConfigWord(shell::kCfgMusicVol)), 127); }

void DecodePrologue() {
  MovieState& s = Player();
  s.ring_write = kRingWriteStart;
  if (!s.sound) return;  // nothing would play the ring
  audio::ParseSndHeader(s.buffers.stream.first(kSoundHeaderBytes), &s.sound_header);
  audio::InitAdpcm(s.sound_decoder, s.sound_header,
                   s.buffers.stream.subspan(kSoundHeaderBytes, kPrologueAdpcmBytes), 2);
  std::span<int16_t> ring = s.buffers.sound_ring;
  std::fill(ring.begin(), ring.end(), 0);
  audio::DecodeAdpcmStereo(s.sound_decoder, false, ring.data(), kPrologueDecodedBytes / 2);
}

void StartMovieSound() {
  MovieState& s = Player();
  if (!s.sound) return;
  auto stream = std::make_unique<RingStream>(s.buffers.sound_ring);
  if (audio::PlayStreamOnChannel(kMovieChannel, std::move(stream), kMovieSoundFlags, kMovieRate, kMovieSoundVolume,
                                 kMovieSoundPan) != 0) {
    s.sound = false;  // frames follow the clock alone
    return;
  }
  s.sound_playing = true;
  audio::SetRawChannelVolume(kMovieChannel, MovieSoundVolume());
  s.shown_position = audio::ChannelPosition(kMovieChannel);
}

void StopMovieSound() {
  MovieState& s = Player();
  if (s.sound_playing) audio::StopChannel(kMovieChannel);
  s.sound_playing = false;
}

void FeedMovieAudio(std::span<const uint8_t> adpcm) {
  MovieState& s = Player();
  const uint32_t played = audio::ChannelPosition(kMovieChannel);
  const uint32_t lead = s.ring_write >= played ? s.ring_write - played : s.ring_write + kRingBytes - played;
  const int d = static_cast<int>(lead / kLeadUnitBytes);
  if (d < kLeadTargetUnits) s.due -= kLeadTargetUnits - d;
  if (d > kLeadTargetUnits) s.due += d - kLeadTargetUnits;

  // The decoder's state runs on from the previous record. A record larger
  // than the scratch buffer is decoded in pieces that fit it.
  audio::AdpcmDecoder& dec = s.sound_decoder;
  dec.data = adpcm;
  dec.base = 0;
  dec.pos = 0;
  dec.total = adpcm.size();
  dec.loop_start = dec.loop_end = UINT32_MAX;
  const size_t piece = s.buffers.sound_scratch.size() / audio::kAdpcmStereoUnitSamples * audio::kAdpcmStereoUnitSamples;
  for (;;) {
    const size_t n = audio::DecodeAdpcmStereo(dec, false, s.buffers.sound_scratch.data(), piece);
    if (n == 0) break;
    audio::EnterSound();
    WriteRing(s, s.buffers.sound_scratch.data(), n);
    audio::LeaveSound();
    if (n < piece) break;
  }
}

}  // namespace vv::movie
