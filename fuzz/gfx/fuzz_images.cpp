// Arbitrary bytes through the picture views, DecodeImage8, the small tables,
// the scaled drawing and the sprite layer. The first byte picks the path,
// the next few give sizes, steps and positions, the rest is the file.
#include <cstdint>
#include <cstring>
#include <vector>

#include "gfx/display.h"
#include "gfx/image.h"
#include "gfx/pixels.h"
#include "gfx/sprites.h"

using namespace vv::gfx;

namespace {

constexpr size_t kControl = 9;
constexpr size_t kMaxPixels = 1 << 20;

int16_t I16(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }

void Packed(const uint8_t* ctl, std::span<const uint8_t> file) {
  PackedImage8 p;
  if (!ViewPackedImage8(file, "fuzz.pbm", &p, nullptr)) return;
  const size_t need = DecodedImage8Bytes(p);
  // Sometimes a destination one byte short, which must be refused.
  const bool short_dest = ctl[0] & 1;
  if (need > kMaxPixels) {
    std::vector<uint8_t> tiny(kImage8HeaderBytes);
    DecodeImage8(p, tiny);
    return;
  }
  std::vector<uint8_t> out(need - (short_dest ? 1 : 0));
  if (!DecodeImage8(p, out)) return;
  Image8 img;
  if (!ViewImage8(out, "fuzz", &img, nullptr)) return;
  // Draw a scaled, perhaps mirrored piece into a 64 x 64 buffer.
  uint16_t dst[64 * 64];
  const Step step{static_cast<uint16_t>(ctl[1] | (ctl[2] << 8)), static_cast<int16_t>(static_cast<int8_t>(ctl[3]))};
  DrawScaled8Transparent(ctl[4] % 65, ctl[5] % 65, step, I16(ctl + 6), ctl[8], img, 64, 0, 0, dst);
  DrawScaled8Hit(ctl[5] % 65, ctl[4] % 65, step, ctl[8], I16(ctl + 6), img, 64, 0, 0, dst);
  std::vector<uint16_t> box(static_cast<size_t>(ctl[4] % 65) * (ctl[5] % 65));
  BoxScale8(ctl[4] % 65, ctl[5] % 65, step, img, box);
  ShadowScaled8(ctl[4] % 65, ctl[5] % 65, step, ctl[1], img, box);

  // And through the sprite layer at a position and scale from the input.
  if (Display().surface_pixels == nullptr) UseOffscreenWorkSurface(false);
  ResetSpriteLayer();
  const float scale = (static_cast<int8_t>(ctl[3]) / 32.0f);
  const int id = CreateDrawObject(img, 10, 1.0f, I16(ctl + 1) % 2000, 0, 1024, 480 + ctl[8], 0);
  PlaceDrawObject(id, I16(ctl + 6) % 1200, I16(ctl + 4) % 600, img, scale);
  MoveDrawObject(id, I16(ctl + 4) % 1200, I16(ctl + 6) % 600);
  PlaceDrawObject(id, I16(ctl + 1), I16(ctl + 5), img, kKeepScale);
  HideDrawObject(id);
}

void Flat(const uint8_t* ctl, std::span<const uint8_t> file) {
  std::vector<uint8_t> copy(file.begin(), file.end());
  Image16 i16;
  if (ViewImage16(copy, "fuzz.bm", &i16, nullptr) && static_cast<size_t>(i16.width) * i16.height <= kMaxPixels) {
    std::vector<uint16_t> box(static_cast<size_t>(ctl[4] % 65) * (ctl[5] % 65));
    BoxScale16(ctl[4] % 65, ctl[5] % 65, Step{static_cast<uint16_t>(ctl[1] | (ctl[2] << 8)), static_cast<int16_t>(ctl[3] % 8)}, i16, box);
    FadeStep(i16, i16);
  }
  Image8 i8;
  if (ViewImage8(copy, "fuzz.bm", &i8, nullptr)) {
    uint16_t dst[32 * 32];
    DrawScaled8(32, 32, kStepOne, ctl[6], ctl[7], i8, 32, 0, 0, dst);
  }
  std::vector<FrameHotspot> spots;
  ParseHotspots(file, "fuzz.sfb", &spots, nullptr);
  CircleMask mask;
  ParseCircleMask(file, "fuzz.bin", &mask, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kControl + 1) return 0;
  const uint8_t* ctl = data + 1;
  std::span<const uint8_t> file(data + 1 + kControl, size - 1 - kControl);
  if (data[0] & 1)
    Packed(ctl, file);
  else
    Flat(ctl, file);
  return 0;
}

// Valid packed pictures of a few sizes to mutate from.
extern "C" size_t VvFuzzSeedCount() { return 4; }
extern "C" size_t VvFuzzSeed(size_t i, uint8_t* out, size_t max) {
  const int w = 8 + 13 * static_cast<int>(i), h = 5 + 7 * static_cast<int>(i);
  std::vector<uint8_t> px(static_cast<size_t>(w) * h);
  for (size_t k = 0; k < px.size(); ++k) px[k] = static_cast<uint8_t>(((k / 5) % 9) * 2);
  const auto stream = PackImage8Pixels(px.data(), px.size());
  std::vector<uint8_t> seed = {1, static_cast<uint8_t>(i * 40), 0, 1, 40, 30, 3, 0, 2, 1};
  seed[0] = 1;
  std::vector<uint8_t> header(kImage8HeaderBytes, 0);
  header[0] = static_cast<uint8_t>(w), header[2] = static_cast<uint8_t>(h);
  for (int c = 1; c < kPaletteColours; ++c) header[4 + 2 * c] = static_cast<uint8_t>(c), header[5 + 2 * c] = 0x84;
  seed.insert(seed.end(), header.begin(), header.end());
  seed.insert(seed.end(), stream.begin(), stream.end());
  const size_t n = std::min(seed.size(), max);
  std::memcpy(out, seed.data(), n);
  return n;
}
