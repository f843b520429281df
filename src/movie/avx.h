// The ".AVX" movie layout: a 4-byte header, the 110,272-byte sound prologue,
// then blocks of frames. Each frame: u32 size, the sequence header on the
// first frame of a sequence, an optional extra chunk (a palette or anything
// skipped by its size), the picture chunk and the sound record. ParseAvx
// walks a whole file into plain records; ParseMovieFrame reads one frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "movie/chunk.h"

namespace vv::movie {

inline constexpr size_t kAvxHeaderBytes = 4;
inline constexpr uint8_t kAvxMark = 16;  // byte 3 of the header
inline constexpr size_t kSoundHeaderBytes = 24;
inline constexpr size_t kSoundPrologueBytes = 110272;
inline constexpr size_t kPrologueAdpcmBytes = kSoundPrologueBytes - kSoundHeaderBytes;  // 110,248
inline constexpr size_t kPrologueDecodedBytes = 440992;
inline constexpr size_t kSequenceHeaderBytes = 20;
inline constexpr size_t kFrameSizeBytes = 4;
inline constexpr size_t kAudioRecordHeaderBytes = 4;
inline constexpr size_t kAudioUnitBytes = 8;       // ADPCM bytes: 8 stereo samples
inline constexpr int kMovieRate = 44100;
inline constexpr int kMinFrameWidth = 255;
inline constexpr int kMaxFps = 200;
inline constexpr size_t kIndexFrameBytes = 1228800;  // the player's index frame
inline constexpr size_t kMovieDeltaBufferBytes = 614404;
inline constexpr size_t kMaxBlockBytes = 4565332;    // the player's stream buffer

// Decoded bytes (16-bit stereo) of `adpcm_bytes` of two-channel ADPCM.
constexpr size_t DecodedAudioBytes(size_t adpcm_bytes) { return adpcm_bytes * 4; }

struct SequenceHeader {
  uint16_t frame_count = 0;
  uint16_t width = 0;
  uint16_t height = 0;  // not read by the player; our encoder fills it in
  uint16_t fps = 0;
  uint8_t palette_kind = 0;  // 0 RGB triples, otherwise 5-6-5 words
};

void ReadSequenceHeader(const uint8_t* p, SequenceHeader* out);
void WriteSequenceHeader(const SequenceHeader& h, uint8_t* out20);

// One frame's parts; spans point into the frame's bytes.
struct MovieFrame {
  bool has_sequence = false;
  SequenceHeader sequence;
  bool has_extra = false;
  Chunk extra;    // type 3 or higher: type 4 is a palette
  Chunk picture;  // type 0, 1 or 2; another type counts as no frame
  std::span<const uint8_t> audio;  // the ADPCM bytes behind the record's size
  size_t length = 0;               // bytes from the frame size field to the next frame
};

// Reads the frame whose size field is at the start of `bytes`. `bytes` ends
// where the frame may end (its block's end): a frame or any part of it that
// runs past that, or past the frame's own size, is refused with *why.
bool ParseMovieFrame(std::span<const uint8_t> bytes, bool new_sequence, MovieFrame* out, std::string* why);

struct AvxFrameInfo {
  size_t offset = 0;    // file offset of the frame size field
  int sequence = 0;     // 0-based
  int number = 0;       // frame number in the sequence after this frame (from 1)
  MovieFrame frame;
};

struct AvxSequenceInfo {
  SequenceHeader header;
  size_t first_frame = 0;  // index into AvxMovie::frames
  int frames = 0;
  uint32_t audio_bytes = 0;  // ADPCM bytes of its frames
};

struct AvxBlock {
  size_t offset = 0;  // of the block size field
  uint32_t size = 0;  // counting the size field
};

struct AvxMovie {
  uint8_t sequence_count = 0;
  std::span<const uint8_t> sound_header;  // 24 bytes
  std::span<const uint8_t> prologue;      // 110,248 ADPCM bytes
  std::vector<AvxBlock> blocks;
  std::vector<AvxSequenceInfo> sequences;
  std::vector<AvxFrameInfo> frames;
  size_t played_end = 0;  // offset after the last frame that is played
};

// Walks the whole file as the player would, up to the last frame of the
// last sequence. Anything that does not hold together is refused with
// *error naming `name` and the offset.
bool ParseAvx(std::span<const uint8_t> file, std::string_view name, AvxMovie* out, std::string* error);

// The subtitle file's path: the movie's with its last three characters
// replaced by "DLG".
std::string SubtitlePathFor(std::string_view movie_path);

}  // namespace vv::movie
