// ".FLX" headers and film stream playback into a 16-bit frame.
#include "movie/flx.h"

#include <algorithm>

namespace vv::movie {

// Reads and writes the 20-byte header and plays a film stream one frame per call. Opening checks
// the header, sizes the frame and rewinds; each step then takes chunks from the stream's offset
// until a picture or no-change chunk completes a frame. The palette and the frame carry over from
// step to step, and a delta sets only the pixels it names, so each picture builds on the ones
// before it.
bool ParseFlxHeader(std::span<const uint8_t> file, std::string_view name, FlxHeader* out, std::string* error) {
  if (file.size() < kFlxHeaderBytes) {
    *error = std::string(name) + ": shorter than the 20-byte animation header";
    return false;
  }
  out->frame_count = ReadLe16(file.data() + 4);
  out->width = ReadLe16(file.data() + 6);
  out->height = ReadLe16(file.data() + 8);
  out->style = file[13];
  if (out->width == 0 || out->height == 0 || out->width > kMaxFilmWidth || out->height > kMaxFilmHeight) {
    *error = std::string(name) + ": picture of " + std::to_string(out->width) + " x " + std::to_string(out->height) +
             " pixels (1 to 1024 each way)";
    return false;
  }
  return true;
}

void WriteFlxHeader(const FlxHeader& h, uint8_t* out20) {
  // Bytes 0 to 3, 10 to 12 and 14 to 19 have no field in FlxHeader and stay zero.
  std::fill(out20, out20 + kFlxHeaderBytes, uint8_t{0});
  out20[4] = uint8_t(h.frame_count);
  out20[5] = uint8_t(h.frame_count >> 8);
  out20[6] = uint8_t(h.width);
  out20[7] = uint8_t(h.width >> 8);
  out20[8] = uint8_t(h.height);
  out20[9] = uint8_t(h.height >> 8);
  out20[13] = h.style;
}

bool OpenFilmStream(FilmStream& s, std::span<const uint8_t> bytes, std::string_view name, std::string* error) {
  FlxHeader h;
  if (!ParseFlxHeader(bytes, name, &h, error)) return false;
  s.bytes = bytes;
  s.header = h;
  s.frame.assign(size_t{h.width} * h.height, 0);
  s.work.assign(kFilmWorkBytes, 0);
  std::fill(std::begin(s.palette), std::end(s.palette), uint16_t{0});
  RewindFilmStream(s);
  return true;
}

void RewindFilmStream(FilmStream& s) {
  // The palette is kept as well as the frame, so after a rewind the first delta draws over the
  // last picture shown.
  s.offset = kFlxHeaderBytes;
  s.frames_played = 0;
  s.placed = false;
}

FilmStep StepFilmStream(FilmStream& s, std::string* why) {
  if (s.frames_played >= s.header.frame_count) return FilmStep::End;
  // Cleared on each step so that an earlier frame's rectangle is not taken for this one's; the old
  // values stay in s.placement, which counts only while placed is true.
  s.placed = false;
  for (;;) {
    if (s.offset >= s.bytes.size()) {
      *why = "the stream ends after " + std::to_string(s.frames_played) + " of " +
             std::to_string(s.header.frame_count) + " frames";
      return FilmStep::Broken;
    }
    Chunk c;
    if (!ReadChunk(s.bytes.subspan(s.offset), &c)) {
      *why = "chunk at byte " + std::to_string(s.offset) + " runs past the end of the stream";
      return FilmStep::Broken;
    }
    // Moved on before the chunk is handled, so each `continue` reads the next chunk; the delta
    // message below subtracts c.size to name where the chunk began.
    s.offset += c.size;
    switch (c.type) {
      case kChunkPalette: {
        const std::span<const uint8_t> p = c.Payload();
        // An odd last byte is dropped and a short chunk changes only the first entries: 11 bytes
        // set entries 0 to 4 and leave the rest as they were.
        const size_t n = std::min<size_t>(kPaletteEntries, p.size() / 2);
        for (size_t i = 0; i < n; ++i) s.palette[i] = ReadLe16(p.data() + 2 * i);
        continue;
      }
      case kChunkPlacement:
        s.placed = ReadPlacement(c, &s.placement);
        continue;
      case kChunkNoChange:
        ++s.frames_played;
        return FilmStep::EmptyFrame;
      case kChunkRawDelta:
      case kChunkRleDelta: {
        DeltaRecord rec;
        if (!PictureRecord(c, s.work, &rec)) {
          *why = "delta at byte " + std::to_string(s.offset - c.size) + " does not expand to its stated length";
          return FilmStep::Broken;
        }
        DrawDeltaLinear(rec, s.frame, s.palette);
        ++s.frames_played;
        return FilmStep::Frame;
      }
      default:
        continue;
    }
  }
}

}  // namespace vv::movie
