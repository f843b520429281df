// Track readers and the chunked two-channel ADPCM stream of the music.
#include "audio/music_stream.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "io/path.h"

namespace vv::audio {
namespace {

// Reads a music track in large windows and decodes it as the channel's ring needs frames.
// MusicStream::Open validates the header and prepares the decoder without any data; Fill then
// alternates between decoding and loading the next window at the decoder's position. The two
// readers hide whether the bytes come from memory or a file. A Fill that returns fewer frames than
// asked tells the refill code that the sound has ended.
class MemoryReader : public TrackReader {
 public:
  explicit MemoryReader(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  uint64_t Size() override { return bytes_.size(); }
  size_t Read(uint64_t offset, uint8_t* out, size_t n) override {
    // Also keeps the subtraction below from wrapping round.
    if (offset >= bytes_.size()) return 0;
    n = std::min<size_t>(n, bytes_.size() - offset);
    std::memcpy(out, bytes_.data() + offset, n);
    return n;
  }

 private:
  std::vector<uint8_t> bytes_;
};

class FileReader : public TrackReader {
 public:
  // Takes ownership of the open file and closes it in the destructor. The size stays 0 if seeking
  // or telling fails.
  explicit FileReader(std::FILE* f) : f_(f) {
    if (std::fseek(f_, 0, SEEK_END) == 0) {
      const long end = std::ftell(f_);
      size_ = end > 0 ? uint64_t(end) : 0;
    }
  }
  ~FileReader() override { std::fclose(f_); }
  uint64_t Size() override { return size_; }
  size_t Read(uint64_t offset, uint8_t* out, size_t n) override {
    if (std::fseek(f_, long(offset), SEEK_SET) != 0) return 0;
    return std::fread(out, 1, n, f_);
  }

 private:
  std::FILE* f_;
  uint64_t size_ = 0;
};

}  // namespace

std::unique_ptr<TrackReader> MemoryTrack(std::vector<uint8_t> bytes) {
  return std::make_unique<MemoryReader>(std::move(bytes));
}

std::unique_ptr<TrackReader> FileTrack(const std::string& data_path) {
  const auto host = io::ResolveDataPath(data_path);
  if (!host) return nullptr;
  std::FILE* f = std::fopen(host->c_str(), "rb");
  if (!f) return nullptr;
  return std::make_unique<FileReader>(f);
}

std::unique_ptr<MusicStream> MusicStream::Open(std::unique_ptr<TrackReader> reader, std::string* error) {
  uint8_t head[kSndHeaderSize];
  if (!reader || reader->Read(0, head, sizeof head) != sizeof head) {
    *error = "shorter than its 24-byte header";
    return nullptr;
  }
  std::unique_ptr<MusicStream> s(new MusicStream);
  ParseSndHeader(head, &s->header_);
  if (s->header_.type != kTypeAdpcmStereo) {
    *error = "not a two-channel ADPCM track (type " + std::to_string(s->header_.type) + ")";
    return nullptr;
  }
  s->reader_ = std::move(reader);
  InitAdpcm(s->decoder_, s->header_, {}, 2);
  const uint64_t size = s->reader_->Size();
  // The size without the header; a file holding nothing more gives 0 instead of wrapping.
  s->decoder_.total = size > kSndHeaderSize ? size - kSndHeaderSize : 0;
  s->loops_ = AdpcmLoops(s->decoder_);
  // One stereo 16-bit frame is 4 bytes.
  s->frames_left_ = s->header_.output_bytes / 4;
  s->window_.resize(kMusicReadBytes);
  return s;
}

size_t MusicStream::Fill(int16_t* out, size_t frames) {
  if (!loops_) frames = size_t(std::min<uint64_t>(frames, frames_left_));
  size_t done = 0;
  while (done < frames) {
    // The decoder counts single samples, two to a frame, hence the factors of 2.
    done += DecodeAdpcmStereo(decoder_, loops_, out + 2 * done, 2 * (frames - done)) / 2;
    // If the decoder stopped short without being starved, more input would not help, so the track
    // is over.
    if (done == frames || !decoder_.starved) break;
    // The decoder's position does not count the header, so it is added back for the reader.
    const size_t got = reader_->Read(kSndHeaderSize + decoder_.pos, window_.data(), window_.size());
    if (got < kAdpcmStereoUnit) break;  // a read error ends the track
    SetAdpcmWindow(decoder_, std::span(window_.data(), got));
  }
  if (!loops_) frames_left_ -= done;
  return done;
}

}  // namespace vv::audio
