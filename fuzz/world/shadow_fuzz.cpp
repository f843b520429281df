// Character shadows from arbitrary masks, factors, levels and points: mask
// files of any bytes, persons with any shadow pictures, fades of any count,
// shadow paths over any points and film offsets, and the background stamps.
// Nothing may be written outside a shadow's picture or the background.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_input.h"
#include "script/script_tables.h"
#include "world/seams.h"
#include "world/shadow_state.h"
#include "world/shadows.h"

namespace {

using vv::fuzz::Input;
namespace scene = vv::scene;
namespace world = vv::world;

constexpr size_t kMaxMaskBytes = 70000;

void Masks(Input& in) {
  world::ShadowMaskFiles files;
  std::vector<std::vector<uint8_t>> keep;
  keep.reserve(4);
  // One packed walk mask, one rotation, the round mask: fuzzed bytes, or a
  // whole picture of fuzzed size so that drawing is reached.
  for (int i = 0; i < 3; ++i) {
    if (in.U8() & 1) keep.push_back(in.Chunk(kMaxMaskBytes));
    else keep.push_back(vv::fuzz::Whole8(1 + in.Below(200), 1 + in.Below(120), in.U8()));
  }
  const int v = in.Below(world::kShadowViews), f = in.Below(world::kShadowWalkFrames);
  files.walk[size_t(v)][size_t(f)] = keep[0];
  files.rotations[size_t(in.Below(world::kRotationFrames))] = keep[1];
  files.round = keep[2];
  world::SetShadowMasks(files);
  // Whole pictures also as decoded masks, as the packed reader may refuse them.
  world::MaskFromImage8(keep[0], world::Shadows().walk[size_t(v)][size_t(f)]);
  world::MaskFromImage8(keep[2], world::Shadows().round);
}

void Scene(Input& in) {
  scene::SceneState& s = scene::Scenes();
  scene::SceneDescription& d = s.description;
  d.elementCount = 1;
  d.elements[0].name.Set("KISTE");
  d.elements[0].x = in.I16();
  d.elements[0].y = in.I16();
  // The element shows a whole 8-bit picture, as the loader would give it.
  static std::vector<uint8_t> picture;
  picture = vv::fuzz::Whole8(1 + in.Below(64), 1 + in.Below(64), in.U8());
  vv::gfx::Image8 view;
  vv::gfx::ViewImage8(picture, "element", &view, nullptr);
  const int id = vv::gfx::CreateDrawObject(view, 5, 1.0f, 0, 0, 1024, 480, 0);
  d.elements[0].drawObject = static_cast<uint16_t>(id < 0 ? 0 : id);
  d.animaCount = 1;
  d.animas[0].element = 0;
  d.shadowPathCount = 1;
  d.animas[1].frameCount = in.I16();
  for (int i = 0; i < 4; ++i) d.animas[1].frameOffsets[size_t(i)] = {in.I16(), in.I16()};
  s.persons.count = 1 + in.Below(world::kMaxPersons);
  for (int p = 0; p < s.persons.count; ++p) {
    s.persons.persons[p].shadowKind = in.U8() & 1;
    s.persons.persons[p].shadowParameter = in.Real();
    s.persons.persons[p].shadowBuffer.assign(static_cast<size_t>(in.Below(128)) * 100, 0);
  }
  world::ResetWorldForScene();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  vv::fuzz::FreshWorld();
  Scene(in);
  Masks(in);
  world::World().hero.scale = in.Real();
  world::World().hero.walk_frame = in.I16();
  for (int step = 0; step < 24 && !in.Empty(); ++step) {
    const int p = in.Below(world::kMaxPersons + 2) - 1;
    const int person = p == world::kMaxPersons ? vv::script::kHeroPerson : p;
    const int x = in.I16(), y = in.I16();
    switch (in.Below(12)) {
      case 0: {
        world::HeroShadowCall c;
        c.view = in.I16(), c.sign = in.U8() & 1 ? 1 : -1, c.x = x, c.y = y;
        c.which = in.Below(3), c.frame = in.Below(14) - 1, c.turn_slot = in.Below(24) - 2, c.turn_frame = in.I16();
        c.standing = in.U8() & 1, c.both_shadows = in.U8() & 1;
        world::DrawHeroShadow(c);
        break;
      }
      case 1: world::DrawPersonShadow(person, x, y); break;
      case 2: world::PlaceSpecialShadow(person, x, y, in.Real()); break;
      case 3: world::PlaceExtraShadow(x, y, in.Real()); break;
      case 4: world::StampRoundShadow(x, y, in.Real()); break;
      case 5: world::StampElementShadow(in.Below(3) - 1, x, y, in.I16()); break;
      case 6: world::StartShadowFadeOut(person, in.U8(), in.I16()); break;
      case 7: world::StartShadowFadeIn(person, in.U8(), in.I16()); break;
      case 8: world::SetShadowLevel(person, in.I16()); break;
      case 9: world::StartShadowPath(in.Below(3) - 1, person, in.Below(4) - 1, in.U8() & 1); break;
      case 10: world::ShadowPathStep(in.Below(3) - 1, x, y); break;
      default:
        world::SetShadowElement(in.Below(2));
        world::SetSpecialShadowMask(person, in.Below(2));
        world::Shadows().hero_factor = in.Real();
        world::RedrawShadowsOnElement();
        break;
    }
  }
  return 0;
}
