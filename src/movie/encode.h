// Building movie and animation files: delta records between index frames,
// their escape-RLE form, a 256-colour palette per sequence by median cut,
// the two-channel IMA ADPCM sound, and the ".AVX" and ".FLX" writers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "movie/avx.h"
#include "movie/chunk.h"
#include "movie/flx.h"

namespace vv::movie {

// The delta record that turns `prev` into `cur` (same size); an empty `prev`
// gives a record that sets every pixel. Short unchanged gaps are written
// through, since a new pair costs two bytes.
std::vector<uint8_t> BuildDeltaRecord(std::span<const uint8_t> prev, std::span<const uint8_t> cur);
// A record's compressed payload: its two header words, then the bytes with
// runs of four or more (and every 0xFF) escaped as 0xFF value count.
std::vector<uint8_t> EncodeEscapeRle(std::span<const uint8_t> record);
// The smaller picture chunk for a record: type 1 in place or type 2 compressed.
std::vector<uint8_t> PictureChunk(std::span<const uint8_t> record);

using Rgb = std::array<uint8_t, 3>;

// Colour counts over 5-6-5 keys of RGBA pictures' opaque pixels (alpha 128
// and above), gathered picture by picture, and the palette of at most
// `colours` entries that a median cut over them gives.
class ColourHistogram {
 public:
  ColourHistogram();
  void Add(std::span<const uint8_t> rgba);
  std::vector<Rgb> MedianCut(int colours) const;

 private:
  std::vector<uint32_t> count_;
  std::vector<uint64_t> sum_[3];
};
std::vector<Rgb> BuildPalette(std::span<const std::span<const uint8_t>> rgba_pictures, int colours);

// Nearest-colour mapping with a cache over 5-6-5 keys. `first` is the first
// palette index used; with `transparent_zero`, pixels of alpha below 128
// map to index 0.
class PaletteMapper {
 public:
  PaletteMapper(std::vector<Rgb> palette, int first, bool transparent_zero);
  void Map(std::span<const uint8_t> rgba, std::span<uint8_t> indexes);
  uint8_t Nearest(uint8_t r, uint8_t g, uint8_t b);

 private:
  std::vector<Rgb> palette_;
  int first_;
  bool transparent_zero_;
  std::vector<int16_t> cache_;
};

// Two-channel IMA ADPCM in the game's layout: per 8 stereo samples, 4 bytes
// of the first channel's codes then 4 of the second's, low nibble first.
struct AdpcmEncoder {
  int32_t sample[2] = {0, 0};
  int32_t index[2] = {0, 0};
  // Encodes `frames` stereo frames (interleaved); `frames` must be a
  // multiple of 8. Appends frames bytes to `out`.
  void EncodeStereo(const int16_t* interleaved, size_t frames, std::vector<uint8_t>* out);
};

struct MovieSequenceInput {
  int width = 0;
  int height = 0;
  int fps = 0;
  std::vector<Rgb> palette;                 // up to 256 colours
  std::vector<std::vector<uint8_t>> frames;  // index pictures, width x height
};

// A movie the player accepts: the prologue holds the first 2.5 seconds of
// `sound` (44,100 Hz interleaved stereo; silence when empty), each frame a
// record of the sound due by its time, the first frame of each sequence its
// header and RGB palette and a full picture, later ones deltas (type 0 when
// nothing changed). False with *error for input the format cannot carry.
bool EncodeAvx(std::span<const MovieSequenceInput> sequences, std::span<const int16_t> sound,
               std::vector<uint8_t>* out, std::string* error);

struct FlxFrameInput {
  std::vector<uint8_t> indexes;  // width x height
  bool placed = false;           // write a type 3 placement before the picture
  Placement placement;
};

// An animation or film stream: 5-6-5 palette in a type 4 chunk before the
// first frame, then one delta chunk a frame (an unchanged frame is an empty
// type 1 record, so it counts in the menu and in film streams alike).
bool EncodeFlx(const FlxHeader& header, std::span<const uint16_t> palette565,
               std::span<const FlxFrameInput> frames, std::vector<uint8_t>* out, std::string* error);

}  // namespace vv::movie
