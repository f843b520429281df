// Walks arbitrary bytes as a movie (the prologue supplied, so the frames are
// reached), as a film stream and menu animation, as a subtitle file and as a
// bare delta record, through every decoder.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "movie/avx.h"
#include "movie/encode.h"
#include "movie/flx.h"
#include "movie/menu_animation.h"
#include "movie/movie_decode.h"
#include "movie/subtitles.h"

namespace {

using namespace vv::movie;

// Buffers shared by the movie and record paths. They are allocated once and not cleared between
// inputs, so screen pixels and decoder state left by one input are the starting point of the next.
struct Scratch {
  OwnedMovieDecode movie;
  std::vector<uint16_t> screen = std::vector<uint16_t>(1024 * 480);
  std::vector<uint16_t> background = std::vector<uint16_t>(1024 * 480, 0x1234);
  std::vector<uint8_t> delta = std::vector<uint8_t>(kMovieDeltaBufferBytes);
  uint16_t palette[kPaletteEntries] = {};
};

Scratch& Work() {
  static Scratch s;
  return s;
}

void AsMovie(const uint8_t* data, size_t size) {
  // The fuzzer's bytes are the header and everything behind the prologue.
  std::vector<uint8_t> file(kAvxHeaderBytes + kSoundPrologueBytes, 0);
  // An input shorter than the header leaves the rest of it zero; the prologue stays zero in either
  // case.
  std::memcpy(file.data(), data, std::min(size, kAvxHeaderBytes));
  if (size > kAvxHeaderBytes) file.insert(file.end(), data + kAvxHeaderBytes, data + size);
  AvxMovie m;
  std::string error;
  Scratch& w = Work();
  if (!ParseAvx(file, "fuzz.avx", &m, &error)) {
    // A refused file still has frames that the walk read: try the first one.
    if (file.size() > kAvxHeaderBytes + kSoundPrologueBytes + 4) {
      MovieFrame f;
      std::string why;
      // The size check above leaves at least one byte behind this offset, so the subspan is in
      // range and not empty. With no draw target, the frame only goes through the decoder state.
      if (ParseMovieFrame(std::span<const uint8_t>(file).subspan(kAvxHeaderBytes + kSoundPrologueBytes + 4), true, &f, &why))
        ApplyMovieFrame(w.movie.state, f, false, nullptr, &why);
    }
    return;
  }
  // The parity of the input size picks the background: 1001 bytes draw with one, 1000 bytes
  // without.
  const FrameDraw screen{{w.screen.data(), 1024, 480}, size % 2 ? w.background.data() : nullptr};
  for (const auto& info : m.frames) {
    std::string why;
    // The result is ignored on purpose of the walk: later frames are still applied to whatever
    // state a failed one left.
    ApplyMovieFrame(w.movie.state, info.frame, info.sequence % 2 == 1, &screen, &why);
  }
}

void AsFilm(const uint8_t* data, size_t size) {
  auto s = std::make_unique<FilmStream>();
  std::string error;
  if (OpenFilmStream(*s, std::span<const uint8_t>(data, size), "fuzz.flx", &error)) {
    // The cap ends the walk even if the stream reports neither End nor Broken.
    for (int i = 0; i < 70000; ++i) {
      const FilmStep r = StepFilmStream(*s, &error);
      if (r == FilmStep::End || r == FilmStep::Broken) break;
    }
  }
  if (LoadMenuAnimation(std::span<const uint8_t>(data, size), "fuzz.flx", &error))
    for (int i = 0; i < 64; ++i) StepMenuAnimation();
  // The menu animation lives outside this function, so it is reset here, after a refused load too,
  // to keep it from reaching the next input.
  ResetMenuAnimation();
}

void AsSubtitles(const uint8_t* data, size_t size) {
  std::vector<PictureSubtitle> subs;
  std::string error;
  if (!ParseSubtitles(std::span<const uint8_t>(data, size), "fuzz.dlg", &subs, &error)) return;
  uint32_t sum = 0;
  // Reads the pixels two bytes at a time, so a wrong extent from the parser is reached here. The
  // bound skips an odd last byte: five bytes are read at 0 and 2.
  for (const auto& s : subs)
    for (size_t i = 0; i + 1 < s.pixels.size(); i += 2) sum += ReadLe16(s.pixels.data() + i);
  (void)sum;
}

void AsRecord(const uint8_t* data, size_t size) {
  Scratch& w = Work();
  DeltaRecord r;
  const std::span<const uint8_t> bytes(data, size);
  const PixelTarget small{w.screen.data(), 300, 200};
  if (ViewDeltaRecord(bytes, &r)) {
    // Bytes 8 and 9 belong to the record and also steer the drawing: the first argument runs from
    // 255 to 510, the third from -40 to 215. Shorter inputs use 255 and 0.
    DrawDelta(size > 8 ? 255 + data[8] : 255, r, size > 9 ? data[9] - 40 : 0, -3, small, w.palette);
    // Background and target are the same buffer here, so the call reads and writes overlapping
    // memory.
    DrawDeltaOverBackground(256, r, 1, 1, small, w.palette, w.screen.data());
    // The spans here and below are cut short, so a record may describe more than its destination
    // holds.
    ApplyDeltaToIndexFrame(r, std::span<uint8_t>(w.movie.index_frame).first(5000));
    DrawDeltaLinear(r, std::span<uint16_t>(w.screen).first(7000), w.palette);
  }
  const size_t len = ExpandEscapeRle(bytes, w.delta);
  // Only the expanded length is viewed, because the bytes behind it may be left from an earlier
  // input.
  if (len && ViewDeltaRecord(std::span<const uint8_t>(w.delta).first(len), &r))
    DrawDelta(640, r, 0, 0, PixelTarget{w.screen.data(), 1024, 480}, w.palette);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  AsMovie(data, size);
  AsFilm(data, size);
  AsSubtitles(data, size);
  AsRecord(data, size);
  return 0;
}

// Valid inputs to start from: a small movie (without its prologue), a film
// stream with placements, and a subtitle file.
extern "C" size_t VvFuzzSeedCount() { return 3; }

extern "C" size_t VvFuzzSeed(size_t index, uint8_t* out, size_t max) {
  std::vector<uint8_t> bytes;
  std::string error;
  if (index == 0) {
    MovieSequenceInput s{256, 8, 25, {{1, 2, 3}, {200, 100, 50}}, {}};
    for (int k = 0; k < 4; ++k) {
      std::vector<uint8_t> pic(256 * 8, 0);
      // Each picture shifts the dots by 31 and changes their values, so successive frames differ:
      // k = 1, i = 3 sets index 52 to 1.
      for (int i = 0; i < 100; ++i) pic[(k * 31 + i * 7) % pic.size()] = uint8_t(k + i % 3);
      s.frames.push_back(pic);
    }
    std::vector<uint8_t> movie;
    EncodeAvx(std::span<const MovieSequenceInput>(&s, 1), {}, &movie, &error);
    bytes.assign(movie.begin(), movie.begin() + kAvxHeaderBytes);
    // Leaves out the prologue because AsMovie puts a zeroed one back; kept in, it would push the
    // frames out of place.
    bytes.insert(bytes.end(), movie.begin() + kAvxHeaderBytes + kSoundPrologueBytes, movie.end());
  } else if (index == 1) {
    std::vector<FlxFrameInput> frames(3);
    for (int k = 0; k < 3; ++k) {
      frames[k].indexes.assign(16 * 8, 0);
      for (int i = 0; i < 20; ++i) frames[k].indexes[(k * 5 + i * 3) % 128] = uint8_t(1 + i);
      frames[k].placed = true;
      frames[k].placement = {1, 2, 3, 4};
    }
    std::vector<uint16_t> pal(256, 0x1234);
    EncodeFlx(FlxHeader{0, 16, 8, 3}, pal, frames, &bytes, &error);
  } else {
    const std::vector<uint16_t> px(12, 0x8410);
    AppendSubtitle(PictureSubtitle{1, 5, 10, 10, 4, 3, {}, 0}, px, &bytes);
    AppendSubtitle(PictureSubtitle{5, 9, 20, 10, 2, 2, {}, 0}, px, &bytes);
  }
  const size_t n = std::min(max, bytes.size());
  std::memcpy(out, bytes.data(), n);
  return n;
}
