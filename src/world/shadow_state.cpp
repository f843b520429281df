/*
 * Keeps the single shadow state that Shadows() hands out by reference, so a change made by one
 * caller is seen by the others. The scene reset takes clip rectangle, shadow kinds, factors and
 * picture sizes from the scene state, which must be loaded before it runs. Masks follow their own
 * course: the scene reset leaves them in place, while the full reset clears them with everything
 * else. Draw objects are held by id, and an id is released before it is overwritten.
 */
#include "world/shadow_state.h"

#include <algorithm>

#include "gfx/sprites.h"
#include "scene/scene_state.h"

namespace vv::world {
namespace {

ShadowState g_shadows;

constexpr int kCaptureExclusion = 1;

// Starts with an empty image, clipped to the scene loaded at this moment.
int CreateShadowObject() {
  const auto& clip = scene::Scenes().description.sceneClip;
  return gfx::CreateDrawObject(gfx::Image16{}, kShadowDepth, clip[0], clip[1], clip[2], clip[3], kCaptureExclusion);
}

// Clears the caller's id, so dropping it twice does nothing the second time.
void DropObject(int& id) {
  if (id != kNoDrawObject) gfx::DeleteDrawObject(id);
  id = kNoDrawObject;
}

}  // namespace

// The image points into `bytes` and is valid only until they change. A short or malformed file
// gives an empty image.
gfx::Image8 ShadowMask::View() const {
  gfx::Image8 image;
  if (bytes.size() < gfx::kImage8HeaderBytes) return image;
  // The mask owns its bytes and never changes them; the view is read-only
  // in use (ShadowScaled8 reads the mask).
  std::span<uint8_t> b(const_cast<uint8_t*>(bytes.data()), bytes.size());
  if (!gfx::ViewImage8(b, "shadow mask", &image, nullptr)) return gfx::Image8{};
  return image;
}

bool MaskFromImage8(std::span<const uint8_t> file, ShadowMask& out) {
  out.bytes.assign(file.begin(), file.end());
  // A file that cannot be viewed is not kept, so a mask is either usable or empty.
  if (out.View().Empty()) {
    out.bytes.clear();
    return false;
  }
  return true;
}

bool MaskFromPacked(std::span<const uint8_t> file, ShadowMask& out) {
  // The earlier mask is gone even when the new file is refused.
  out.bytes.clear();
  gfx::PackedImage8 packed;
  if (!gfx::ViewPackedImage8(file, "shadow mask", &packed, nullptr)) return false;
  // The header alone would make a short file unpack into gigabytes.
  if (static_cast<size_t>(packed.width) * static_cast<size_t>(packed.height) > kMaxMaskPixels) return false;
  std::vector<uint8_t> decoded(gfx::DecodedImage8Bytes(packed));
  if (!gfx::DecodeImage8(packed, decoded)) return false;
  out.bytes = std::move(decoded);
  if (out.View().Empty()) {
    out.bytes.clear();
    return false;
  }
  return true;
}

ShadowState& Shadows() { return g_shadows; }

void ResetShadows() {
  ShadowState& s = g_shadows;
  // The objects must go first: the assignment below would lose their ids.
  for (HeroShadow& h : s.hero)
    if (h.draw_object != kNoDrawObject) gfx::DropDrawObject(h.draw_object);
  for (PersonShadow& p : s.persons)
    if (p.draw_object != kNoDrawObject) gfx::DropDrawObject(p.draw_object);
  if (s.extra_object != kNoDrawObject) gfx::DropDrawObject(s.extra_object);
  s = ShadowState{};
}

void ResetShadowsForScene() {
  ShadowState& s = g_shadows;
  for (HeroShadow& h : s.hero) {
    DropObject(h.draw_object);
    h.draw_object = CreateShadowObject();
    h.picture.assign(kHeroShadowPixels, 0);
    h.on = true;
  }
  // Only the first shadow's fades end with the scene.
  s.hero[0].fade_out = ShadowFade{};
  s.hero[0].fade_in = ShadowFade{};
  s.hero_level = kDefaultShadowLevel;
  s.hero_factor = 1.0f;
  s.hero_detached = false;

  const scene::PersonTable& table = scene::Scenes().persons;
  s.person_count = std::clamp<int>(table.count, 0, kMaxPersons);
  for (int p = 0; p < kMaxPersons; ++p) {
    PersonShadow& r = s.persons[p];
    // Must come before the record is reset, which forgets the id. Records past person_count end up
    // without an object or picture.
    DropObject(r.draw_object);
    r = PersonShadow{};
    if (p >= s.person_count) continue;
    // A shadowBuffer of 20004 bytes gives a picture of 10000 two-byte pixels; one of 4 bytes or
    // fewer gives none.
    const scene::Person& file = table.persons[p];
    r.on = file.shadowKind == 1;
    r.factor = file.shadowParameter;
    // The persons file sizes the picture; its first four bytes hold the size.
    r.picture.assign(file.shadowBuffer.size() > 4 ? (file.shadowBuffer.size() - 4) / 2 : 0, 0);
    r.draw_object = CreateShadowObject();
  }

  // The extra shadow's object is kept from scene to scene and made again only when it no longer
  // exists.
  if (s.extra_object == kNoDrawObject || gfx::FindDrawObject(s.extra_object) < 0) {
    s.extra_object = CreateShadowObject();
    s.extra_picture.assign(kExtraShadowPixels, 0);
  }

  s.element_set = false;
  s.element = kNoElement;
  for (ShadowPathState& p : s.paths) p = ShadowPathState{};
}

void SetShadowMasks(const ShadowMaskFiles& files) {
  ShadowState& s = g_shadows;
  for (int v = 0; v < kShadowViews; ++v)
    for (int f = 0; f < kShadowWalkFrames; ++f) MaskFromPacked(files.walk[v][f], s.walk[v][f]);
  for (int slot = 0; slot < kShadowTurnSlots; ++slot)
    for (int f = 0; f < kShadowTurnFrames; ++f) {
      // Rotations are numbered from 1, so number 1 reads rotations[0]. A number out of range
      // leaves that turn mask as it was.
      const int n = RotationOfTurn(kFirstSpotTurnSlot + slot, f);
      if (n >= 1 && n <= kRotationFrames) MaskFromPacked(files.rotations[size_t(n - 1)], s.turn[slot][f]);
    }
  MaskFromImage8(files.round, s.round);
}

// The result stays within 0..7; an unknown code counts as 0.
int ShadowDirection(int facing_code) {
  switch (facing_code) {
    case 0: return 0;
    case 3: return 1;
    case 1: return 2;
    case -4: return 3;
    case 2: return 4;
    case 4: return 5;
    case -1: return 6;
    case -3: return 7;
    default: return 0;
  }
}

}  // namespace vv::world
