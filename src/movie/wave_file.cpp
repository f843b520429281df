// Reading and writing 16-bit PCM WAVE files.
#include "movie/wave_file.h"

#include <cstring>

#include "movie/frame_coding.h"

namespace vv::movie {

// Converts between WAVE bytes and 16-bit samples. ReadWave walks the chunks up to the first data
// chunk, which must come after a format chunk, and skips the others; ToMovieStereo brings such a
// sound to 44,100 Hz stereo, and WriteWave puts a fixed 44-byte header before the samples it is
// given. A failed read may leave the channels and rate already set in the output.
bool ReadWave(std::span<const uint8_t> b, std::string_view name, WaveSound* out, std::string* error) {
  const std::string n(name);
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) || std::memcmp(b.data() + 8, "WAVE", 4)) {
    *error = n + ": not a WAVE file";
    return false;
  }
  bool have_format = false;
  for (size_t pos = 12; b.size() - pos >= 8;) {
    const uint32_t size = ReadLe32(b.data() + pos + 4);
    const size_t body = pos + 8;
    // Compared with the bytes left, not by adding to body, so a huge size cannot overflow.
    if (size > b.size() - body) {
      *error = n + ": chunk runs past the end of the file";
      return false;
    }
    if (!std::memcmp(b.data() + pos, "fmt ", 4)) {
      if (size < 16) {
        *error = n + ": format chunk too short";
        return false;
      }
      const uint16_t tag = ReadLe16(b.data() + body), bits = ReadLe16(b.data() + body + 14);
      out->channels = ReadLe16(b.data() + body + 2);
      out->rate = static_cast<int>(ReadLe32(b.data() + body + 4));
      if ((tag != 1 && tag != 0xFFFE) || bits != 16 || out->channels < 1 || out->channels > 2) {
        *error = n + ": only 16-bit PCM with one or two channels is read";
        return false;
      }
      have_format = true;
    } else if (!std::memcmp(b.data() + pos, "data", 4)) {
      if (!have_format) {
        *error = n + ": data before the format chunk";
        return false;
      }
      out->samples.resize(size / 2);
      for (size_t i = 0; i < out->samples.size(); ++i) out->samples[i] = static_cast<int16_t>(ReadLe16(b.data() + body + 2 * i));
      return true;
    }
    // An odd body is followed by a pad byte: size 5 moves on by 8 + 5 + 1 = 14.
    pos = body + size + (size & 1);
    // An odd last chunk without its pad byte puts pos one past the end; the unsigned subtraction
    // in the loop condition would then wrap.
    if (pos > b.size()) break;
  }
  *error = n + ": no sound data";
  return false;
}

bool ToMovieStereo(const WaveSound& in, std::vector<int16_t>* out, std::string* error) {
  int repeat = 0;
  if (in.rate == 44100) repeat = 1;
  else if (in.rate == 22050) repeat = 2;
  else if (in.rate == 11025) repeat = 4;
  if (!repeat) {
    *error = "sound at " + std::to_string(in.rate) + " Hz: give 44,100, 22,050 or 11,025 Hz";
    return false;
  }
  // Needs a nonzero channel count, which a successful ReadWave ensures.
  const size_t frames = in.samples.size() / in.channels;
  out->clear();
  out->reserve(frames * 2 * repeat);
  for (size_t f = 0; f < frames; ++f) {
    const int16_t l = in.samples[f * in.channels];
    // For mono this index equals that of l, so both sides get the same sample.
    const int16_t r = in.samples[f * in.channels + (in.channels - 1)];
    for (int k = 0; k < repeat; ++k) {
      out->push_back(l);
      out->push_back(r);
    }
  }
  return true;
}

std::vector<uint8_t> WriteWave(std::span<const int16_t> s, int channels, int rate) {
  std::vector<uint8_t> w(44 + s.size() * 2);
  auto put32 = [&](size_t at, uint32_t v) { for (int i = 0; i < 4; ++i) w[at + i] = uint8_t(v >> (8 * i)); };
  auto put16 = [&](size_t at, uint16_t v) { w[at] = uint8_t(v), w[at + 1] = uint8_t(v >> 8); };
  std::memcpy(w.data(), "RIFF", 4);
  put32(4, static_cast<uint32_t>(w.size() - 8));
  std::memcpy(w.data() + 8, "WAVEfmt ", 8);
  put32(16, 16);
  put16(20, 1);
  put16(22, uint16_t(channels));
  put32(24, uint32_t(rate));
  // Bytes per second: 44,100 Hz stereo gives 44,100 x 2 x 2 = 176,400.
  put32(28, uint32_t(rate * channels * 2));
  put16(32, uint16_t(channels * 2));
  put16(34, 16);
  std::memcpy(w.data() + 36, "data", 4);
  put32(40, static_cast<uint32_t>(s.size() * 2));
  for (size_t i = 0; i < s.size(); ++i) put16(44 + 2 * i, uint16_t(s[i]));
  return w;
}

}  // namespace vv::movie
