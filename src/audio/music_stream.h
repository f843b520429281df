// The music channel's stream: a ".PMS" track (24-byte type-51 header, then
// two-channel IMA ADPCM) read in chunks from a random-access reader and
// decoded piece by piece on the refill worker, looping at its loop points.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/adpcm.h"
#include "audio/sound_device.h"
#include "audio/sound_format.h"

namespace vv::audio {

inline constexpr size_t kMusicChunkBytes = 2 * 44032;   // channels x 44,032
inline constexpr size_t kMusicReadBytes = 3 * kMusicChunkBytes;

// Where a track's bytes come from (a file, or memory in tests and tools).
class TrackReader {
 public:
  virtual ~TrackReader() = default;
  virtual uint64_t Size() = 0;
  // Bytes read at `offset`; fewer than asked at the end or on an error.
  virtual size_t Read(uint64_t offset, uint8_t* out, size_t n) = 0;
};

std::unique_ptr<TrackReader> MemoryTrack(std::vector<uint8_t> bytes);
// A loose file named by a data path; null when it cannot be opened.
std::unique_ptr<TrackReader> FileTrack(const std::string& data_path);

class MusicStream : public ChannelStream {
 public:
  // Null with *error when the header is missing or not type 51.
  static std::unique_ptr<MusicStream> Open(std::unique_ptr<TrackReader> reader, std::string* error);
  size_t Fill(int16_t* out, size_t frames) override;
  bool Loops() const { return loops_; }
  const SndHeader& Header() const { return header_; }

 private:
  MusicStream() = default;
  std::unique_ptr<TrackReader> reader_;
  SndHeader header_;
  AdpcmDecoder decoder_;
  std::vector<uint8_t> window_;
  bool loops_ = false;
  uint64_t frames_left_ = 0;  // without a loop: frames until the header's output size
};

}  // namespace vv::audio
