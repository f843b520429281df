// PlayMovieStep: the five set-up reads, then one playing step per call
// (recovery, stall, the wait for the frame's tick, the block switch, the
// frame and the read-ahead), streaming the file through the stream buffer.
#include <algorithm>

#include "audio/sound_device.h"
#include "io/file.h"
#include "movie/player.h"
#include "movie/player_internal.h"
#include "platform/platform.h"
#include "shell/config.h"
#include "shell/timing.h"

namespace vv::movie {
namespace {

void Mark() { Player().mark = shell::TickCount(); }

// Reads `count` bytes of the file into the stream buffer at `pos`.
bool ReadInto(size_t pos, size_t count) {
  MovieState& s = Player();
  if (io::ReadFile(s.slot, s.buffers.stream.data() + pos, static_cast<int64_t>(count)) != 0) return false;
  s.bytes_read += static_cast<int64_t>(count);
  return true;
}

int SetupStep() {
  MovieState& s = Player();
  switch (s.setup) {
    case 1: {
      if (!ReadInto(0, kAvxHeaderBytes)) return -1;
      const uint8_t* h = s.buffers.stream.data();
      s.sequences = h[0];
      if (h[3] != kAvxMark) return MovieBroken("not a movie (header byte 3 is " + std::to_string(h[3]) + ")");
      s.setup_remaining = kSoundPrologueBytes;
      s.setup = 2;
      return 1;
    }
    case 2: {
      const size_t n = std::min(s.setup_remaining, kSetupReadBytes);
      if (!ReadInto(kSoundPrologueBytes - s.setup_remaining, n)) return -1;
      s.setup_remaining -= n;
      if (s.setup_remaining == 0) s.setup = 3;
      return 1;
    }
    case 3:
      DecodePrologue();
      if (ReadBlockSize() != 0) return -1;
      s.played_size = s.setup_remaining = s.read_size;
      s.setup = 4;
      return 1;
    case 4: {
      const size_t n = std::min(s.setup_remaining, kSetupReadBytes);
      if (!ReadInto(s.played_size - s.setup_remaining, n)) return -1;
      s.setup_remaining -= n;
      if (s.setup_remaining == 0) s.setup = 5;
      return 1;
    }
    default:
      if (ReadBlockSize() != 0) return -1;
      StartMovieSound();
      Mark();
      s.setup = 0;
      return 1;
  }
}

// The last moment before a frame is due. The clock has to run meanwhile:
// on the virtual clock time moves only while the program waits, so a spin
// would never end. A waiting message goes first (the caller pumps it).
bool WaitForFrame() {
  auto& backend = platform::Get();
  while (FrameDue() > 0) {
    if (!shell::TimersRunning() || shell::TimersPaused() || backend.HasMessage()) return false;
    const uint64_t soon = backend.VirtualTime() ? shell::NextSlotDueMicros() : backend.NowMicros() + 1000;
    backend.WaitUntil(std::min(soon, shell::NextSlotDueMicros()));
    shell::RunDueSlots();
  }
  return true;
}

// The stream position the read-ahead may fill up to: the end of the block
// being read while it is the one being played, else the frame position
// (only bytes already played are overwritten).
size_t AheadCount(MovieState& s, size_t most) {
  if (s.read_block == s.played_block) return std::min(s.read_size, most);
  return std::min(s.frame_pos - std::min(s.read_pos, s.frame_pos), most);
}

bool FrameReady(const MovieState& s) {
  if (s.read_block != s.played_block) return true;
  if (uint64_t{s.frame_pos} + kFrameSizeBytes > s.read_pos) return false;
  const uint32_t size = ReadLe32(s.buffers.stream.data() + s.frame_pos);
  return uint64_t{s.frame_pos} + size <= s.read_pos;
}

int ShowFrame(MovieState& s) {
  if (s.sound_playing) s.shown_position = audio::ChannelPosition(kMovieChannel);
  const bool new_sequence = s.decode.number == s.decode.sequence.frame_count;
  const std::span<const uint8_t> rest = PlayedBlockFrom(s.frame_pos);
  if (s.played_block == s.cut_block && (rest.size() < kFrameSizeBytes || ReadLe32(rest.data()) > rest.size()))
    return 0;  // the file ends inside this frame
  MovieFrame frame;
  std::string why;
  if (!ParseMovieFrame(rest, new_sequence, &frame, &why))
    return MovieBroken("block " + std::to_string(s.played_block) + ": " + why);
  if (DecodeMovieFrame(frame) != 0) return -1;
  if (shell::ConfigWord(shell::kCfgDialogOnOff) == 1 || !s.sound) DrawMovieSubtitles();
  if (s.sound_playing) FeedMovieAudio(frame.audio);
  s.due += s.frame_period;
  s.frame_pos += frame.length;
  if (s.decode.number == s.decode.sequence.frame_count) {
    ++s.finished;
    if (s.finished == s.sequences) return 0;
  }
  const size_t count = s.read_block == s.played_block ? s.read_size : s.frame_pos - std::min(s.read_pos, s.frame_pos);
  const int64_t got = ReadMovieAhead(s.read_pos, count);
  if (got < 0) return -1;
  s.read_pos += static_cast<size_t>(got);
  return 1;
}

int PlayingStep() {
  MovieState& s = Player();
  // 1. After a stall: wait until the looping ring brings the sound back to
  // where the last frame was shown, then go on from there.
  if (s.stall >= kRecovering) {
    if (s.sound_playing) {
      const uint32_t now = audio::ChannelPosition(kMovieChannel);
      const uint32_t apart = now > s.shown_position ? now - s.shown_position : s.shown_position - now;
      if (apart > kRecoveryWindowBytes) return 1;
      audio::SetRawChannelVolume(kMovieChannel, MovieSoundVolume());
    }
    s.stall = 0;
    s.due = 0;
    Mark();
  }
  // 2. More than three seconds late: silence, and read what can be read.
  if (FrameDue() < kStallDue) {
    if (s.sound_playing) audio::SetRawChannelVolume(kMovieChannel, 0);
    s.due = kStallReadDue;
    Mark();
    const int64_t got = ReadMovieAhead(s.read_pos, AheadCount(s, kStallReadBytes));
    if (got < 0) return -1;
    s.read_pos += static_cast<size_t>(got);
    ++s.stall;
    if (got == 0) s.stall = kRecovering;
    else s.due = kNotReadyDue;
    return 1;
  }
  // 3-4. Not due yet; the last tick before it is waited for here.
  if (FrameDue() >= 2) return 1;
  if (!WaitForFrame()) return 1;
  // 5. Block switch.
  if (s.frame_pos == s.played_size) {
    if (s.played_block == s.read_block) return MovieBroken("block " + std::to_string(s.played_block + 1) + " was never read");
    ++s.played_block;
    s.frame_pos = 0;
    s.played_size = s.read_size;
  }
  // 6-7. The frame, if it has arrived.
  s.frame_ready = FrameReady(s);
  if (s.frame_ready) {
    const int r = ShowFrame(s);
    if (r != 1) return r;
  } else {
    // A file cut short ends where its data ends; waiting would stall and
    // recover for ever.
    if (s.bytes_read >= s.file_length) return 0;
    s.due = kNotReadyDue;
  }
  // 8. The block being played is all in: read the next one's size.
  if (s.read_pos == s.read_size && s.read_block == s.played_block) {
    if (ReadBlockSize() != 0) return -1;
    s.read_pos = 0;
    ++s.read_block;
  }
  return 1;
}

}  // namespace

std::span<const uint8_t> PlayedBlockFrom(size_t pos) {
  const MovieState& s = Player();
  const size_t end = std::min(s.played_size, s.buffers.stream.size());
  return std::span<const uint8_t>(s.buffers.stream).subspan(std::min(pos, end), end - std::min(pos, end));
}

int64_t FrameDue() {
  const MovieState& s = Player();
  return int64_t{s.due} - int64_t{static_cast<uint32_t>(shell::TickCount() - s.mark)};
}

int64_t ReadMovieAhead(size_t position, size_t count) {
  MovieState& s = Player();
  if (count == 0) return 0;
  if (s.bytes_read >= s.file_length) {
    // The block being read ends where the file does.
    if (position < s.read_size) {
      s.read_size = position;
      s.cut_block = s.read_block;
    }
    return 0;
  }
  if (position >= s.read_size) return 0;
  count = std::min(count, s.read_size - position);
  count = std::min<uint64_t>(count, static_cast<uint64_t>(s.file_length - s.bytes_read));
  int64_t total = 0;
  while (count > 0 && (FrameDue() > 1 || !s.frame_ready)) {
    const size_t n = std::min(count, kAheadPieceBytes);
    if (!ReadInto(position, n)) return -1;
    position += n;
    total += static_cast<int64_t>(n);
    count -= n;
  }
  return total;
}

int ReadBlockSize() {
  MovieState& s = Player();
  s.read_size = 0;
  // Fewer than four bytes left is the end of the file as much as none.
  if (s.file_length - s.bytes_read < 4) {
    s.bytes_read = std::max(s.bytes_read, s.file_length);
    return 0;
  }
  uint8_t size_field[4];
  if (io::ReadFile(s.slot, size_field, 4) != 0) return -1;
  s.bytes_read += 4;
  const uint32_t size = ReadLe32(size_field);
  if (size < 4 || size - 4 > s.buffers.stream.size())
    return MovieBroken("block of " + std::to_string(size) + " bytes at byte " + std::to_string(s.bytes_read - 4) +
                       " does not fit the " + std::to_string(s.buffers.stream.size()) + "-byte stream buffer");
  s.read_size = size - 4;
  return 0;
}

int PlayMovieStep() {
  MovieState& s = Player();
  if (!s.open) return -1;
  if (s.setup != 0) return SetupStep();
  return PlayingStep();
}

}  // namespace vv::movie
