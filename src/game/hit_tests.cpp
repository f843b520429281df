// Areas, sprites and persons under a point.
#include "game/hit_tests.h"

#include <cmath>

#include "game/inventory.h"
#include "gfx/sprites.h"
#include "scene/point_tests.h"
#include "scene/scene_state.h"
#include "script/interpreter.h"

namespace vv::game {
namespace {

// Finds what lies under a point and whether a click there would start a macro. Areas are asked
// first; the sprites count only where no area answers, tested pixel by pixel and then matched to
// an element or character name. PersonInArea asks the reverse, whether a person's position lies in
// a given area. Nothing is kept between calls: the tables, sprites and positions are read afresh.
inline constexpr int kMaxCharacterTargets = script::kScriptPersons + 1;
// A position this far out (or not a number) lies in no area.
inline constexpr float kFarAway = 100000.0f;

bool ExitArrow(int mode) { return mode >= kFirstExitMode && mode <= kLastExitMode; }

// An exit cursor accepts only clickable areas with an exit's name. Mode 0 needs a clickable area
// too, and passes over hover-ignored ones when hovering. In the other modes being switched on is
// enough.
bool AreaCounts(const scene::AreaTable& t, int i, int mode, AreaUse use) {
  const scene::Area& a = t.areas[size_t(i)];
  if (a.switchedOn == 0) return false;
  if (ExitArrow(mode)) return a.clickState != 0 && scene::IsExitAreaName(a.name.view());
  if (a.clickState == 0 && mode == 0) return false;
  if (use == AreaUse::Hover && a.hoverIgnored && mode == 0) return false;
  return true;
}

// Whether the draw object shows a pixel at (x, y) (its clip included).
bool OpaqueAt(const gfx::DrawObject& o, int x, int y) {
  if (!o.shown || !o.HasImage()) return false;
  if (x < o.clip_x0 || x >= o.clip_x1 || y < o.clip_y0 || y >= o.clip_y1) return false;
  const int lx = x - o.x, ly = y - o.y;
  if (lx < 0 || ly < 0 || lx >= o.w || ly >= o.h) return false;
  if (o.kind == gfx::kKindImage16) {
    const gfx::Image16& im = o.image16;
    return lx < im.width && ly < im.height && im.pixels[size_t(ly) * size_t(im.width) + size_t(lx)] != 0;
  }
  if (o.kind != gfx::kKindImage8) return false;
  // The sample the scaled drawing takes for this pixel (mirrored columns
  // count from the right edge).
  const gfx::Image8& im = o.image8;
  // The step is a 16.16 fixed-point number: at 2.0 (131072), column 10 of a 50-pixel-wide object
  // samples picture column 20, or 78 when mirrored.
  const uint64_t t = o.step.Fixed();
  const uint64_t column = (uint64_t(o.step.Mirrored() ? o.w - 1 - lx : lx) * t) >> 16;
  const uint64_t row = (uint64_t(ly) * t) >> 16;
  if (column >= uint64_t(im.width) || row >= uint64_t(im.height)) return false;
  // The colour decides, not the palette index: a pixel is see-through when its palette entry is 0.
  return im.Colour(im.pixels[row * uint64_t(im.width) + column]) != 0;
}

// The name clicks use for draw object `id`, from the elements and the
// characters; false when it is neither.
bool TargetName(int id, const CharacterTarget* characters, int count, CharacterTarget* hit) {
  const scene::SceneDescription& d = scene::Scenes().description;
  for (int e = 0; e < d.elementCount && e < scene::kMaxElements; ++e) {
    const scene::SceneElement& el = d.elements[size_t(e)];
    // An element can own two draw objects, and a hit on either gives the element's name.
    if (el.drawObject == id || el.animaDrawObject == id) {
      hit->drawObject = id;
      hit->SetName(el.name.view());
      return true;
    }
  }
  for (int c = 0; c < count; ++c) {
    if (characters[c].drawObject != id) continue;
    *hit = characters[c];
    return true;
  }
  return false;
}

}  // namespace

int AreaAt(int x, int y, int cursor_mode, AreaUse use) {
  const scene::AreaTable& t = scene::Scenes().areas;
  const int n = std::min<int>(t.count, scene::kMaxAreas);
  // Where areas overlap, the one with the lowest index wins.
  for (int i = 0; i < n; ++i)
    if (AreaCounts(t, i, cursor_mode, use) && scene::PointInArea(t.areas[size_t(i)], x, y)) return i;
  return -1;
}

bool SpriteAt(int x, int y, CharacterTarget* hit) {
  CharacterTarget characters[kMaxCharacterTargets];
  // The clamp keeps the name search inside the array, whatever count the slot returns.
  const int count = std::clamp(Seams().character_targets(characters, kMaxCharacterTargets), 0, kMaxCharacterTargets);
  const gfx::SpriteLayerState& s = gfx::Sprites();
  for (int i = s.count - 1; i >= 0; --i) {
    const gfx::DrawObject& o = s.objects[i];
    // The search runs from the end of the list, so the later of two overlapping sprites wins. One
    // without a name does not block those before it.
    if (OpaqueAt(o, x, y) && TargetName(o.id, characters, count, hit)) return true;
  }
  return false;
}

bool PersonInArea(int person, int area) {
  const scene::AreaTable& t = scene::Scenes().areas;
  if (area < 0 || area >= t.count || area >= scene::kMaxAreas) return false;
  if (t.areas[size_t(area)].switchedOn == 0) return false;
  float x = 0, y = 0;
  if (person == script::kHeroPerson) {
    const HeroPose pose = Seams().hero_pose();
    x = pose.x, y = pose.y;
  } else if (person < 0 || person >= script::kScriptPersons || !Seams().person_position(person, &x, &y)) {
    return false;
  }
  // Written as a negated "less than" so that NaN fails too. It must come before the casts, since
  // converting such a value to int is undefined.
  if (!(std::fabs(x) < kFarAway && std::fabs(y) < kFarAway)) return false;
  return scene::PointInArea(t.areas[size_t(area)], static_cast<int>(x), static_cast<int>(y));
}

bool ClickWouldStartMacro(int x, int y, int cursor_mode) {
  if (cursor_mode < 0 || cursor_mode > 5) return false;
  const int area = AreaAt(x, y, cursor_mode, AreaUse::Hover);
  // An area settles the answer: if it has no macro the result is false, even with a clickable
  // sprite at the same point.
  if (area >= 0) return script::MacroExists(script::ClickMacroName(scene::Scenes().areas.areas[size_t(area)].name.view()));
  CharacterTarget hit;
  return SpriteAt(x, y, &hit) && script::MacroExists(script::ClickMacroName(hit.Name()));
}

}  // namespace vv::game
