// Scene fixtures built in code: scrambled text files, small pictures and
// sounds, held in an in-memory file source (or packed into a real archive).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "audio/sound_format.h"
#include "scene/file_source.h"
#include "scene/scene_state.h"
#include "scene/text_file.h"

namespace vv::scene::testing {

inline std::vector<uint8_t> Scrambled(std::string_view text) {
  std::vector<uint8_t> bytes(text.begin(), text.end());
  ScrambleText(bytes.data(), bytes.size());
  return bytes;
}

// A 16-bit picture of one colour.
inline std::vector<uint8_t> Image16(int w, int h, uint16_t colour = 0xF800) {
  std::vector<uint8_t> b(4 + size_t(w) * h * 2);
  b[0] = uint8_t(w);
  b[1] = uint8_t(w >> 8);
  b[2] = uint8_t(h);
  b[3] = uint8_t(h >> 8);
  for (size_t i = 4; i < b.size(); i += 2) {
    b[i] = uint8_t(colour);
    b[i + 1] = uint8_t(colour >> 8);
  }
  return b;
}

// A packed 8-bit picture: palette entry 1 is `colour`, every pixel a run of it.
inline std::vector<uint8_t> Packed8(int w, int h, uint16_t colour = 0x07E0) {
  std::vector<uint8_t> b(260, 0);
  b[0] = uint8_t(w);
  b[1] = uint8_t(w >> 8);
  b[2] = uint8_t(h);
  b[3] = uint8_t(h >> 8);
  b[6] = uint8_t(colour);
  b[7] = uint8_t(colour >> 8);
  size_t left = size_t(w) * h;
  while (left > 0) {
    const size_t n = left > 255 ? 255 : left;
    b.push_back(3);  // a run of pixel value 2 (palette entry 1)
    b.push_back(uint8_t(n));
    left -= n;
  }
  return b;
}

// An IMA ADPCM sound producing `pcm_bytes` bytes of silence.
inline std::vector<uint8_t> Sound(uint32_t pcm_bytes) {
  std::vector<uint8_t> b(36 + pcm_bytes / 4 + 1, 0);
  vv::audio::WriteLe32(b.data(), vv::audio::kTypeAdpcmMono);
  vv::audio::WriteLe32(b.data() + 8, pcm_bytes);
  vv::audio::WriteLe32(b.data() + 24, pcm_bytes);
  return b;
}

struct Files {
  MemoryFileSource source;
  void Text(std::string_view name, std::string_view text) { source.Add(name, Scrambled(text)); }
  void Plain(std::string_view name, std::string_view text) { source.Add(name, text); }
  void Binary(std::string_view name, std::vector<uint8_t> bytes) { source.Add(name, std::move(bytes)); }
};

// A scene description on the heap (its tables are large).
inline std::unique_ptr<SceneDescription> NewScene() { return std::make_unique<SceneDescription>(); }

}  // namespace vv::scene::testing
