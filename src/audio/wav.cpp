// WAV container reading and writing.
#include "audio/wav.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "audio/sound_format.h"

namespace vv::audio {
namespace {

// Writers that use the extensible header for plain PCM.
constexpr int kWaveFormatExtensible = 0xFFFE;

// Builds the 44 bytes that precede the samples; data_bytes counts sample bytes only.
std::vector<uint8_t> Header(int channels, uint32_t rate, int bits, uint32_t data_bytes) {
  std::vector<uint8_t> h(44);
  std::memcpy(h.data(), "RIFF", 4);
  // This size leaves out the first eight bytes of the file, hence 36 and not 44.
  WriteLe32(h.data() + 4, 36 + data_bytes);
  std::memcpy(h.data() + 8, "WAVEfmt ", 8);
  WriteLe32(h.data() + 16, 16);
  WriteLe16(h.data() + 20, 1);
  WriteLe16(h.data() + 22, uint16_t(channels));
  WriteLe32(h.data() + 24, rate);
  WriteLe32(h.data() + 28, rate * uint32_t(channels * bits / 8));
  WriteLe16(h.data() + 32, uint16_t(channels * bits / 8));
  WriteLe16(h.data() + 34, uint16_t(bits));
  std::memcpy(h.data() + 36, "data", 4);
  WriteLe32(h.data() + 40, data_bytes);
  return h;
}

}  // namespace

// Walks the chunks until the first data chunk, skipping unknown ones. On failure the channels and
// rate in *out may already have been overwritten, so use them only after true.
bool ParseWav(std::span<const uint8_t> b, WavData* out, std::string* error) {
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) || std::memcmp(b.data() + 8, "WAVE", 4)) {
    *error = "not a RIFF WAVE file";
    return false;
  }
  int bits = 0, format = 0;
  bool have_fmt = false;
  size_t pos = 12;
  while (pos + 8 <= b.size()) {
    const uint32_t len = ReadLe32(b.data() + pos + 4);
    const size_t body = pos + 8;
    // A chunk length running past the end of the file is cut to what is there, so a truncated data
    // chunk still yields its remaining samples.
    const size_t avail = std::min<size_t>(len, b.size() - body);
    if (!std::memcmp(b.data() + pos, "fmt ", 4)) {
      if (avail < 16) break;
      format = b[body] | b[body + 1] << 8;
      out->channels = b[body + 2] | b[body + 3] << 8;
      out->rate = ReadLe32(b.data() + body + 4);
      bits = b[body + 14] | b[body + 15] << 8;
      have_fmt = true;
    } else if (!std::memcmp(b.data() + pos, "data", 4)) {
      // The samples can't be interpreted without the format, so fmt has to come before data.
      if (!have_fmt) break;
      if ((format != 1 && format != kWaveFormatExtensible) || (bits != 8 && bits != 16) || out->channels < 1 || out->channels > 2 || out->rate == 0) {
        *error = "only 8-bit or 16-bit PCM with one or two channels is supported";
        return false;
      }
      out->samples.clear();
      if (bits == 16) {
        // An odd last byte is ignored, as it is only half a sample.
        for (size_t i = 0; i + 1 < avail; i += 2) out->samples.push_back(ReadLe16s(b.data() + body + i));
      } else {
        // 8-bit WAV samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255
        // becomes 32512.
        for (size_t i = 0; i < avail; ++i) out->samples.push_back(int16_t((b[body + i] - 128) << 8));
      }
      // Drops an incomplete last frame: five stereo samples become four.
      out->samples.resize(out->samples.size() / size_t(out->channels) * size_t(out->channels));
      return true;
    }
    // RIFF chunks start at even offsets. A chunk at 12 with 5 bytes of data has its body at 20, so
    // the next one starts at 26, not 25.
    pos = body + len + (len & 1);
  }
  *error = "no fmt or data chunk";
  return false;
}

std::vector<uint8_t> MakeWav(const WavData& wav) {
  auto out = Header(wav.channels, wav.rate, 16, uint32_t(wav.samples.size() * 2));
  out.resize(44 + wav.samples.size() * 2);
  for (size_t i = 0; i < wav.samples.size(); ++i) WriteLe16(out.data() + 44 + 2 * i, uint16_t(wav.samples[i]));
  return out;
}

std::vector<uint8_t> MakeWav8(std::span<const uint8_t> samples, uint32_t rate) {
  auto out = Header(1, rate, 8, uint32_t(samples.size()));
  out.insert(out.end(), samples.begin(), samples.end());
  // The pad byte keeps the chunk even and is not counted in the data length.
  if (samples.size() & 1) out.push_back(0);
  return out;
}

// Channels are converted as samples are fetched: mono is repeated on both sides, stereo is
// averaged for mono output. The input must have one or two channels and a non-zero rate.
std::vector<int16_t> ConvertPcm(const WavData& in, int channels, uint32_t rate) {
  const size_t frames = in.samples.size() / size_t(in.channels);
  auto at = [&](size_t f, int c) -> int {
    if (in.channels == 1) return in.samples[f];
    if (channels == 2) return in.samples[2 * f + size_t(c)];
    return (in.samples[2 * f] + in.samples[2 * f + 1]) / 2;
  };
  if (frames == 0) return {};
  // The product is taken in 64 bits before the division, so long sounds don't overflow it; a
  // fractional last frame is dropped.
  const size_t out_frames = size_t(uint64_t(frames) * rate / in.rate);
  std::vector<int16_t> out(out_frames * size_t(channels));
  for (size_t o = 0; o < out_frames; ++o) {
    const double src = double(o) * in.rate / rate;
    // Both neighbours are held to the last frame. Doubling the rate of two frames reads positions
    // 0, 0.5, 1 and 1.5, and the last of these has no frame after it to blend with.
    const size_t f0 = std::min(size_t(src), frames - 1);
    const size_t f1 = std::min(f0 + 1, frames - 1);
    const double t = src - double(f0);
    for (int c = 0; c < channels; ++c)
      out[o * size_t(channels) + size_t(c)] = int16_t(std::lround(at(f0, c) * (1 - t) + at(f1, c) * t));
  }
  return out;
}

}  // namespace vv::audio
