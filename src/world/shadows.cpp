// The characters' shadows: the hero's two, the persons', the extra shadow,
// the fades, the shadow paths and the background stamps.
#include "world/shadows.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "gfx/display.h"
#include "gfx/pixels.h"
#include "gfx/sprites.h"
#include "gfx/text.h"
#include "scene/scene_state.h"
#include "script/script_tables.h"
#include "world/insertion.h"
#include "world/seams.h"
#include "world/shadow_patch.h"
#include "world/shadow_state.h"
#include "world/walking.h"
#include "world/world_state.h"

namespace vv::world {
namespace {

// Chooses a mask, an anchor, a size factor and a darkness level for a shadow and hands them to
// DrawShadowPatch as one ShadowPatch. The stamps instead darken a copy of the background and write
// it back. The commands mostly set flags, fades, levels and masks in the state from Shadows(), and
// the next drawing of that character picks them up. Each drawing call for a character moves a
// running fade on by one step, so fades are counted in drawings and not in time. Last positions
// are kept so that resting characters can be redrawn over the shadow element.
constexpr int kDebugLineY = 330;
// The walk mask that stands in when a view or frame lies outside the tables.
constexpr int kBadShadowView = 0, kBadShadowFrame = 3;
constexpr int kLastTurnSlot = kFirstSpotTurnSlot + kShadowTurnSlots - 1;
// A path point is drawn only for stream frames placed inside this.
constexpr int kPathFrameLimit = 10000;
// Stamps work in a buffer of at most a wide scene's pixels.
constexpr size_t kStampPixels = 1024 * 480;
// An element larger than this casts no stamp.
constexpr size_t kMaxElementMaskPixels = 2'000'000;

bool IsHero(int p) { return p == script::kHeroPerson; }
// Both counts must cover p, because callers index the shadow table and the world's persons with
// the same number.
bool IsPerson(int p) { return p >= 0 && p < Shadows().person_count && p < World().person_count; }

void Trace(const std::string& line) {
  if (Walking().trace) Walking().trace(line);
}

// A factor that is not finite draws nothing (the patch code hides it).
float Capped(float f) { return std::isfinite(f) ? std::min(f, kMaxShadowFactor) : 0.0f; }

int ElementObject(int e) {
  const scene::SceneDescription& d = scene::Scenes().description;
  // An element number out of range gives kNoDrawObject, which the callers pass on to
  // FindDrawObject and then test for a negative index.
  return e >= 0 && e < d.elementCount ? d.elements[e].drawObject : kNoDrawObject;
}

// With a shadow element the capture reaches up to its depth; else only the
// background is captured.
int CaptureDepth() {
  const ShadowState& s = Shadows();
  if (!s.element_set) return -1;
  const int i = gfx::FindDrawObject(ElementObject(s.element));
  // If the element's object is not in the list, this falls back to -1, the same as having no
  // shadow element.
  return i >= 0 ? gfx::Sprites().objects[i].depth : -1;
}

// Moves `id` up the draw order until it lies just above the element's object.
void RaiseAboveElement(int id) {
  const ShadowState& s = Shadows();
  if (!s.element_set) return;
  const int element = ElementObject(s.element);
  for (int guard = 0; guard < gfx::kMaxDrawObjects; ++guard) {
    // Both places are looked up again on each pass, because a raise changes the order and an index
    // from the pass before may be stale.
    const int i = gfx::FindDrawObject(id), e = gfx::FindDrawObject(element);
    if (i < 0 || e < 0 || i > e) return;
    gfx::RaiseDrawObject(id);
    // An unchanged index means the raise had no effect, so further passes would change nothing
    // either.
    if (gfx::FindDrawObject(id) == i) return;
  }
}

// A mask made from what the element's draw object shows now: an 8-bit
// picture as it is, a 16-bit one by its non-transparent pixels.
bool MaskOfElement(int e, ShadowMask& out) {
  // Cleared first, so that every failure below leaves the caller with an empty mask.
  out.bytes.clear();
  const int i = gfx::FindDrawObject(ElementObject(e));
  if (i < 0) return false;
  const gfx::DrawObject& o = gfx::Sprites().objects[i];
  int w = 0, h = 0;
  // For another kind of object, or an empty picture, w and h stay 0 and the pixel test below
  // refuses it.
  if (o.kind == gfx::kKindImage8 && !o.image8.Empty()) w = o.image8.width, h = o.image8.height;
  else if (o.kind == gfx::kKindImage16 && !o.image16.Empty()) w = o.image16.width, h = o.image16.height;
  const size_t pixels = static_cast<size_t>(w) * static_cast<size_t>(h);
  // The header written below has two bytes for each side, hence the limit of 0xFFFF beside the
  // pixel limit.
  if (pixels == 0 || pixels > kMaxElementMaskPixels || w > 0xFFFF || h > 0xFFFF) return false;
  out.bytes.assign(gfx::kImage8HeaderBytes + pixels, 0);
  // Low byte first: a width of 300 (0x012C) is stored as 0x2C, 0x01. The palette follows at byte 4
  // and the pixels after the header.
  out.bytes[0] = static_cast<uint8_t>(w), out.bytes[1] = static_cast<uint8_t>(w >> 8);
  out.bytes[2] = static_cast<uint8_t>(h), out.bytes[3] = static_cast<uint8_t>(h >> 8);
  uint8_t* dst = out.bytes.data() + gfx::kImage8HeaderBytes;
  if (o.kind == gfx::kKindImage8) {
    // Without a palette these bytes keep the zeros from assign.
    if (o.image8.palette) std::memcpy(out.bytes.data() + 4, o.image8.palette, gfx::kImage8HeaderBytes - 4);
    std::memcpy(dst, o.image8.pixels, pixels);
  } else {
    // Only the shape survives: any non-zero pixel becomes 2, whatever its colour.
    for (size_t k = 0; k < pixels; ++k) dst[k] = o.image16.pixels[k] != 0 ? 2 : 0;
  }
  return !out.View().Empty();
}

// ---------------------------------------------------------------------------
// The hero

struct HeroMask {
  // Points into the shadow state and owns nothing. HeroMaskFor sets it in every case, so
  // DrawHeroShadow uses it without a null test.
  const ShadowMask* mask = nullptr;
  bool round = false;
};

// The cases are tried in order: a turn slot wins over the frame, frame -1 means the hero's current
// walk frame, a standing call names its own frame, and whatever is left gets the round shadow.
HeroMask HeroMaskFor(const HeroShadowCall& c) {
  ShadowState& s = Shadows();
  if (c.turn_slot >= 0) {
    // Slots are stored from the first on-the-spot slot on, so slot 15 with frame 2 reads
    // turn[2][2]. Anything outside the table uses turn[0][0].
    const bool inside = c.turn_slot >= kFirstSpotTurnSlot && c.turn_slot <= kLastTurnSlot && c.turn_frame >= 0 &&
                        c.turn_frame < kShadowTurnFrames;
    return {inside ? &s.turn[size_t(c.turn_slot - kFirstSpotTurnSlot)][size_t(c.turn_frame)] : &s.turn[0][0]};
  }
  const auto walk_inside = [](int v, int f) { return v >= 0 && v < kShadowViews && f >= 0 && f < kShadowWalkFrames; };
  if (c.frame == -1) {
    const int f = World().hero.walk_frame;
    if (walk_inside(c.view, f)) return {&s.walk[size_t(c.view)][size_t(f)]};
    ++s.debug_reports;
    gfx::DebugPrint(gfx::Display().view_offset_x, kDebugLineY, "!!!!!");
    return {&s.walk[kBadShadowView][kBadShadowFrame]};
  }
  if (c.standing)
    return {walk_inside(c.view, c.frame) ? &s.walk[size_t(c.view)][size_t(c.frame)]
                                         : &s.walk[kBadShadowView][kBadShadowFrame]};
  return {&s.round, true};
}

void DrawHeroPatch(int which, const ShadowMask& mask, int x, int y, int ax, int ay, int sign, float f, int level) {
  ShadowState& s = Shadows();
  HeroShadow& S = s.hero[which];
  // Both hero shadows are raised, even though only one is drawn here, so neither is left under the
  // element.
  if (s.element_set)
    for (HeroShadow& h : s.hero) RaiseAboveElement(h.draw_object);
  ShadowPatch p;
  p.mask = mask.View();
  p.factor = f;
  p.x = x, p.y = y, p.ax = ax, p.ay = ay;
  p.level = level;
  p.sign = sign;
  p.depth_limit = CaptureDepth();
  p.draw_object = S.draw_object;
  p.picture = S.picture;
  DrawShadowPatch(p);
  ++s.patches_drawn;
}

// The shadow is switched off but its object stays on screen; hide_next leaves the hiding to the
// next drawing call.
void EndFadeOut(ShadowFade& fade, bool& on, bool& hide_next) {
  fade.active = false;
  on = false;
  hide_next = true;
}

// A faded-out shadow shows its last, smallest drawing until the next one is
// asked for; then it goes, rather than staying on screen while switched off.
void HideFadedOut(bool on, const ShadowFade& fade_in, bool& hide_next, int draw_object) {
  // While a fade-in runs the object is about to be drawn again, so it is not hidden.
  if (on || fade_in.active || !hide_next) return;
  hide_next = false;
  gfx::HideDrawObject(draw_object);
}

// ---------------------------------------------------------------------------
// Persons

const ShadowMask& PersonMask(const PersonShadow& r) {
  // A special mask that turned out empty falls back to the round one, so the special flag alone is
  // not enough.
  return r.special && !r.special_mask.Empty() ? r.special_mask : Shadows().round;
}

void DrawPersonPatch(PersonShadow& r, int x, int y, int ax, int ay, float f, int level) {
  // No test for a shadow element is needed here, since RaiseAboveElement returns at once without
  // one.
  RaiseAboveElement(r.draw_object);
  ShadowPatch p;
  p.mask = PersonMask(r).View();
  p.factor = f;
  p.x = x, p.y = y, p.ax = ax, p.ay = ay;
  p.level = level;
  p.depth_limit = CaptureDepth();
  p.draw_object = r.draw_object;
  p.picture = r.picture;
  DrawShadowPatch(p);
  ++Shadows().patches_drawn;
}

// ---------------------------------------------------------------------------
// Stamps

struct Clip {
  // x1 and y1 are exclusive, so the sizes are x1 - x0 and y1 - y0, and a default Clip is empty.
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool Empty() const { return x1 <= x0 || y1 <= y0; }
};

Clip ClipToBackground(int left, int top, int w, int h) {
  const gfx::Image16& bg = gfx::Sprites().background;
  if (bg.Empty()) return {};
  // The sums are made in 64 bits so that a far-off position cannot overflow before it is limited.
  // With left -10, w 50 and a background 640 wide, x runs from 0 to 40.
  return {std::max(left, 0), std::max(top, 0), static_cast<int>(std::min<int64_t>(int64_t{left} + w, bg.width)),
          static_cast<int>(std::min<int64_t>(int64_t{top} + h, bg.height))};
}

// The darkened patch's part inside the background goes back into it.
void CopyIntoBackground(const Clip& c, int left, int top, int w, const std::vector<uint16_t>& work) {
  const gfx::Image16& bg = gfx::Sprites().background;
  // The source starts where the clip starts inside the patch: with left -10 the first ten columns
  // are skipped. The patch's full width w stays the row length.
  gfx::CopyRect(c.x0 - left, c.y0 - top, c.x1 - c.x0, c.y1 - c.y0, w, work.data(), c.x0, c.y0, bg.width, bg.pixels);
}

}  // namespace

// ---------------------------------------------------------------------------
// The seams the actors call

void DrawHeroShadow(const HeroShadowCall& c) {
  ShadowState& s = Shadows();
  if (!s.enabled) return;
  // Recorded for every request while shadows are enabled, even if the shadow turns out to be
  // switched off.
  s.last_hero_call = c;
  const int which = c.which == 1 ? 1 : 0;
  HeroShadow& S = s.hero[which];
  const int d = ShadowDirection(c.view * c.sign);
  const HeroMask m = HeroMaskFor(c);
  // Direction 3 shows the three anchor groups: the current walk frame uses entry 3 (40,25), a
  // given frame or turn mask entry 11 (42,22), and the round shadow entry 16 (55,14).
  int anchor = kRoundShadowOffset;
  if (c.frame == -1) anchor = d;
  else if (!m.round && d <= 7) anchor = d + 8;
  const int ax = kShadowOffsetX[size_t(anchor)], ay = kShadowOffsetY[size_t(anchor)];
  const float scale = World().hero.scale * s.hero_factor;
  // This must come before the fade-out below. Called after it, it would hide the last faded
  // drawing in the same call that made it.
  HideFadedOut(S.on, S.fade_in, S.hide_next, S.draw_object);
  // A running fade-in takes over the drawing, so one call never places two patches, and a fade-out
  // started beside it waits.
  if (S.on && !S.fade_in.active) {
    if (!S.fade_out.active) {
      // The first shadow is reduced to 0.7 of its size when it is round and the call does not ask
      // for both shadows.
      const bool lone_round = m.round && !c.both_shadows && which == 0;
      DrawHeroPatch(which, *m.mask, c.x, c.y, ax, ay, c.sign, Capped(scale * (lone_round ? kLoneRoundShadowFactor : 1.0f)),
                    s.hero_level);
    } else {
      // After a fade-out over n = 4, count starts at 3 and step is 0.25, so the drawings come at
      // 0.75, 0.5 and 0.25 of full size. The count then reaches 0 and the fade ends.
      const float part = S.fade_out.count * S.fade_out.step;
      DrawHeroPatch(which, *m.mask, c.x, c.y, ax, ay, c.sign, Capped(scale * part),
                    static_cast<int>(s.hero_level * part * s.hero_factor));
      if (--S.fade_out.count < 1) EndFadeOut(S.fade_out, S.on, S.hide_next);
    }
  }
  if (S.fade_in.active) {
    // With n = 4 the parts are 0, 0.25 and 0.5; the count then meets end_count 3, the shadow is
    // switched on, and the next call draws it at full size.
    const float part = S.fade_in.count * S.fade_in.step;
    DrawHeroPatch(which, *m.mask, c.x, c.y, ax, ay, c.sign, Capped(scale * part),
                  static_cast<int>(s.hero_level * part));
    if (++S.fade_in.count >= S.fade_in.end_count) {
      S.on = true;
      S.fade_in.active = false;
    }
  }
  // Kept even when nothing was drawn, as RedrawShadowsOnElement starts from this place.
  S.last_x = static_cast<int16_t>(c.x);
  S.last_y = static_cast<int16_t>(c.y);
}

void HideHeroShadow(int which) {
  if (which == 0 || which == 1) gfx::HideDrawObject(Shadows().hero[which].draw_object);
}

// Follows the same fade order as DrawHeroShadow, but the anchor is the round shadow's even when
// the person has a special mask.
void DrawPersonShadow(int p, int x, int y) {
  ShadowState& s = Shadows();
  if (!s.enabled || !IsPerson(p)) return;
  s.last_person = p;
  PersonShadow& r = s.persons[p];
  const float scale = World().persons[p].scale * r.factor;
  const int ax = kShadowOffsetX[kRoundShadowOffset], ay = kShadowOffsetY[kRoundShadowOffset];
  HideFadedOut(r.on, r.fade_in, r.hide_next, r.draw_object);
  if (r.on && !r.fade_in.active) {
    if (!r.fade_out.active) {
      DrawPersonPatch(r, x, y, ax, ay, Capped(scale), r.level);
    } else {
      const float part = r.fade_out.count * r.fade_out.step;
      DrawPersonPatch(r, x, y, ax, ay, Capped(scale * part), static_cast<int>(r.level * part));
      if (--r.fade_out.count < 1) EndFadeOut(r.fade_out, r.on, r.hide_next);
    }
  }
  if (r.fade_in.active) {
    const float part = r.fade_in.count * r.fade_in.step;
    DrawPersonPatch(r, x, y, ax, ay, Capped(scale * part), static_cast<int>(r.level * part));
    if (++r.fade_in.count >= r.fade_in.end_count) {
      r.on = true;
      r.fade_in.active = false;
    }
  }
  r.last_x = static_cast<int16_t>(x);
  r.last_y = static_cast<int16_t>(y);
}

void HideCharacterShadow(int p) {
  ShadowState& s = Shadows();
  if (IsHero(p)) {
    // A detached shadow was placed by a command or is led by a path, so it stays when its
    // character is hidden.
    if (!s.hero_detached) gfx::HideDrawObject(s.hero[0].draw_object);
  } else if (IsPerson(p) && !s.persons[p].detached) {
    gfx::HideDrawObject(s.persons[p].draw_object);
  }
}

void ClipCharacterShadows(int p, int x0, int y0, int x1, int y1) {
  ShadowState& s = Shadows();
  if (IsHero(p)) {
    for (const HeroShadow& h : s.hero) gfx::SetDrawObjectClip(h.draw_object, x0, y0, x1, y1);
  } else if (IsPerson(p)) {
    gfx::SetDrawObjectClip(s.persons[p].draw_object, x0, y0, x1, y1);
  }
}

// Plays one point of an anima's shadow path per call. The point moves on even when nothing is
// drawn, which keeps the path in step with the anima's frames.
void ShadowPathStep(int a, int frame_x, int frame_y) {
  ShadowState& s = Shadows();
  if (a < 0 || a >= kMaxAnimas || !s.paths[a].active) return;
  ShadowPathState& path = s.paths[a];
  const scene::SceneDescription& d = scene::Scenes().description;
  const int slot = path.path;
  // Shadow paths lie in the slots just after the ordinary animas: with 10 animas and 3 paths,
  // slots 10 to 12 are valid.
  const bool slot_ok = slot >= 0 && slot < scene::kMaxAnimaSlots && slot >= d.animaCount &&
                       slot < d.animaCount + d.shadowPathCount;
  // A bad slot counts as a path of no points, so the end test below closes it in this same call.
  const int points = slot_ok ? std::clamp<int>(d.animas[slot].frameCount, 0, scene::kMaxAnimaFrames) : 0;
  if (path.point < points && IsHero(path.character) && frame_x < kPathFrameLimit && a < d.animaCount) {
    const int e = d.animas[a].element;
    if (e >= 0 && e < d.elementCount) {
      const scene::Point16 pt = d.animas[slot].frameOffsets[size_t(path.point)];
      const HeroState& h = World().hero;
      HeroShadowCall c;
      c.view = h.view;
      c.sign = h.sign;
      // The element's place, the path point and the frame's offset add up: 100 + 20 + 5 puts the
      // shadow at 125.
      c.x = d.elements[e].x + pt.x + frame_x;
      c.y = d.elements[e].y + pt.y + frame_y;
      c.frame = kStandingWalkFrame;
      DrawHeroShadow(c);
    }
  }
  if (++path.point >= points) {
    path.active = false;
    // Without resume the hero's shadow stays detached, so HideCharacterShadow goes on leaving its
    // last drawing in place.
    if (path.resume) {
      s.hero_detached = false;
      gfx::HideDrawObject(s.hero[0].draw_object);
    }
  }
}

void PersonShadowOffset(int p, float* dx, float* dy) {
  *dx = 0.0f;
  *dy = 0.0f;
  // Both results are already zero here, so an unknown person simply gets no shift.
  if (!IsPerson(p)) return;
  *dx = Shadows().persons[p].shift_dx;
  *dy = Shadows().persons[p].shift_dy;
}

// Draws resting characters' shadows again at their last places. It goes through the normal drawing
// calls, so a running fade moves on by one step here too.
void RedrawShadowsOnElement() {
  ShadowState& s = Shadows();
  if (!s.element_set || !s.enabled) return;
  const HeroState& h = World().hero;
  if (!HeroInsertionPlays() && !h.walking) {
    const bool second_shown = gfx::IsDrawObjectShown(s.hero[1].draw_object) == 1;
    HeroShadowCall c;
    c.view = h.view;
    c.sign = h.sign;
    c.x = s.hero[0].last_x, c.y = s.hero[0].last_y;
    c.frame = kStandingWalkFrame;
    DrawHeroShadow(c);
    if (second_shown) {
      c.which = 1;
      // The second shadow takes the hero's current walk frame, and with it the walk anchors,
      // instead of the standing frame.
      c.frame = -1;
      c.x = s.hero[1].last_x, c.y = s.hero[1].last_y;
      DrawHeroShadow(c);
    }
  }
  for (int p = 0; p < s.person_count && p < World().person_count; ++p)
    if (!World().persons[p].walking && !PersonInsertionPlays(p)) DrawPersonShadow(p, s.persons[p].last_x, s.persons[p].last_y);
}

// ---------------------------------------------------------------------------
// Commands' drawings

void HideAllShadows() {
  ShadowState& s = Shadows();
  for (const HeroShadow& h : s.hero) gfx::HideDrawObject(h.draw_object);
  // Runs over the whole array, not only the first person_count entries.
  for (const PersonShadow& r : s.persons) gfx::HideDrawObject(r.draw_object);
  gfx::HideDrawObject(s.extra_object);
}

void PlaceSpecialShadow(int p, int x, int y, float factor) {
  if (!IsPerson(p)) return;
  PersonShadow& r = Shadows().persons[p];
  r.detached = true;
  // The caller's factor is used without the person's scale or the cap of Capped, and the shadow is
  // drawn even if it is switched off. A factor that is not finite becomes 0.
  DrawPersonPatch(r, x, y, kPlacedAnchorX, kPlacedAnchorY, std::isfinite(factor) ? factor : 0.0f, r.level);
  r.last_x = static_cast<int16_t>(x);
  r.last_y = static_cast<int16_t>(y);
}

void HidePersonShadow(int p) {
  if (!IsPerson(p)) return;
  PersonShadow& r = Shadows().persons[p];
  r.detached = false;
  // The object is moved out of view instead of being hidden. last_x and last_y are not touched, so
  // a later redraw returns to the old place.
  DrawPersonPatch(r, kHiddenShadowX, kHiddenShadowY, kPlacedAnchorX, kPlacedAnchorY, 1.0f, r.level);
}

void PlaceExtraShadow(int x, int y, float factor) {
  ShadowState& s = Shadows();
  ShadowPatch p;
  p.mask = s.round.View();
  p.factor = factor;
  p.x = x, p.y = y, p.ax = kPlacedAnchorX, p.ay = kPlacedAnchorY;
  p.level = s.hero_level;
  // A fixed bound in place of CaptureDepth, so the shadow element has no effect on the extra
  // shadow.
  p.depth_limit = 0;
  p.draw_object = s.extra_object;
  p.picture = s.extra_picture;
  DrawShadowPatch(p);
  ++s.patches_drawn;
}

void HideExtraShadow() { PlaceExtraShadow(kHiddenShadowX, kHiddenShadowY, 1.0f); }

void StampRoundShadow(int x, int y, float factor) {
  ShadowState& s = Shadows();
  const gfx::Image8 mask = s.round.View();
  const float f = FitShadowFactor(mask, factor, kStampPixels);
  if (f <= 0.0f) return;
  const int w = static_cast<int>(static_cast<float>(mask.width) * f);
  const int h = static_cast<int>(static_cast<float>(mask.height) * f);
  // The anchor shrinks with the mask: at x 200, y 100 and factor 0.5 the corner is 200 - 27.5 and
  // 100 - 7, cut to 172 and 93.
  const int left = static_cast<int>(static_cast<float>(x) - kStampAnchorX * f);
  const int top = static_cast<int>(static_cast<float>(y) - kStampAnchorY * f);
  const Clip c = ClipToBackground(left, top, w, h);
  if (w <= 0 || h <= 0 || c.Empty()) return;
  // Sized for the whole patch, not the clipped part, so that mask and picture stay aligned when
  // the stamp crosses an edge.
  s.work.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  gfx::ComposeRegion(c.x0, c.y0, c.x1 - c.x0, c.y1 - c.y0, 0, c.x0 - left, c.y0 - top, w, s.work.data(), kNoDrawObject,
                     true);
  gfx::ShadowScaled8(w, h, gfx::StepForScale(f, false), s.hero_level, mask, s.work);
  CopyIntoBackground(c, left, top, w, s.work);
  Trace("shadow stamp " + std::to_string(left) + "," + std::to_string(top) + " " + std::to_string(w) + "x" +
        std::to_string(h));
}

void StampElementShadow(int e, int dx, int dy, int level) {
  ShadowState& s = Shadows();
  const scene::SceneDescription& d = scene::Scenes().description;
  if (e < 0 || e >= d.elementCount) return;
  // A local mask, so stamping an element never changes a person's special mask.
  ShadowMask mask;
  if (!MaskOfElement(e, mask)) return;
  const gfx::Image8 m = mask.View();
  const int left = d.elements[e].x + dx, top = d.elements[e].y + dy;
  const Clip c = ClipToBackground(left, top, m.width, m.height);
  if (c.Empty()) return;
  const gfx::Image16& bg = gfx::Sprites().background;
  s.work.assign(static_cast<size_t>(m.width) * static_cast<size_t>(m.height), 0);
  // Reads the background picture directly, unlike the round stamp, which composes its region
  // first.
  gfx::CopyRect(c.x0, c.y0, c.x1 - c.x0, c.y1 - c.y0, bg.width, bg.pixels, c.x0 - left, c.y0 - top, m.width,
                s.work.data());
  gfx::ShadowScaled8(m.width, m.height, gfx::kStepOne, level, m, s.work);
  CopyIntoBackground(c, left, top, m.width, s.work);
  Trace("shadow stamp " + std::string(d.elements[e].name.view()) + " " + std::to_string(left) + "," +
        std::to_string(top));
}

void StartShadowFadeOut(int p, int kind, int n) {
  // Keeps the division for step away from zero; n = 1 gives a fade that ends at the next drawing.
  n = std::max(n, 1);
  ShadowState& s = Shadows();
  ShadowFade* fade = IsHero(p) ? &s.hero[kind == 0 ? 0 : 1].fade_out : IsPerson(p) ? &s.persons[p].fade_out : nullptr;
  if (!fade) return;
  *fade = ShadowFade{true, static_cast<int16_t>(n - 1), 0, 1.0f / static_cast<float>(n)};
}

// Also works on a shadow that is switched off, since the drawing calls test fade_in apart from
// `on` and set `on` when the fade ends.
void StartShadowFadeIn(int p, int kind, int n) {
  n = std::max(n, 1);
  ShadowState& s = Shadows();
  ShadowFade* fade = IsHero(p) ? &s.hero[kind == 0 ? 0 : 1].fade_in : IsPerson(p) ? &s.persons[p].fade_in : nullptr;
  if (!fade) return;
  *fade = ShadowFade{true, 0, static_cast<int16_t>(n - 1), 1.0f / static_cast<float>(n)};
}

void SetShadowLevel(int p, int level) {
  ShadowState& s = Shadows();
  const bool on = level != 0;
  if (IsHero(p)) {
    for (HeroShadow& h : s.hero) h.on = on;
    // Level 0 leaves the stored level alone, so a later fade-in comes back at the darkness set
    // before.
    if (on) s.hero_level = static_cast<int8_t>(level);
    else gfx::HideDrawObject(s.hero[0].draw_object);
    s.hero[0].fade_out = ShadowFade{};
    s.hero[0].fade_in = ShadowFade{};
    Trace("shadow VASK level " + std::to_string(level));
  } else if (IsPerson(p)) {
    PersonShadow& r = s.persons[p];
    r.on = on;
    if (on) r.level = static_cast<int8_t>(level);
    else gfx::HideDrawObject(r.draw_object);
    r.fade_out = ShadowFade{};
    r.fade_in = ShadowFade{};
    Trace("shadow person " + std::to_string(p) + " level " + std::to_string(level));
  }
}

void StartShadowPath(int a, int p, int path, bool resume) {
  ShadowState& s = Shadows();
  if (a < 0 || a >= kMaxAnimas) return;
  if (IsHero(p)) s.hero_detached = true;
  else if (IsPerson(p)) s.persons[p].detached = true;
  else return;
  // Replaces a path this anima may still be playing and starts again at the first point.
  s.paths[a] = ShadowPathState{true, p, path, 0, resume};
  if (a < scene::Scenes().description.animaCount) scene::Scenes().description.animas[a].castsShadow = true;
  Trace("shadow path anima " + std::to_string(a) + " path " + std::to_string(path));
}

void EndShadowPath(int a, int p) {
  ShadowState& s = Shadows();
  if (a < 0 || a >= kMaxAnimas) return;
  s.paths[a].active = false;
  // Attaches the shadow of the character passed in, whether or not that is the one the path was
  // started for.
  if (IsHero(p)) s.hero_detached = false;
  else if (IsPerson(p)) s.persons[p].detached = false;
}

void SetShadowElement(int e) {
  ShadowState& s = Shadows();
  // A number out of range keeps the element chosen before. A new choice shows from the next
  // drawing on, since depth and order are looked up each time.
  if (e < 0 || e >= scene::Scenes().description.elementCount) return;
  s.element_set = true;
  s.element = e;
}

void SetSpecialShadowMask(int p, int e) {
  if (!IsPerson(p)) return;
  PersonShadow& r = Shadows().persons[p];
  // The mask is a copy, so later pictures of the element do not change it. A failed attempt
  // empties the old mask, and the person goes back to the round shadow.
  if (MaskOfElement(e, r.special_mask)) r.special = true;
}

}  // namespace vv::world
