// The refill worker's side of the sound device: one round every 50 ms puts
// the next sound bytes into the part of each ring the mixer has played,
// and frees channels whose one-shot sound has been heard to its end.
#include <algorithm>
#include <cstring>

#include "audio/ring_write.h"
#include "audio/sound_device.h"

namespace vv::audio {

// Tops up the rings behind the mixer. RefillRound releases a channel once played reaches end, and
// otherwise fills all the free room from its PCM or its stream. Both paths write through
// WriteRing, which splits at the ring's wrap, and CopyIn, which applies the stereo flags. The
// buffer's end is UINT64_MAX until the last real frame is known; from there on silence is written.
// The written count moves last, so the mixer sees only finished frames.
void WriteStereoFrames(const int16_t* in, int16_t* out, size_t frames, int surround, int swap) {
  auto neg = [](int16_t v) { return int16_t(-int32_t(v)); };  // -32768 stays -32768
  // Surround is 0 or 1 and swap is 0 or 2, so the sum names each combination: 3 means both are on.
  switch (surround + swap) {
    case 1:
      for (size_t i = 0; i < frames; ++i) {
        const int16_t l = in[2 * i], r = in[2 * i + 1];
        out[2 * i] = neg(l);
        out[2 * i + 1] = r;
      }
      break;
    case 2:
      for (size_t i = 0; i < frames; ++i) {
        const int16_t l = in[2 * i], r = in[2 * i + 1];
        out[2 * i] = r;
        out[2 * i + 1] = l;
      }
      break;
    case 3:
      for (size_t i = 0; i < frames; ++i) {
        const int16_t l = in[2 * i], r = in[2 * i + 1];
        out[2 * i] = r;
        out[2 * i + 1] = neg(l);
      }
      break;
    default:
      std::memmove(out, in, frames * 4);
  }
}

namespace {

void CopyIn(ChannelRecord& rec, int16_t* dst, const uint8_t* src, size_t frames) {
  const int ch = rec.buffer.channels;
  if (!src) {
    std::memset(dst, 0, frames * 2 * size_t(ch));
    return;
  }
  const int surround = Sound().surround.load(std::memory_order_relaxed);
  const int swap = Sound().swap.load(std::memory_order_relaxed);
  // The flags concern only stereo data; mono is copied unchanged.
  if (ch == 1 || (surround | swap) == 0) {
    std::memcpy(dst, src, frames * 2 * size_t(ch));
    return;
  }
  int16_t chunk[512];
  for (size_t done = 0; done < frames;) {
    const size_t n = std::min<size_t>(frames - done, 256);
    // Copying through an int16_t array means the byte source needs no alignment.
    std::memcpy(chunk, src + done * 4, n * 4);
    WriteStereoFrames(chunk, dst + done * 2, n, surround, swap);
    done += n;
  }
}

}  // namespace

void WriteRing(ChannelRecord& rec, uint64_t at, const uint8_t* src, size_t frames) {
  const int ch = rec.buffer.channels;
  int16_t* ring = rec.buffer.ring.data();
  const size_t start = size_t(at % kRingFrames);
  // With 100 frames left before the ring's end and 250 to write, 100 go there and 150 to the
  // front. The rest is not split again, so frames must not exceed kRingFrames.
  const size_t first = std::min(frames, size_t(kRingFrames) - start);
  CopyIn(rec, ring + start * size_t(ch), src, first);
  if (frames > first) CopyIn(rec, ring, src ? src + first * 2 * size_t(ch) : nullptr, frames - first);
}

void FillFromSource(ChannelRecord& rec, uint64_t at, size_t frames) {
  const uint32_t frame_bytes = 2u * uint32_t(rec.buffer.channels);
  const bool loops = rec.loop_end > rec.loop_start;
  while (frames > 0) {
    // Rewinding inside the loop lets a loop shorter than the room repeat several times in one
    // call.
    if (loops && rec.write_position >= rec.loop_end) rec.write_position = rec.loop_start;
    const uint32_t stop = loops ? rec.loop_end : rec.total_size;
    // The inner min keeps the unsigned difference from wrapping when the position is past the
    // stop.
    const size_t avail = (stop - std::min(stop, rec.write_position)) / frame_bytes;
    if (avail == 0) {
      // Set only once, at the first silent frame. Later rounds add more silence but must not move
      // the end.
      if (rec.buffer.end.load(std::memory_order_relaxed) == UINT64_MAX)
        rec.buffer.end.store(at, std::memory_order_release);
      WriteRing(rec, at, nullptr, frames);
      return;
    }
    const size_t n = std::min(avail, frames);
    WriteRing(rec, at, rec.source.data() + rec.write_position, n);
    rec.write_position += uint32_t(n * frame_bytes);
    rec.bytes_written += uint32_t(n * frame_bytes);
    at += n;
    frames -= n;
  }
}

void FillFromStream(ChannelRecord& rec, uint64_t at, size_t frames) {
  SoundState& s = Sound();
  const size_t per_frame = size_t(rec.buffer.channels);
  // The scratch buffer is sized in stereo frames, so it holds twice as many mono frames.
  const size_t scratch_frames = kRefillScratchFrames * 2 / per_frame;
  while (frames > 0) {
    if (!rec.stream || rec.buffer.end.load(std::memory_order_relaxed) != UINT64_MAX) {
      WriteRing(rec, at, nullptr, frames);
      return;
    }
    const size_t ask = std::min(frames, scratch_frames);
    const size_t got = std::min(rec.stream->Fill(s.refill_scratch, ask), ask);
    WriteRing(rec, at, reinterpret_cast<const uint8_t*>(s.refill_scratch), got);
    rec.bytes_written += uint32_t(got * 2 * per_frame);
    at += got;
    frames -= got;
    // A short fill marks the end here; the next pass then writes silence into what is left.
    if (got < ask) rec.buffer.end.store(at, std::memory_order_release);
  }
}

void RefillRound() {
  SoundState& s = Sound();
  // Raised before main_busy is read. Together with the reverse order in EnterSound, this keeps
  // both threads from working on the records at once.
  s.thread_busy.store(true);
  if (s.main_busy.load()) {
    s.thread_busy.store(false);
    // A skipped round loses no sound data: the mixer goes on with what the ring holds, and the
    // next round fills the larger gap.
    ++s.skipped_rounds;
    return;
  }
  for (int p = kFirstChannel; p <= kLastChannel; ++p) {
    ChannelRecord& rec = s.channels[p];
    ChannelBuffer& b = rec.buffer;
    if (!b.exists.load(std::memory_order_acquire)) continue;
    const uint64_t played = b.played.load(std::memory_order_acquire);
    if (played >= b.end.load(std::memory_order_acquire)) {
      ReleaseChannel(rec);
      continue;
    }
    const uint64_t written = b.written.load(std::memory_order_relaxed);
    // Written minus played is what is still unheard. If the ring was full and 2,205 frames have
    // been played since, the room is 2,205.
    const size_t room = size_t(kRingFrames - std::min<uint64_t>(written - played, kRingFrames));
    if (room == 0) continue;
    if (rec.stream) FillFromStream(rec, written, room);
    else FillFromSource(rec, written, room);
    // Advances by the whole room even after the sound's end, because the remainder was filled with
    // silence.
    b.written.store(written + room, std::memory_order_release);
  }
  ++s.rounds;
  s.thread_busy.store(false);
}

}  // namespace vv::audio
