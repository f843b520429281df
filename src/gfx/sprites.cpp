// The sprite layer: table upkeep, the placing paths (the game's and the
// cursor's, each with its own working set) and rectangle recomposition.
// Every composed rectangle is first cut to the work surface, so the static
// composition buffers always hold it; nothing is allocated per frame.
#include "gfx/sprites.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "gfx/display.h"
#include "gfx/scaled_size.h"
#include "gfx/surface.h"

namespace vv::gfx {
namespace {

using Rect = RedrawRectangle;

// Edges are half-open, so rectangles that merely touch do not meet: an object at x 10 with width 5
// covers 10 to 14 and misses a rectangle starting at 15. An object with no width or height meets
// nothing.
bool Intersects(const DrawObject& o, const Rect& r) {
  return o.w > 0 && o.h > 0 && o.x < r.x1 && o.x + o.w > r.x0 && o.y < r.y1 && o.y + o.h > r.y0;
}

bool Drawable(const DrawObject& o) { return o.shown && o.HasImage(); }

// Draws the part of `o` inside both `r` (surface coordinates) and its clip
// rectangle into `buf`, whose pixel (ox, oy) stands for (r.x0, r.y0).
// Returns true when something was inside; *hit gets the hit value.
template <bool kHit>
bool DrawPart(const DrawObject& o, const Rect& r, uint16_t* buf, int pitch, int ox, int oy, uint16_t* hit) {
  const int ix0 = std::max({static_cast<int>(o.x), r.x0, static_cast<int>(o.clip_x0)});
  const int iy0 = std::max({static_cast<int>(o.y), r.y0, static_cast<int>(o.clip_y0)});
  const int ix1 = std::min({o.x + o.w, r.x1, static_cast<int>(o.clip_x1)});
  const int iy1 = std::min({o.y + o.h, r.y1, static_cast<int>(o.clip_y1)});
  // Leaving here, or through the default case below, does not write *hit, so a caller has to
  // preset its own variable.
  if (ix1 <= ix0 || iy1 <= iy0) return false;
  const int w = ix1 - ix0, h = iy1 - iy0;
  const int dx = ox + ix0 - r.x0, dy = oy + iy0 - r.y0;
  uint16_t v = 0;
  switch (o.kind) {
    case kKindImage8: {
      // Mirrored columns count from the object's right edge, so a piece
      // samples exactly what the whole object shows there.
      const int sx = o.step.Mirrored() ? (o.x + o.w) - ix1 : ix0 - o.x;
      // Mirrored example: an object at x 100, 10 wide, with the piece 100..104 gives sx = 110 -
      // 104 = 6. The draw starts at column 6 + 4 - 1 = 9 and runs down to 6, the mirror of the
      // left four pixels.
      if (kHit)
        v = DrawScaled8Hit(w, h, o.step, sx, iy0 - o.y, o.image8, pitch, dx, dy, buf);
      else
        DrawScaled8Transparent(w, h, o.step, sx, iy0 - o.y, o.image8, pitch, dx, dy, buf);
      break;
    }
    case kKindImage16:
    case kKindPixels: {
      const uint16_t* src = o.kind == kKindImage16 ? o.image16.pixels : o.raw;
      const int spitch = o.kind == kKindImage16 ? o.image16.width : o.pitch;
      if (kHit)
        v = CopyRectTransparentHit(ix0 - o.x, iy0 - o.y, w, h, spitch, src, dx, dy, pitch, buf);
      else
        CopyRectTransparent(ix0 - o.x, iy0 - o.y, w, h, spitch, src, dx, dy, pitch, buf);
      break;
    }
    default:
      return false;
  }
  if (hit) *hit = v;
  return true;
}

// Copies the part of `bg` inside (x, y, w, h) to the buffer at (ox, oy);
// what lies outside the background is cleared.
void FillFromBackground(const Image16& bg, int x, int y, int w, int h, uint16_t* buf, int pitch, int ox, int oy) {
  const int bw = bg.Empty() ? 0 : bg.width;
  const int bh = bg.Empty() ? 0 : bg.height;
  // The upper bound is at least x, as std::clamp needs low <= high. A rectangle starting past the
  // background therefore ends where it starts and gives cw 0.
  const int cx1 = std::clamp(x + w, x, std::max(x, bw));
  const int cy1 = std::clamp(y + h, y, std::max(y, bh));
  const int cw = std::max(0, cx1 - std::max(x, 0)), ch = std::max(0, cy1 - std::max(y, 0));
  // The whole rectangle is cleared first and the covered part copied over it. With a background
  // 800 wide, x 700 and w 200, cw is 100: all 200 columns are cleared, then the left 100 are
  // filled.
  if (cw < w || ch < h) ClearRect(ox, oy, w, h, pitch, buf);
  if (x >= 0 && y >= 0 && cw > 0 && ch > 0) CopyRect(x, y, cw, ch, bg.width, bg.pixels, ox, oy, pitch, buf);
}

// The rectangle cut to the work surface; false when nothing is left.
bool CutToSurface(Rect& r) {
  r.x0 = std::max(r.x0, 0);
  r.y0 = std::max(r.y0, 0);
  r.x1 = std::min(r.x1, kWorkWidth);
  r.y1 = std::min(r.y1, kWorkHeight);
  return r.x1 > r.x0 && r.y1 > r.y0;
}

Rect ObjectRect(const DrawObject& o) { return {o.x, o.y, o.x + o.w, o.y + o.h}; }

// Placing an object shows it. What it leaves behind to repaint is its old
// rectangle, or nothing when it was hidden.
Rect ShowForPlacing(DrawObject& o, int x, int y) {
  // Must run before the object gets its new position and size, since ObjectRect reads the old
  // ones. For a hidden object the result is an empty rectangle at the new place, so its union with
  // the new rectangle is just the new rectangle.
  if (o.shown) return ObjectRect(o);
  o.shown = 1;
  return {x, y, x, y};
}

// The object's rectangle clamped to the work surface and its clip; sets
// *clipped. (Clamping to x 1016, as a bound for the even-width widening,
// would leave an object's last columns unpainted after a repaint; rectangles
// are cut to the surface after widening instead.)
Rect StandingRect(const DrawObject& o, bool* clipped) {
  // The clipped flag compares the uncut rectangle with the object's clip alone; running off the
  // work surface does not set it. The result can be inverted when the object lies wholly outside,
  // which RedrawRect rejects by its width and height test.
  Rect r = ObjectRect(o);
  Rect c{std::max<int>(o.clip_x0, 0), std::max<int>(o.clip_y0, 0), std::min<int>(o.clip_x1, kWorkWidth),
         std::min<int>(o.clip_y1, kRedrawBottom)};
  *clipped = r.x0 < o.clip_x0 || r.y0 < o.clip_y0 || r.x1 > o.clip_x1 || r.y1 > o.clip_y1;
  return {std::max(r.x0, c.x0), std::max(r.y0, c.y0), std::min(r.x1, c.x1), std::min(r.y1, c.y1)};
}

void RemoveAt(int index) {
  SpriteLayerState& s = Sprites();
  // Shifting down keeps the depth order but changes the index of each later object, so an index
  // held across this call may name a different one. Ids stay valid.
  for (int i = index; i + 1 < s.count; ++i) s.objects[i] = s.objects[i + 1];
  s.objects[--s.count] = DrawObject{};
}

int Insert(const DrawObject& o) {
  SpriteLayerState& s = Sprites();
  if (s.count >= kMaxDrawObjects) return -1;
  int at = 0;
  while (at < s.count && s.objects[at].depth < o.depth) ++at;
  // The new object goes in front of entries of equal depth and is thus drawn beneath them.
  // Inserting depth 20 into 10, 20, 20, 30 puts it at index 1. The shift runs from the end so that
  // no entry is overwritten before it is moved.
  for (int i = s.count; i > at; --i) s.objects[i] = s.objects[i - 1];
  s.objects[at] = o;
  s.objects[at].id = s.next_id++;
  ++s.count;
  return s.objects[at].id;
}

DrawObject NewObject(int depth, int x0, int y0, int x1, int y1, int capture_exclusion) {
  DrawObject o;
  o.depth = static_cast<int16_t>(depth);
  o.clip_x0 = static_cast<int16_t>(x0);
  o.clip_y0 = static_cast<int16_t>(y0);
  o.clip_x1 = static_cast<int16_t>(x1);
  o.clip_y1 = static_cast<int16_t>(y1);
  o.capture_exclusion = static_cast<int16_t>(capture_exclusion);
  o.step = kStepOne;
  return o;
}

// The small-move test: each distance at most the size on the side it leaves.
bool SmallMove(const Rect& old_r, const Rect& new_r) {
  // Example: an object covering x 100 to 150 moved to 140 travels 40, not more than its width of
  // 50, and counts as small; moved to 160 it travels 60 and does not. A move left or up is
  // measured against the new size.
  const int dx = new_r.x0 - old_r.x0, dy = new_r.y0 - old_r.y0;
  const int left_w = dx > 0 ? old_r.x1 - old_r.x0 : new_r.x1 - new_r.x0;
  const int top_h = dy > 0 ? old_r.y1 - old_r.y0 : new_r.y1 - new_r.y0;
  return std::abs(dx) <= left_w && std::abs(dy) <= top_h;
}

Rect ClampToClip(const Rect& r, const DrawObject& o, bool* clipped) {
  Rect c = r;
  // *clipped is raised here but not cleared, so the caller sets its starting value. The work
  // surface plays no part, and a rectangle outside the clip comes back inverted.
  if (c.x0 < o.clip_x0) c.x0 = o.clip_x0, *clipped = true;
  if (c.y0 < o.clip_y0) c.y0 = o.clip_y0, *clipped = true;
  if (c.x1 > o.clip_x1) c.x1 = o.clip_x1, *clipped = true;
  if (c.y1 > o.clip_y1) c.y1 = o.clip_y1, *clipped = true;
  return c;
}

using RedrawFn = void (*)(int, int, int, int, bool);

// Stores the new rectangle into the object at `index` and redraws the
// union (small move) or the new place and then the old one.
void Relocate(PlaceWork& work, int index, Rect old_r, int nx, int ny, int nw, int nh, bool redraw, RedrawFn fn,
              bool small_uses_new_size, bool union_allowed = true) {
  SpriteLayerState& s = Sprites();
  DrawObject& o = s.objects[index];
  const Rect new_r{nx, ny, nx + nw, ny + nh};
  Rect test_old = old_r;
  if (small_uses_new_size) test_old = {old_r.x0, old_r.y0, old_r.x0 + nw, old_r.y0 + nh};
  const Rect uni{std::min(old_r.x0, new_r.x0), std::min(old_r.y0, new_r.y0), std::max(old_r.x1, new_r.x1),
                 std::max(old_r.y1, new_r.y1)};
  // The flag is judged on the union, so an old place that crossed the clip also turns off edge
  // smoothing for this redraw, even if the new place fits.
  bool clipped = false;
  const Rect clamped = ClampToClip(uni, o, &clipped);
  // Each placement of the game's path makes its own overlap list, also when
  // it draws nothing (redraw off, or nothing left inside the clip): a list
  // left from the previous placement would name objects this one never met.
  if (&work == &s.work) s.overlap_count = 0;
  // Geometry and work state are stored before any drawing because the redraw functions read the
  // object back from the table and find it through work.current. With redraw off the object still
  // moves; its pixels follow at a later repaint.
  o.x = static_cast<int16_t>(nx);
  o.y = static_cast<int16_t>(ny);
  o.w = static_cast<int16_t>(nw);
  o.h = static_cast<int16_t>(nh);
  work.current = index;
  work.old_rect = old_r;
  work.new_rect = new_r;
  work.clipped = clipped;
  if (!redraw) return;
  // One pass over the union repaints the vacated and the newly covered pixels together. When
  // SmallMove fails, the two rectangles lie apart, and a union would mostly recompose the
  // untouched space between them.
  if (union_allowed && SmallMove(test_old, new_r)) {
    fn(clamped.x0, clamped.y0, clamped.x1, clamped.y1, true);
    return;
  }
  bool unused = false;
  Rect n = ClampToClip(new_r, o, &unused);
  n.x0 = std::min(n.x0, kRedrawRight), n.y0 = std::min(n.y0, kRedrawBottom);
  n.x1 = std::max(n.x1, 0), n.y1 = std::max(n.y1, 0);
  // The new place comes first, with the object drawn, and this pass fills the overlap or hover
  // list. The pass over the old place has draw_current false, which leaves the object out and
  // keeps that list as it is.
  fn(n.x0, n.y0, n.x1, n.y1, true);
  const Rect p = ClampToClip(old_r, o, &unused);
  fn(p.x0, p.y0, p.x1, p.y1, false);
}

void RedrawCursorRect(int x0, int y0, int x1, int y1, bool draw_current);

void InitBuffers(SpriteLayerState& s) {
  s.compose.assign(kCompositionPixels, 0);
  s.scratch.assign(kSmoothScratchPixels, 0);
  s.cursor_compose.assign(kCursorCompositionPixels, 0);
}

}  // namespace

bool DrawObject::HasImage() const {
  switch (kind) {
    case kKindImage8: return !image8.Empty();
    case kKindImage16: return !image16.Empty();
    case kKindPixels: return raw != nullptr;
    default: return false;
  }
}

SpriteLayerState& Sprites() {
  // Built on the first call, with the composition buffers already sized, so no separate start-up
  // call has to come before drawing.
  static SpriteLayerState state = [] {
    SpriteLayerState s;
    InitBuffers(s);
    return s;
  }();
  return state;
}

void ResetSpriteLayer() {
  SpriteLayerState& s = Sprites();
  // The id counter survives the reset, so an id still held from before does not match one of the
  // first objects created afterwards.
  const uint16_t next = s.next_id;
  s = SpriteLayerState{};
  InitBuffers(s);
  s.next_id = next;
}

void SetSceneBackground(const Image16& background) {
  // Image16 refers to its pixels by pointer, so the picture must stay alive while it is set here.
  // Nothing is repainted by this call.
  Sprites().background = background;
  Sprites().capture_background = background;
}

int CreateDrawObject(const Image8& image, int depth, float scale, int x0, int y0, int x1, int y1, int excl) {
  // Creation only enters the object in the table; the drawn size and step are worked out by
  // PlaceDrawObject.
  DrawObject o = NewObject(depth, x0, y0, x1, y1, excl);
  o.kind = kKindImage8;
  o.image8 = image;
  o.scale = scale;
  return Insert(o);
}

int CreateDrawObject(const Image16& image, int depth, int x0, int y0, int x1, int y1, int excl) {
  DrawObject o = NewObject(depth, x0, y0, x1, y1, excl);
  o.kind = kKindImage16;
  o.image16 = image;
  o.scale = kKeepScale;
  return Insert(o);
}

int CreatePixelObject(const uint16_t* pixels, int depth, int w, int h, int pitch) {
  DrawObject o = NewObject(depth, 0, 0, kRedrawRight, kRedrawBottom, 0);
  o.kind = kKindPixels;
  // The caller's pixels are referenced, not copied, and are read again at each redraw. Size and
  // pitch are fixed here because both PlaceDrawObject overloads turn this kind away;
  // MoveDrawObject is the way to position it.
  o.raw = pixels;
  o.w = static_cast<int16_t>(std::max(w, 0));
  o.h = static_cast<int16_t>(std::max(h, 0));
  o.pitch = static_cast<int16_t>(pitch);
  return Insert(o);
}

int FindDrawObject(int id) {
  // The index found holds until the table next changes; inserting, removing or exchanging entries
  // can shift it.
  SpriteLayerState& s = Sprites();
  for (int i = 0; i < s.count; ++i)
    if (s.objects[i].id == id) return i;
  return -1;
}

void PlaceDrawObject(int id, int x, int y, const Image8& image, float scale) {
  SpriteLayerState& s = Sprites();
  const int i = FindDrawObject(id);
  if (i < 0 || s.objects[i].kind != kKindImage8) return;
  DrawObject& o = s.objects[i];
  const bool mirrored = scale < 0;
  float sc = std::fabs(scale);
  o.scale = scale;
  // Keeping the scale recovers it from the stored step. A scale of 0.5 was stored as integer 2,
  // fraction 0, so Fixed() is 131072 and 65536 / 131072 gives 0.5 back. The added comparison turns
  // a zero step into a divisor of 1. The sign of the argument still decides mirroring.
  if (sc == kKeepScale) {
    if (o.shown) {
      sc = static_cast<float>(65536.0 / (static_cast<double>(o.step.Fixed()) + (o.step.Fixed() == 0)));
      sc = std::clamp(sc, 0.05f, 1.0f);
    } else {
      sc = 1.0f;
    }
  }
  const int nw = image.Empty() ? 0 : ScaledSize(image.width, sc);
  const int nh = image.Empty() ? 0 : ScaledSize(image.height, sc);
  // ShowForPlacing sets the shown flag, so it has to follow the test of that flag above.
  const Rect old_r = ShowForPlacing(o, x, y);
  o.step = StepForScale(sc, mirrored);
  o.image8 = image;
  Relocate(s.work, i, old_r, x, y, nw, nh, s.redraw_enabled, &RedrawRect, false);
}

void PlaceDrawObject(int id, int x, int y, const Image16& image) {
  SpriteLayerState& s = Sprites();
  const int i = FindDrawObject(id);
  if (i < 0 || s.objects[i].kind != kKindImage16) return;
  DrawObject& o = s.objects[i];
  const Rect old_r = ShowForPlacing(o, x, y);
  o.step = kStepOne;
  o.image16 = image;
  Relocate(s.work, i, old_r, x, y, image.Empty() ? 0 : image.width, image.Empty() ? 0 : image.height,
           s.redraw_enabled, &RedrawRect, false);
}

void MoveDrawObject(int id, int x, int y) {
  SpriteLayerState& s = Sprites();
  const int i = FindDrawObject(id);
  if (i < 0) return;
  DrawObject& o = s.objects[i];
  const Rect old_r = ShowForPlacing(o, x, y);
  // The size is kept and the redraw happens whatever redraw_enabled says, unlike in
  // PlaceDrawObject. A hidden object becomes visible.
  Relocate(s.work, i, old_r, x, y, o.w, o.h, true, &RedrawRect, true);
}

void RefreshDrawObject(int index) {
  SpriteLayerState& s = Sprites();
  if (index < 0 || index >= s.count) return;
  // Takes a table index, not an id. The list is emptied here as well as in RedrawRect, which may
  // return before reaching its own reset.
  s.overlap_count = 0;
  s.work.current = index;
  const Rect r = StandingRect(s.objects[index], &s.work.clipped);
  RedrawRect(r.x0, r.y0, r.x1, r.y1, true);
}

void HideDrawObject(int id) {
  SpriteLayerState& s = Sprites();
  const int i = FindDrawObject(id);
  if (i < 0) return;
  s.work.current = i;
  const Rect r = StandingRect(s.objects[i], &s.work.clipped);
  // With the object current and draw_current false, RedrawRect composes the area without it, even
  // though it is still marked shown.
  RedrawRect(r.x0, r.y0, r.x1, r.y1, false);
  s.objects[i].shown = 0;
}

void ShowDrawObject(int id) {
  SpriteLayerState& s = Sprites();
  const int i = FindDrawObject(id);
  if (i < 0) return;
  s.objects[i].shown = 1;
  RefreshDrawObject(i);
}

void DeleteDrawObject(int id) {
  SpriteLayerState& s = Sprites();
  const int i = FindDrawObject(id);
  if (i < 0) return;
  // The repaint needs the object still in the table, as its rectangle and index are used to leave
  // it out. Afterwards current is reset, because the index now belongs to the next object or to
  // none.
  if (s.objects[i].shown) {
    s.work.current = i;
    const Rect r = StandingRect(s.objects[i], &s.work.clipped);
    RedrawRect(r.x0, r.y0, r.x1, r.y1, false);
  }
  RemoveAt(i);
  s.work.current = -1;
}

void DropDrawObject(int id) {
  const int i = FindDrawObject(id);
  // Removes without repainting: the object's pixels stay on the surface until something else
  // redraws that area.
  if (i >= 0) RemoveAt(i);
  Sprites().work.current = -1;
}

namespace {

// Exchanges two entries; the depth values stay at their places.
void Exchange(int a, int b) {
  SpriteLayerState& s = Sprites();
  // Leaving the depths in their slots keeps the table sorted, which Insert relies on to find its
  // place.
  const int16_t da = s.objects[a].depth, db = s.objects[b].depth;
  std::swap(s.objects[a], s.objects[b]);
  s.objects[a].depth = da;
  s.objects[b].depth = db;
}

}  // namespace

void LowerDrawObject(int id) {
  const int i = FindDrawObject(id);
  if (i >= 1) Exchange(i, i - 1);
}

void RaiseDrawObject(int id) {
  const int i = FindDrawObject(id);
  // The last slot is never swapped into, because the redraw functions treat it apart from the
  // rest. With 5 entries, index 2 can rise to 3, but index 3 cannot rise to 4.
  if (i >= 0 && i + 1 < Sprites().count - 1) Exchange(i, i + 1);
}

void SetDrawObjectClip(int id, int x0, int y0, int x1, int y1) {
  const int i = FindDrawObject(id);
  if (i < 0) return;
  // Takes effect at the next draw; nothing is repainted here.
  DrawObject& o = Sprites().objects[i];
  o.clip_x0 = static_cast<int16_t>(x0), o.clip_y0 = static_cast<int16_t>(y0);
  o.clip_x1 = static_cast<int16_t>(x1), o.clip_y1 = static_cast<int16_t>(y1);
}

int IsDrawObjectShown(int id) {
  const int i = FindDrawObject(id);
  return i < 0 ? -1 : Sprites().objects[i].shown;
}

void ParkSceneObjects() {
  SpriteLayerState& s = Sprites();
  for (int i = 0; i < s.count; ++i) {
    DrawObject& o = s.objects[i];
    // Hidden objects are passed over because MoveDrawObject would show them. The parked test keeps
    // a second call from replacing the saved y with kParkedY.
    if (!Drawable(o) || o.depth >= kCursorDepth || o.kind == kKindPixels || o.parked) continue;
    o.parked = true;
    o.parked_y = o.y;
    MoveDrawObject(o.id, o.x, kParkedY);
  }
}

void UnparkSceneObjects() {
  SpriteLayerState& s = Sprites();
  for (int i = 0; i < s.count; ++i) {
    DrawObject& o = s.objects[i];
    if (!o.parked) continue;
    // Only y is restored; x is the current one, so a sideways move made while parked is kept.
    o.parked = false;
    MoveDrawObject(o.id, o.x, o.parked_y);
  }
}

void RedrawScene(int depth_limit) {
  SpriteLayerState& s = Sprites();
  // The bare background goes down first, then each object's area is recomposed from the bottom up.
  // A limit of 0 takes the objects below kCursorDepth, though others that overlap a refreshed area
  // are composed into it too.
  DrawImage16(0, 0, s.background);
  for (int i = 0; i < s.count; ++i) {
    const DrawObject& o = s.objects[i];
    if (Drawable(o) && o.depth < depth_limit + kCursorDepth) RefreshDrawObject(i);
  }
}

void RepaintDisplayList() { RedrawScene(0); }

void RedrawRect(int x0, int y0, int x1, int y1, bool draw_current) {
  SpriteLayerState& s = Sprites();
  int w = x1 - x0;
  const int h = y1 - y0;
  if (w <= 0 || h <= 0) return;
  // Even widths of at least 4 let the copies move pixel pairs.
  if (w & 1) ++w;
  w = std::max(w, 4);
  if (!s.background.Empty()) w = std::min(w, s.background.width);
  Rect r{x0, y0, x0 + w, y0 + h};
  if (!CutToSurface(r)) return;
  const int W = r.x1 - r.x0, H = r.y1 - r.y0;
  uint16_t* buf = s.compose.data();
  FillFromBackground(s.background, r.x0, r.y0, W, H, buf, W, 0, 0);

  // An index outside the table counts as no current object; the loop below then runs over
  // everything except the last slot.
  const int cur = s.work.current >= 0 && s.work.current < s.count ? s.work.current : -1;
  const int top = s.count - 1;
  if (draw_current) s.overlap_count = 0;
  auto draw_other = [&](int i) {
    const DrawObject& o = s.objects[i];
    // The overlap list goes by rectangles: an object is listed even when its clip or transparent
    // pixels mean that nothing of it was drawn. Ids are stored, as they outlast changes of index.
    if (!Drawable(o) || !Intersects(o, r)) return;
    DrawPart<false>(o, r, buf, W, 0, 0, nullptr);
    if (draw_current && s.overlap_count < kMaxDrawObjects) s.overlap[s.overlap_count++] = o.id;
  };
  const int below_end = cur >= 0 ? cur : top;
  for (int i = 0; i < below_end; ++i) draw_other(i);
  if (draw_current && cur >= 0 && Drawable(s.objects[cur])) {
    const DrawObject& o = s.objects[cur];
    DrawPart<false>(o, r, buf, W, 0, 0, nullptr);
    // Smoothing needs the whole outline, so it is skipped when the object is clipped, reaches
    // outside the composed area or does not fit the scratch buffer.
    const bool inside = o.x >= r.x0 && o.y >= r.y0 && o.x + o.w <= r.x1 && o.y + o.h <= r.y1;
    if (!s.work.clipped && s.edge_smoothing && inside && (o.kind == kKindImage8 || o.kind == kKindImage16) &&
        o.w * o.h < kSmoothScratchPixels) {
      uint16_t* sprite = s.scratch.data();
      // The transparent draw skips pixels, so leftovers of the previous sprite would otherwise
      // become part of this outline. Zero stands for transparent, and the factor 2 is the bytes
      // per pixel.
      std::memset(sprite, 0, static_cast<size_t>(o.w) * o.h * 2);
      if (o.kind == kKindImage8)
        DrawScaled8Transparent(o.w, o.h, o.step, 0, 0, o.image8, o.w, 0, 0, sprite);
      else
        CopyRect(0, 0, o.w, o.h, o.image16.width, o.image16.pixels, 0, 0, o.w, sprite);
      // Done after the object and those beneath it are in the buffer but before those above, so
      // the edge softens against what lies behind and leaves the covering objects sharp.
      SmoothEdges(o.w, o.h, sprite, o.x - r.x0, o.y - r.y0, W, buf);
    }
  }
  if (cur >= 0)
    for (int i = cur + 1; i < top; ++i) draw_other(i);
  // The last slot is left out of both loops. Unless it is current, it is drawn here, and then only
  // if it is a 16-bit picture and cursor_draw_allowed is false.
  if (cur != top && top >= 0 && !s.cursor_draw_allowed) {
    const DrawObject& o = s.objects[top];
    if (o.kind == kKindImage16) draw_other(top);
  }
  // In snapshot mode the composed area is written into the snapshot picture, cut to its size,
  // instead of going to RestoreRect.
  if (s.snapshot_mode) {
    const Image16& snap = s.snapshot;
    if (!snap.Empty()) {
      const int cw = std::min(W, snap.width - r.x0), ch = std::min(H, snap.height - r.y0);
      if (cw > 0 && ch > 0) CopyRect(0, 0, cw, ch, W, buf, r.x0, r.y0, snap.width, snap.pixels);
    }
  } else {
    RestoreRect(r.x0, r.y0, W, H, W, 0, 0, buf);
  }
  // A false value thus lasts for one completed redraw; a call that returned early above leaves it
  // in place.
  s.cursor_draw_allowed = true;
}

void ComposeRegion(int x, int y, int w, int h, int depth_limit, int dx, int dy, int pitch, uint16_t* buffer,
                   int excluded_id, bool exclusion_option) {
  if (w <= 0 || h <= 0 || buffer == nullptr) return;
  SpriteLayerState& s = Sprites();
  dx = std::max(dx, 0), dy = std::max(dy, 0);
  // Works from the capture background into the caller's buffer and leaves the work state and
  // overlap list alone. The rectangle is not cut to the surface, so the buffer must have room for
  // w x h pixels at (dx, dy).
  FillFromBackground(s.capture_background, x, y, w, h, buffer, pitch, dx, dy);
  const Rect r{x, y, x + w, y + h};
  for (int i = 0; i < s.count; ++i) {
    const DrawObject& o = s.objects[i];
    // Objects exactly at depth_limit are included, unlike in RedrawScene, where the bound itself
    // is left out.
    if (!Drawable(o) || o.depth > depth_limit || o.id == excluded_id) continue;
    if (exclusion_option && o.capture_exclusion) continue;
    if (Intersects(o, r)) DrawPart<false>(o, r, buffer, pitch, dx, dy, nullptr);
  }
}

void PlaceCursorObject(int id, int x, int y, const Image16& image) {
  SpriteLayerState& s = Sprites();
  const int i = FindDrawObject(id);
  if (i < 0 || s.objects[i].kind != kKindImage16) return;
  DrawObject& o = s.objects[i];
  const Rect old_r = ShowForPlacing(o, x, y);
  o.image16 = image;
  const int nw = image.Empty() ? 0 : image.width, nh = image.Empty() ? 0 : image.height;
  // The cursor's buffer holds a few thousand pixels: a union that would not
  // fit is redrawn as two rectangles instead.
  const int64_t uni_px =
      static_cast<int64_t>(std::max(old_r.x1, x + nw) - std::min(old_r.x0, x) + 1) *
      (std::max(old_r.y1, y + nh) - std::min(old_r.y0, y));
  // The extra column in the product allows for widening an odd width: a union 31 wide and 20 high
  // counts as 32 x 20 = 640 pixels. Without this test RedrawCursorRect would cut off the bottom
  // rows of a large union.
  const bool union_fits = uni_px <= kCursorCompositionPixels;
  // Using cursor_work keeps the current object and overlap list of the game's path untouched while
  // the cursor moves.
  Relocate(s.cursor_work, i, old_r, x, y, nw, nh, true, &RedrawCursorRect, false, union_fits);
}

namespace {

void RedrawCursorRect(int x0, int y0, int x1, int y1, bool draw_current) {
  SpriteLayerState& s = Sprites();
  int w = x1 - x0;
  if (w <= 0 || y1 - y0 <= 0) return;
  if (w & 1) ++w;
  w = std::max(w, 4);
  Rect r{x0, y0, x0 + w, y1};
  if (!CutToSurface(r)) return;
  const int W = r.x1 - r.x0;
  // Never more rows than the buffer holds.
  r.y1 = std::min(r.y1, r.y0 + kCursorCompositionPixels / W);
  const int H = r.y1 - r.y0;
  if (H <= 0) return;
  uint16_t* buf = s.cursor_compose.data();
  // In snapshot mode the snapshot takes the place of the background, since RedrawRect has been
  // composing into it.
  const Image16& bg = s.snapshot_mode ? s.snapshot : s.background;
  FillFromBackground(bg, r.x0, r.y0, W, H, buf, W, 0, 0);
  const int cur = s.cursor_work.current;
  const int top = s.count - 1;
  // Reset only when the cursor itself is drawn, so the pass that erases its old place keeps the
  // objects found at the new one.
  if (draw_current) s.hover_count = 0;
  for (int i = 0; i < s.count; ++i) {
    if (i == cur || i == top) continue;
    const DrawObject& o = s.objects[i];
    if (!Drawable(o) || !Intersects(o, r)) continue;
    uint16_t hit = 0;
    // Entries run from the lowest object to the highest. One is added for each object whose
    // rectangle and clip reach into the area, even if its hit value is 0.
    if (DrawPart<true>(o, r, buf, W, 0, 0, &hit) && draw_current && s.hover_count < kMaxDrawObjects)
      s.hover[s.hover_count++] = {o.id, hit};
  }
  // Drawn after the loop, the cursor lies over the other objects whatever its place in the table.
  if (draw_current && cur >= 0 && cur < s.count && s.objects[cur].kind == kKindImage16 &&
      Drawable(s.objects[cur]))
    DrawPart<false>(s.objects[cur], r, buf, W, 0, 0, nullptr);
  // The temporary Image16 wraps the composition buffer without copying it. Unlike RedrawRect, this
  // draws the result in snapshot mode too and leaves the snapshot unchanged.
  DrawImage16(r.x0, r.y0, Image16{W, H, buf});
}

}  // namespace

}  // namespace vv::gfx
