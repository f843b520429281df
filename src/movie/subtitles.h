// The picture subtitles of a movie (its ".DLG" side file): records of first
// frame, end frame, position, size and 5-6-5 pixels, in showing order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vv::movie {

inline constexpr size_t kSubtitleHeaderBytes = 14;
inline constexpr size_t kSubtitleFileBytes = 409600;  // the player's subtitle buffer

struct PictureSubtitle {
  uint16_t first_frame = 0;  // first shown on this frame (frames count from 1)
  uint16_t end_frame = 0;    // no longer shown from this frame on
  uint16_t x = 0, y = 0;
  uint16_t width = 0, height = 0;
  std::span<const uint8_t> pixels;  // width x height little-endian 5-6-5 words, 0 transparent
  size_t offset = 0;
};

enum class SubtitleRead : uint8_t { Record, End, Broken };

// The record at `offset`: Record (and *out), End at the end of the file or
// of the records (zero padding), Broken (and *error) for a record cut off.
SubtitleRead ReadSubtitleRecord(std::span<const uint8_t> file, size_t offset, PictureSubtitle* out,
                                std::string* error);

// Every record of the file. A record whose pixels run past the end, or a
// file larger than the player's buffer, is refused with *error naming
// `name`; zero bytes behind the last record (padding) are allowed.
bool ParseSubtitles(std::span<const uint8_t> file, std::string_view name, std::vector<PictureSubtitle>* out,
                    std::string* error);

// One record's bytes (header and pixels) appended to `out`.
void AppendSubtitle(const PictureSubtitle& s, std::span<const uint16_t> pixels, std::vector<uint8_t>* out);

}  // namespace vv::movie
