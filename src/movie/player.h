// The full-screen movie player: a step function that streams an ".AVX" file
// through one caller-owned buffer, keeps its sound in a five-second ring that
// channel 1 plays in a loop, steers the picture clock by the sound's lead and
// draws straight into the locked work surface. The caller opens a movie,
// calls PlayMovieStep in a loop with the message pump between the calls, and
// always closes it (play_movie.h has that loop).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "audio/adpcm.h"
#include "audio/sound_format.h"
#include "gfx/image.h"
#include "movie/avx.h"
#include "movie/movie_decode.h"
#include "movie/subtitles.h"

namespace vv::movie {

// Buffer sizes the caller provides.
inline constexpr size_t kStreamBufferBytes = kMaxBlockBytes;  // the session's work memory
inline constexpr size_t kSoundRingBytes = 882000;             // 5 s of 16-bit stereo at 44,100 Hz
inline constexpr size_t kSoundScratchBytes = 88200;           // one frame's decoded sound
// What OpenMovie allocates in the outro mode.
inline constexpr size_t kCreditsFileBytes = 320000;
inline constexpr size_t kCycleFileBytes = 116000;
inline constexpr int kOutroCycles = 3;

// Set-up and streaming.
inline constexpr size_t kSetupReadBytes = 32768;
inline constexpr size_t kStallReadBytes = 8192;
inline constexpr size_t kAheadPieceBytes = 2048;
inline constexpr uint32_t kRingWriteStart = 441000;  // 8 silent bytes behind the prologue
// Clock, in 5-ms ticks.
inline constexpr int kTicksPerSecondX40 = 200;  // frame period = 200 / fps
inline constexpr int kFirstFramePeriod = 10;
inline constexpr int kStallDue = -600;          // below: more than 3 s late
inline constexpr int kNotReadyDue = -9999;      // makes the next step stall
inline constexpr int kStallReadDue = 10;
inline constexpr int kRecovering = 1000;        // stall counter: wait for the sound to come round
inline constexpr uint32_t kRecoveryWindowBytes = 16384;
// Lead steering: one tick per 2,000 bytes away from 220 x 2,000 (2.5 s).
inline constexpr uint32_t kLeadUnitBytes = 2000;
inline constexpr int kLeadTargetUnits = 220;
// The sound channel.
inline constexpr int kMovieChannel = 1;
inline constexpr uint16_t kMovieSoundFlags = 0x1012;  // stereo, 16-bit, volume control
inline constexpr int kMovieSoundVolume = 64;
inline constexpr int kMovieSoundPan = 127;
// The outro's overlays, by finished sequences.
inline constexpr int kCreditsAfter = 4;
inline constexpr int kCyclesFrom = 7;
inline constexpr int kCyclesTo = 18;
inline constexpr int kFadeDuring = 19;
inline constexpr int kCycleX = 35;
inline constexpr int kQuietFramesTo = 74;  // no movie drawing on frames 1..74 while 7 are finished

enum class MovieMode : uint8_t { Plain, Outro };

// The caller's buffers, lent from before OpenMovie until after CloseMovie.
struct MovieBuffers {
  std::span<uint8_t> stream;        // the prologue, then the blocks; holds the largest block
  std::span<uint8_t> delta;         // kMovieDeltaBufferBytes: expanded records, decoded credits
  std::span<uint8_t> subtitles;     // kSubtitleFileBytes: the whole DLG file
  std::span<int16_t> sound_ring;    // kSoundRingBytes / 2 samples
  std::span<int16_t> sound_scratch; // kSoundScratchBytes / 2 samples
  std::span<uint8_t> index_frame;   // kIndexFrameBytes: palette indexes, rows of W
};

// Owns a full set of buffers. The stream buffer is the caller's when given
// (the game session's work memory), else allocated here too.
class MovieBufferSet {
 public:
  explicit MovieBufferSet(std::span<uint8_t> stream = {});
  const MovieBuffers& View() const { return view_; }

