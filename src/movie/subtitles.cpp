// Reading and writing the records of a movie's subtitle file.
#include "movie/subtitles.h"

#include "movie/frame_coding.h"

namespace vv::movie {

// Walks a subtitle file as a chain of 14-byte headers, each followed by its pixels, and writes
// such records back. ParseSubtitles calls ReadSubtitleRecord at growing positions until it reports
// End or Broken, and steps by header plus pixel bytes. The pixels stay a view into the caller's
// file bytes, so those bytes must outlive the records. AppendSubtitle produces the same layout.
SubtitleRead ReadSubtitleRecord(std::span<const uint8_t> file, size_t pos, PictureSubtitle* out, std::string* error) {
  if (pos >= file.size()) return SubtitleRead::End;
  const size_t left = file.size() - pos;
  auto zero_from_here = [&] {
    for (size_t i = pos; i < file.size(); ++i)
      if (file[i]) return false;
    return true;
  };
  if (left < kSubtitleHeaderBytes) {
    if (zero_from_here()) return SubtitleRead::End;
    *error = "at byte " + std::to_string(pos) + ": subtitle record cut off";
    return SubtitleRead::Broken;
  }
  const uint8_t* p = file.data() + pos;
  PictureSubtitle s;
  s.first_frame = ReadLe16(p);
  s.end_frame = ReadLe16(p + 2);
  s.x = ReadLe16(p + 4);
  s.y = ReadLe16(p + 6);
  // Bytes 8 and 9 of the header are skipped here; AppendSubtitle writes them as zero.
  s.width = ReadLe16(p + 10);
  s.height = ReadLe16(p + 12);
  s.offset = pos;
  // Starting from size_t keeps the product out of int, which 65535 x 65535 would overflow.
  const size_t bytes = size_t{2} * s.width * s.height;
  // The header check above ensures left is at least 14, so this subtraction cannot wrap.
  if (bytes > left - kSubtitleHeaderBytes) {
    *error = "at byte " + std::to_string(pos) + ": subtitle of " + std::to_string(s.width) + " x " +
             std::to_string(s.height) + " pixels runs past the end of the file";
    return SubtitleRead::Broken;
  }
  // All-zero padding behind the records.
  if (s.first_frame == 0 && s.end_frame == 0 && bytes == 0 && zero_from_here()) return SubtitleRead::End;
  s.pixels = file.subspan(pos + kSubtitleHeaderBytes, bytes);
  *out = s;
  return SubtitleRead::Record;
}

bool ParseSubtitles(std::span<const uint8_t> file, std::string_view name, std::vector<PictureSubtitle>* out,
                    std::string* error) {
  out->clear();
  if (file.size() > kSubtitleFileBytes) {
    *error = std::string(name) + ": " + std::to_string(file.size()) +
             " bytes, more than the player's 409,600-byte subtitle buffer";
    return false;
  }
  size_t pos = 0;
  for (;;) {
    PictureSubtitle s;
    std::string why;
    const SubtitleRead r = ReadSubtitleRecord(file, pos, &s, &why);
    if (r == SubtitleRead::End) return true;
    if (r == SubtitleRead::Broken) {
      *error = std::string(name) + ": " + why;
      return false;
    }
    out->push_back(s);
    // A 10 x 4 record moves on by 14 + 80 = 94 bytes; an empty one still moves by 14, so the loop
    // ends.
    pos += kSubtitleHeaderBytes + s.pixels.size();
  }
}

void AppendSubtitle(const PictureSubtitle& s, std::span<const uint16_t> pixels, std::vector<uint8_t>* out) {
  auto put16 = [&](uint16_t v) {
    out->push_back(uint8_t(v));
    out->push_back(uint8_t(v >> 8));
  };
  put16(s.first_frame);
  put16(s.end_frame);
  put16(s.x);
  put16(s.y);
  put16(0);
  put16(s.width);
  put16(s.height);
  for (size_t i = 0; i < size_t{s.width} * s.height && i < pixels.size(); ++i) put16(pixels[i]);
}

}  // namespace vv::movie
