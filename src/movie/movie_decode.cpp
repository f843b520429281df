// Frame-by-frame picture decoding of movies.
#include "movie/movie_decode.h"

#include <algorithm>

#include "gfx/colour.h"

namespace vv::movie {

// Converts palette chunks to screen colours and applies movie frames to a decode state. A frame's
// parts go in a fixed order: the sequence header first, because it names the palette's layout,
// then the palette, because the picture is drawn with it, then the picture.
void LoadMoviePalette(const Chunk& chunk, uint8_t kind, bool format555, uint16_t* palette) {
  const std::span<const uint8_t> p = chunk.Payload();
  if (kind == 0) {
    ConvertRgbPalette(p.data(), palette, static_cast<int>(std::min<size_t>(kPaletteEntries, p.size() / 3)), format555);
    return;
  }
  const size_t n = std::min<size_t>(kPaletteEntries, p.size() / 2);
  for (size_t i = 0; i < n; ++i) {
    const uint16_t c = ReadLe16(p.data() + 2 * i);
    palette[i] = format555 ? gfx::To555(c) : c;
  }
}

int SequenceRows(const SequenceHeader& h) {
  if (h.width == 0) return 0;
  // Rounded down, so rows times width never passes the index frame's size; the zero width was
  // returned above to avoid dividing by it.
  const int most = static_cast<int>(kIndexFrameBytes / h.width);
  return h.height > 0 && h.height <= most ? h.height : most;
}

bool ApplyMovieFrame(MovieDecodeState& s, const MovieFrame& f, bool format555, const FrameDraw* draw,
                     std::string* why) {
  if (f.has_sequence) {
    s.sequence = f.sequence;
    // Only the frame number restarts; the palette and index frame carry over until chunks change
    // them.
    s.number = 0;
  }
  if (f.has_extra && f.extra.type == kChunkPalette) LoadMoviePalette(f.extra, s.sequence.palette_kind, format555, s.palette);
  const Chunk& pic = f.picture;
  if (pic.type == kChunkNoChange) {
    ++s.number;
    return true;
  }
  // Other chunk types succeed without advancing the frame number, unlike the no-change chunk
  // above.
  if (pic.type != kChunkRawDelta && pic.type != kChunkRleDelta) return true;
  DeltaRecord rec;
  if (!PictureRecord(pic, s.delta, &rec)) {
    *why = pic.type == kChunkRleDelta ? "compressed delta does not expand to its stated length"
                                      : "delta chunk shorter than a record header";
    return false;
  }
  if (draw && draw->background)
    DrawDeltaOverBackground(s.sequence.width, rec, 0, 0, draw->target, s.palette, draw->background);
  else if (draw)
    DrawDelta(s.sequence.width, rec, 0, 0, draw->target, s.palette);
  // Runs even when nothing is drawn, so the index frame follows every delta.
  ApplyDeltaToIndexFrame(rec, s.index_frame);
  ++s.number;
  return true;
}

}  // namespace vv::movie
