// Opening and closing a movie: the buffers, the outro's side pictures, the
// subtitle file, the movie's file slot and the file handler that gives up
// instead of asking.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "audio/sound_device.h"
#include "gfx/display.h"
#include "gfx/pixels.h"
#include "io/file.h"
#include "movie/player.h"
#include "movie/player_internal.h"

namespace vv::movie {
namespace {

const char* FailureKind(int code) {
  switch (code) {
    case io::kReadError: return "read error";
    case io::kSeekError: return "seek error";
    case io::kOpenFileError: return "cannot be opened";
    case io::kCloseError: return "close error";
    case io::kHandleError: return "bad file handle";
    case io::kEofError: return "read past its end";
    default: return "file error";
  }
}

// A movie that cannot be read is skipped: the game goes on as after it,
// rather than offering a dialog whose Cancel ends the game.
uint8_t GiveUpOnMovieFile(int code, const char* name) {
  std::fprintf(stderr, "Movie skipped: %s: %s\n", name ? name : "", FailureKind(code));
  return 0;
}

// The separator stays on the end, so a side file's name can be appended directly: "a/b.avx" gives
// "a/", and a bare "b.avx" gives an empty string.
std::string Directory(const std::string& path) {
  const size_t at = path.find_last_of("\\/");
  return at == std::string::npos ? std::string() : path.substr(0, at + 1);
}

// Swaps the last three characters, wherever the dot is, and the new ending may be shorter:
// "a/end.avx" with "BM" becomes "a/end.BM". A path under three characters comes back unchanged.
std::string WithEnding(const std::string& path, const char* ending) {
  std::string p = path;
  if (p.size() >= 3) p.replace(p.size() - 3, 3, ending);
  return p;
}

// Loads a side file into a new block of `most` bytes and gives the bytes
// the file filled. False after the handler has named a missing file, or with
// a line for one that does not fit.
bool LoadSide(const std::string& name, size_t most, std::unique_ptr<uint8_t[]>* block, std::span<uint8_t>* bytes) {
  *block = std::make_unique_for_overwrite<uint8_t[]>(most);
  // The returned length can exceed the limit passed in, so it is compared with `most` before a
  // span is built; otherwise the span would run past the block.
  const int64_t length = io::LoadFile(name.c_str(), block->get(), static_cast<uint32_t>(most));
  if (length < 0) return false;
  if (static_cast<uint64_t>(length) > most) {
    std::fprintf(stderr, "Movie skipped: %s: larger than its %zu-byte buffer\n", name.c_str(), most);
    return false;
  }
  *bytes = std::span<uint8_t>(block->get(), static_cast<size_t>(length));
  return true;
}

// The result is false in every case, so a loader can report and fail in one return statement.
bool Refuse(const std::string& error) {
  std::fprintf(stderr, "Movie skipped: %s\n", error.c_str());
  return false;
}

// Needs `s.buffers` set already. Everything is gathered in a local object and moved into `s.outro`
// only at the end, so an early return frees the partial set and leaves the state without an outro.
bool LoadOutro(const std::string& path, MovieState& s) {
  auto outro = std::make_unique<OutroPictures>();
  const std::string dir = Directory(path);
  std::string error;
  const std::string credits = dir + "credits.pbm";
  std::span<uint8_t> bytes;
  if (!LoadSide(credits, kCreditsFileBytes, &outro->credits, &bytes)) return false;
  if (!gfx::ViewPackedImage8(bytes, credits, &outro->credits_view, &error)) return Refuse(error);
  // CreditsIntoBackground later unpacks into this same buffer without testing the size again, so
  // it has to be settled here.
  if (gfx::DecodedImage8Bytes(outro->credits_view) > s.buffers.delta.size())
    return Refuse(credits + ": too large to unpack into the movie's delta buffer");
  for (int k = 0; k < kOutroCycles; ++k) {
    // File names count from 1 and the array from 0: k = 0 loads "cykl1.bm".
    const std::string name = dir + "cykl" + std::to_string(k + 1) + ".bm";
    if (!LoadSide(name, kCycleFileBytes, &outro->cycles[k], &bytes)) return false;
    if (!gfx::ViewImage8(bytes, name, &outro->cycle_views[k], &error)) return Refuse(error);
  }
  // The background goes through the stream buffer, which is free until the
  // movie starts, into a picture laid out as the work surface.
  const std::string back = WithEnding(path, "BM");
  const int64_t length = io::LoadFile(back.c_str(), s.buffers.stream.data(), static_cast<uint32_t>(s.buffers.stream.size()));
  if (length < 0) return false;
  if (static_cast<uint64_t>(length) > s.buffers.stream.size()) return Refuse(back + ": larger than the stream buffer");
  gfx::Image16 picture;
  if (!gfx::ViewImage16(s.buffers.stream.first(static_cast<size_t>(length)), back, &picture, &error)) return Refuse(error);
  // Converted before the copy, because RedrawRect puts background pixels on the surface as they
  // are.
  if (gfx::Display().format555) gfx::ConvertImage16To555(picture);
  // Zeroed memory, so whatever a picture smaller than the work surface leaves uncovered is black.
  outro->background.reset(
      static_cast<uint16_t*>(std::calloc(size_t{gfx::kWorkWidth} * gfx::kWorkHeight, sizeof(uint16_t))));
  if (!outro->background) return Refuse("no memory for the outro's background");
  gfx::CopyRect(0, 0, std::min(picture.width, gfx::kWorkWidth), std::min(picture.height, gfx::kWorkHeight),
                picture.width, picture.pixels, 0, 0, gfx::kWorkWidth, outro->background.get());
  s.outro = std::move(outro);
  return true;
}

// The DLG file whole into its buffer; a broken one means no subtitles.
bool LoadSubtitles(const std::string& path, MovieState& s) {
  const std::string dlg = SubtitlePathFor(path);
  // A movie without a subtitle file still opens; `subtitles_left` stays false from ClearState and
  // DrawMovieSubtitles returns at once.
  if (!io::FileExists(dlg.c_str())) return true;
  std::span<uint8_t> buffer = s.buffers.subtitles;
  const int64_t length = io::LoadFile(dlg.c_str(), buffer.data(), static_cast<uint32_t>(buffer.size()));
  // Only a failed load stops the movie from opening. An oversized or malformed file returns true
  // with subtitles off.
  if (length < 0) return false;
  std::string why;
  if (static_cast<uint64_t>(length) > buffer.size()) {
    std::fprintf(stderr, "%s: larger than the %zu-byte subtitle buffer: no subtitles\n", dlg.c_str(), buffer.size());
    return true;
  }
  const std::span<const uint8_t> file = buffer.first(static_cast<size_t>(length));
  // A trial pass over the whole file, so that a bad record near its end turns subtitles off now
  // instead of halfway through the movie. It advances by header plus pixels, the same step
  // DrawMovieSubtitles takes.
  for (size_t at = 0;;) {
    PictureSubtitle r;
    const SubtitleRead read = ReadSubtitleRecord(file, at, &r, &why);
    if (read == SubtitleRead::End) break;
    if (read == SubtitleRead::Broken) {
      std::fprintf(stderr, "%s: %s: no subtitles\n", dlg.c_str(), why.c_str());
      return true;
    }
    at += kSubtitleHeaderBytes + r.pixels.size();
  }
  s.subtitle_bytes = static_cast<size_t>(length);
  // Preloads the first record, at offset 0 where ClearState left `subtitle_at`. An empty file has
  // none, which leaves subtitles off.
  s.subtitles_left = ReadSubtitleRecord(file, 0, &s.subtitle, &why) == SubtitleRead::Record;
  return true;
}

// Limits are in bytes, while the two sound spans count 16-bit samples, hence the doubling. Blocks
// larger than the stream buffer are caught later, by ReadBlockSize.
bool BuffersFit(const MovieBuffers& b) {
  return b.stream.size() >= kSoundPrologueBytes && b.delta.size() >= kMovieDeltaBufferBytes &&
         b.subtitles.size() >= kSubtitleFileBytes && b.sound_ring.size() * 2 >= kSoundRingBytes &&
         b.sound_scratch.size() * 2 >= kSoundScratchBytes && b.index_frame.size() >= kIndexFrameBytes;
}

// Only forgets: it neither closes the slot nor stops the channel, so an open movie must go through
// CloseMovie first.
void ClearState(MovieState& s) {
  s.mode = MovieMode::Plain;
  s.open = false;
  s.setup = 0;
  s.slot = -1;
  s.file_length = s.bytes_read = 0;
  s.path.clear();
  s.buffers = MovieBuffers{};
  s.setup_remaining = 0;
  s.read_pos = s.frame_pos = s.played_size = s.read_size = 0;
  s.played_block = 0;
  // One ahead of `played_block`, because set-up loads block 0 whole and then reads the size of
  // block 1, where the read-ahead starts.
  s.read_block = 1;
  // Matches no block until ReadMovieAhead finds that the file ends inside one.
  s.cut_block = -1;
  s.frame_ready = false;
  s.finished = s.sequences = 0;
  s.decode = MovieDecodeState{};
  s.frame_period = kFirstFramePeriod;
  s.due = 0;
  s.mark = 0;
  s.stall = 0;
  s.subtitle_bytes = s.subtitle_at = 0;
  s.subtitles_left = s.subtitle_shown = false;
  s.subtitle = PictureSubtitle{};
  s.sound = s.sound_playing = false;
  s.sound_header = audio::SndHeader{};
  s.sound_decoder = audio::AdpcmDecoder{};
  s.ring_write = s.shown_position = 0;
  s.outro.reset();
}

}  // namespace

// The view's spans point into these vectors, or into the caller's stream memory if that was given,
// so both must outlive the movie opened with them.
MovieBufferSet::MovieBufferSet(std::span<uint8_t> stream)
    : delta_(kMovieDeltaBufferBytes),
      subtitles_(kSubtitleFileBytes),
      index_frame_(kIndexFrameBytes),
      ring_(kSoundRingBytes / 2),
      scratch_(kSoundScratchBytes / 2) {
  if (stream.empty()) {
    stream_.resize(kStreamBufferBytes);
    stream = stream_;
  }
  view_ = MovieBuffers{stream, delta_, subtitles_, ring_, scratch_, index_frame_};
}

MovieState& Player() {
  static MovieState state;
  return state;
}

void ResetPlayer() {
  if (Player().open || Player().slot >= 0) CloseMovie();
  ClearState(Player());
}

// Does not close anything; the slot and buffers are held until CloseMovie.
int MovieBroken(const std::string& why) {
  std::fprintf(stderr, "Movie ended: %s: %s\n", Player().path.c_str(), why.c_str());
  return -1;
}

// Returns 1 or -1. A failure after the file handler is installed leaves it and the buffer spans in
// place until CloseMovie.
int OpenMovie(const std::string& path, MovieMode mode, const MovieBuffers& buffers) {
  MovieState& s = Player();
  if (s.open || s.slot >= 0) CloseMovie();
  ClearState(s);
  if (!BuffersFit(buffers)) return -1;
  s.mode = mode;
  s.path = path;
  s.buffers = buffers;
  // Trimmed to the exact ring size: RingStream and WriteRing wrap at the span's end but
  // FeedMovieAudio computes its lead with the constant, and the two must agree.
  s.buffers.sound_ring = buffers.sound_ring.first(kSoundRingBytes / 2);
  s.buffers.sound_scratch = buffers.sound_scratch.first(kSoundScratchBytes / 2);
  s.decode.index_frame = buffers.index_frame.first(kIndexFrameBytes);
  s.decode.delta = buffers.delta;
  std::memset(buffers.subtitles.data(), 0, buffers.subtitles.size());
  s.sound = audio::SoundAvailable();
  // Installed before the first file access, so a missing side file also ends in a line of text.
  io::SetFileErrorHandler(&GiveUpOnMovieFile);

  if (mode == MovieMode::Outro && !LoadOutro(path, s)) return -1;
  if (!LoadSubtitles(path, s)) return -1;
  const int64_t length = io::FileLength(path.c_str());
  if (length < 0) return -1;
  const int slot = io::OpenFile(path.c_str(), "rb");
  if (slot < 0) return -1;
  s.slot = slot;
  s.file_length = length;
  s.open = true;
  // Nothing of the movie file has been read yet; the next PlayMovieStep calls work through the
  // set-up stages from 1 until this is 0.
  s.setup = 1;
  return 1;
}

int CloseMovie() {
  MovieState& s = Player();
  // Comes first because the channel's stream reads the ring, which the caller may free once this
  // function returns.
  StopMovieSound();
  s.outro.reset();
  // Closed before the default handler returns, so that a failing close
  // is one more line rather than a dialog.
  int result = 1;
  // A failed close changes only the result; the rest of the clean-up still runs. With no slot open
  // the result is 1.
  if (s.slot >= 0 && io::CloseFile(s.slot) != 0) result = -1;
  io::SetFileErrorHandler(nullptr);
  s.slot = -1;
  s.open = false;
  s.file_length = 0;
  s.buffers = MovieBuffers{};
  s.decode.index_frame = {};
  s.decode.delta = {};
  return result;
}

}  // namespace vv::movie
