// Any line of text and any box width into the mouth builders and the
// subtitle box: the sequences stay within their table and the lines are
// drawn inside a box of exactly the size the layout asks for.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "world/subtitles.h"
#include "world/talk_mouth.h"

namespace world = vv::world;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const int width = static_cast<int16_t>(data[0] | data[1] << 8);
  const int scroll = data[2] * 2;
  const std::string_view text(reinterpret_cast<const char*>(data + 4), size - 4);

  world::MouthSequence mouth;
  world::BuildLetterMouth(text, &mouth);
  if (mouth.count < 0 || static_cast<size_t>(mouth.count) > world::kMaxMouthSteps) __builtin_trap();
  world::BuildPatternMouth(text, &mouth);
  if (static_cast<size_t>(mouth.count) > world::kMaxMouthSteps) __builtin_trap();
  (void)world::MouthInterval(static_cast<float>(data[3]) / 10.0f, mouth.count);

  const int w = world::BoxWidth(width);
  const world::SubtitleLayout layout = world::WrapSubtitle(text, w);
  if (layout.count > world::kMaxSubtitleLines) __builtin_trap();
  for (int i = 0; i < layout.count; ++i) {
    const world::SubtitleLine& l = layout.lines[static_cast<size_t>(i)];
    if (static_cast<size_t>(l.start) + l.length > text.size()) __builtin_trap();
  }
  (void)world::PlaceSubtitleBox(width, data[3] * 2, w, layout.count, scroll);
  const int h = layout.count * world::kSubtitleLineHeight;
  std::vector<uint16_t> box(static_cast<size_t>(w) * h), scene(box.size(), 0x7BEF);
  world::DrawSubtitleLines(layout, text, vv::gfx::TextTarget{box.data(), w, w, h}, scene.data(), 1, 0xFFFF);
  return 0;
}

extern "C" size_t VvFuzzSeedCount() { return 1; }

extern "C" size_t VvFuzzSeed(size_t, uint8_t* out, size_t max) {
  static constexpr char kSeed[] = "\x2c\x01\x10\x20Wer bist du denn eigentlich? Tak. \xA2\x8F\xA8 aa bb cc dd ee ff";
  const size_t n = sizeof kSeed - 1 < max ? sizeof kSeed - 1 : max;
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(kSeed[i]);
  return n;
}
