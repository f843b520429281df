// The shadows of one frame: the hero's walk shadow and seventeen persons'
// round shadows, each a patch captured from a 1024 x 480 background with a
// few objects over it and darkened under its mask; ratio to one memcpy of a
// 640 x 480 screen. Target: all eighteen within 0.3 ms.
#include <benchmark/benchmark.h>

#include <vector>

#include "gfx/sprites.h"
#include "scene/scene_state.h"
#include "support/memcpy_ratio.h"
#include "world/seams.h"
#include "world/shadow_state.h"
#include "world/world.h"
#include "world/world_state.h"

using namespace vv;

namespace {

// Builds an 8-bit image: width and height low byte first, then one byte a pixel from
// kImage8HeaderBytes on. A width of 120 is stored as 120, 0.
std::vector<uint8_t> Mask(int w, int h) {
  std::vector<uint8_t> b(gfx::kImage8HeaderBytes + static_cast<size_t>(w) * h, 0);
  b[0] = static_cast<uint8_t>(w), b[1] = static_cast<uint8_t>(w >> 8);
  b[2] = static_cast<uint8_t>(h), b[3] = static_cast<uint8_t>(h >> 8);
  b[6] = 0x10;
  // An ellipse of set bytes.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Scales the box to -1..1 both ways, so one circle test serves any size. At w = 120, x = 60
      // gives u = 0, and x = 0 gives u = -1, which the strict comparison leaves unset.
      const float u = (x - w / 2.0f) / (w / 2.0f), v = (y - h / 2.0f) / (h / 2.0f);
      if (u * u + v * v < 1.0f) b[gfx::kImage8HeaderBytes + static_cast<size_t>(y) * w + x] = 2;
    }
  return b;
}

std::vector<uint16_t> Pixels(int w, int h, uint16_t colour) {
  return std::vector<uint16_t>(static_cast<size_t>(w) * h, colour);
}

void BM_ShadowsOfAFrame(benchmark::State& state) {
  // Static, because the library may call this function several times while it settles the
  // iteration count: the pixels are built once and stay in memory between calls.
  static std::vector<uint16_t> background = Pixels(1024, 480, 0x8410);
  static std::vector<uint16_t> box = Pixels(80, 80, 0x1234);
  gfx::ResetSpriteLayer();
  world::ResetWorld();
  scene::ResetScene();
  gfx::SetSceneBackground(gfx::Image16{1024, 480, background.data()});
  // The boxes are 80 wide but 60 apart, so neighbours overlap, on rows 300, 330 and 360 in turn.
  // Box 4 stands at (240, 330).
  for (int i = 0; i < 10; ++i) gfx::PlaceDrawObject(gfx::CreateDrawObject(gfx::Image16{}, 5 + i, 0, 0, 1024, 480, 0),
                                                    60 * i, 300 + (i % 3) * 30, gfx::Image16{80, 80, box.data()});
  scene::PersonTable& persons = scene::Scenes().persons;
  persons.count = world::kMaxPersons;
  for (int p = 0; p < persons.count; ++p) {
    persons.persons[p].shadowKind = 1;
    persons.persons[p].shadowParameter = 1.0f;
    persons.persons[p].shadowBuffer.assign(12000, 0);
  }
  world::ResetWorldForScene();
  world::ShadowState& s = world::Shadows();
  const std::vector<uint8_t> walk = Mask(120, 50), round = Mask(110, 28);
  // One mask fills every slot, so the cost does not depend on which view or walk frame is drawn.
  for (auto& view : s.walk)
    for (world::ShadowMask& m : view) world::MaskFromImage8(walk, m);
  world::MaskFromImage8(round, s.round);
  world::World().hero.scale = 1.0f;
  world::World().hero.walk_frame = 4;
  for (int p = 0; p < world::kMaxPersons; ++p) world::World().persons[p].scale = 0.8f;
  int shift = 0;
  bench::Measure(state, 640 * 480 * 2, [&] {
    // Runs 1 to 7, then 0, so the shadows move between frames and do not keep hitting one
    // alignment.
    shift = (shift + 1) & 7;
    world::HeroShadowCall c;
    c.view = 1, c.x = 500 + shift, c.y = 440;
    world::DrawHeroShadow(c);
    // Spread over the background in four rows: person 5 is drawn at x = 315 + shift, y = 385.
    for (int p = 0; p < world::kMaxPersons; ++p) world::DrawPersonShadow(p, 40 + 55 * p + shift, 360 + (p % 4) * 25);
    // Makes the compiler take memory as observed here, so it cannot drop the shadow writes.
    benchmark::ClobberMemory();
  });
}
BENCHMARK(BM_ShadowsOfAFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