 private:
  std::vector<uint8_t> stream_, delta_, subtitles_, index_frame_;
  std::vector<int16_t> ring_, scratch_;
  MovieBuffers view_;
};

// The outro's side pictures, loaded by OpenMovie and freed by CloseMovie:
// fixed-size blocks, filled only as far as the files go.
struct OutroPictures {
  std::unique_ptr<uint8_t[]> credits;               // the ".pbm" file, kCreditsFileBytes
  gfx::PackedImage8 credits_view;
  std::unique_ptr<uint8_t[]> cycles[kOutroCycles];  // "cykl1.bm" .. "cykl3.bm", kCycleFileBytes each
  gfx::Image8 cycle_views[kOutroCycles];
  // kWorkWidth x kWorkHeight in the screen's format; zeroed pages from the
  // system, so only the rows the picture fills are touched.
  struct Free {
    void operator()(uint16_t* p) const { std::free(p); }
  };
  std::unique_ptr<uint16_t[], Free> background;
};

struct MovieState {
  MovieMode mode = MovieMode::Plain;
  bool open = false;         // from a successful OpenMovie to CloseMovie
  int setup = 0;             // 1..5 while the set-up reads run, 0 while playing
  int slot = -1;             // the movie's file slot
  int64_t file_length = 0;
  int64_t bytes_read = 0;
  std::string path;
  MovieBuffers buffers;
  size_t setup_remaining = 0;
  // The stream buffer: where the next bytes go, the next frame of the block
  // being played, and the two blocks' sizes and numbers.
  size_t read_pos = 0;
  size_t frame_pos = 0;
  size_t played_size = 0;
  size_t read_size = 0;
  int played_block = 0;
  int read_block = 1;
  int cut_block = -1;        // the block the end of the file cut short
  bool frame_ready = false;
  // Sequences.
  int finished = 0;
  int sequences = 0;         // file header byte 0
  MovieDecodeState decode;   // sequence header, frame number, palette, index frame, delta buffer
  // Clock.
  int frame_period = kFirstFramePeriod;
  int due = 0;               // ticks after the mark
  uint32_t mark = 0;         // TickCount at the last mark
  int stall = 0;
  // Subtitles: the DLG bytes in the buffer, the current record, shown or not.
  size_t subtitle_bytes = 0;
  size_t subtitle_at = 0;
  bool subtitles_left = false;
  bool subtitle_shown = false;
  PictureSubtitle subtitle;
  // Sound.
  bool sound = false;        // sound was available at opening
  bool sound_playing = false;  // channel 1 plays the ring
  audio::SndHeader sound_header;
  audio::AdpcmDecoder sound_decoder;
  uint32_t ring_write = 0;
  uint32_t shown_position = 0;  // ChannelPosition at the last shown frame
  std::unique_ptr<OutroPictures> outro;
};

MovieState& Player();
// Closes a movie left open and clears the state (tests).
void ResetPlayer();

// 1 ready to play; -1 when a buffer is missing, a side file, the movie's
// length or the movie could not be had. From here to CloseMovie a file
// failure gives up with one line on standard error instead of the dialog.
int OpenMovie(const std::string& path, MovieMode mode, const MovieBuffers& buffers);
// 1 playing (call again), 0 the movie has ended, -1 a read error or a file
// that does not hold together (one line on standard error names it).
int PlayMovieStep();
// 1, or -1 when closing the file failed. Always leaves the player closed.
int CloseMovie();
// 1 when no movie is open (the caller repaints the game); 0 after drawing
// the movie's current picture again.
int RedrawMovieFrame();

// The steps PlayMovieStep is made of, for tests.
int64_t FrameDue();
int64_t ReadMovieAhead(size_t position, size_t count);
int ReadBlockSize();
int DecodeMovieFrame(const MovieFrame& frame);
void FeedMovieAudio(std::span<const uint8_t> adpcm);
void DrawMovieSubtitles();

}  // namespace vv::movie
