// Reading a fuzzer's bytes as the numbers and chunks a world is built from,
// and the scene every world target starts over with.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "gfx/sprites.h"
#include "scene/scene_state.h"
#include "script/interpreter.h"
#include "world/world.h"
#include "world/world_state.h"

namespace vv::fuzz {

class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Empty() const { return at_ >= size_; }
  uint8_t U8() { return at_ < size_ ? data_[at_++] : 0; }
  int16_t I16() { return static_cast<int16_t>(U8() | U8() << 8); }
  int Below(int n) { return n <= 0 ? 0 : U8() % n; }
  float Real() {
    uint32_t bits = static_cast<uint32_t>(U8()) | U8() << 8 | U8() << 16 | static_cast<uint32_t>(U8()) << 24;
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
  }
  // A chunk of up to `max` bytes, its length given by the next byte pair.
  std::vector<uint8_t> Chunk(size_t max) {
    size_t n = static_cast<uint16_t>(I16());
    n = std::min({n, max, size_ - std::min(at_, size_)});
    std::vector<uint8_t> out(data_ + at_, data_ + at_ + n);
    at_ += n;
    return out;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

inline void PutWord(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// Pictures the scene loader would have accepted: what the sprite layer is
// given for the elements must be whole.
inline std::vector<uint8_t> Whole8(int w, int h, uint8_t seed) {
  std::vector<uint8_t> b(260 + static_cast<size_t>(w) * h);
  PutWord(b, 0, static_cast<uint16_t>(w));
  PutWord(b, 2, static_cast<uint16_t>(h));
  for (int i = 1; i < 128; ++i) PutWord(b, 4 + 2 * i, static_cast<uint16_t>(i * 0x0841 + seed));
  for (size_t i = 260; i < b.size(); ++i) b[i] = static_cast<uint8_t>(((i + seed) % 7) * 2);
  return b;
}

inline std::vector<uint8_t> Whole16(int w, int h, uint16_t colour) {
  std::vector<uint8_t> b(4 + 2 * static_cast<size_t>(w) * h);
  PutWord(b, 0, static_cast<uint16_t>(w));
  PutWord(b, 2, static_cast<uint16_t>(h));
  for (size_t i = 4; i < b.size(); i += 2) PutWord(b, i, colour);
  return b;
}

// Fresh sprite layer, scene, script and world, with a background.
inline void FreshWorld() {
  static std::vector<uint8_t> background = Whole16(1024, 480, 0x1082);
  // Emptying the table is enough; the layer's buffers stay allocated.
  world::ResetWorld();
  while (gfx::Sprites().count > 0) gfx::DropDrawObject(gfx::Sprites().objects[0].id);
  scene::ResetScene();
  script::ResetScript();
  script::ResetInterpreter();
  world::InstallWorldCommands();
  gfx::Image16 bg;
  gfx::ViewImage16(background, "background", &bg, nullptr);
  gfx::SetSceneBackground(bg);
}

}  // namespace vv::fuzz
