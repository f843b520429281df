// Draw order of the characters against what they overlap.
#include "world/draw_order.h"

#include <algorithm>
#include <array>

#include "gfx/sprites.h"
#include "scene/scene_state.h"
#include "script/interpreter.h"
#include "world/walk_geometry.h"
#include "world/world_state.h"

namespace vv::world {
namespace {

// The foot point lies on or below the line through a and b, a the left end.
bool OnOrBelow(float px, float py, Point16 a, Point16 b) {
  const float m = b.x == a.x ? static_cast<float>(b.y - a.y) * kVerticalSlope
                             : static_cast<float>(b.y - a.y) / static_cast<float>(b.x - a.x);
  // The line is taken as endless in both directions, and y grows downward. For a (0, 0), b (10, 5)
  // and foot (4, 3) the line is at 2, so the foot is below it.
  return (px - a.x) * m <= py - a.y;
}

// The character's draw object and foot point; false for no such character.
bool CharacterAt(int c, int* id, float* x, float* y) {
  const WorldState& w = World();
  if (c == script::kHeroPerson) {
    *id = w.hero.draw_object;
    *x = w.hero.x;
    *y = w.hero.y;
    return *id >= 0;
  }
  if (c < 0 || c >= w.person_count) return false;
  *id = w.persons[c].draw_object;
  *x = w.persons[c].x;
  *y = w.persons[c].y;
  return *id >= 0;
}

// The character (hero or person) whose draw object is `id`, or -1.
int CharacterOfObject(int id) {
  const WorldState& w = World();
  if (w.hero.draw_object == id) return script::kHeroPerson;
  for (int p = 0; p < w.person_count; ++p)
    if (w.persons[p].draw_object == id) return p;
  return -1;
}

// The element drawn by object `id` (its own or its anima's), or -1.
int ElementOfObject(int id) {
  const scene::SceneDescription& d = scene::Scenes().description;
  const int n = std::min<int>(d.elementCount, scene::kMaxElements);
  for (int e = 0; e < n; ++e) {
    const scene::SceneElement& el = d.elements[static_cast<size_t>(e)];
    // For elements 0 means no object, whereas characters use a negative id.
    if ((el.drawObject != 0 && el.drawObject == id) || (el.animaDrawObject != 0 && el.animaDrawObject == id)) return e;
  }
  return -1;
}

void OrderAgainstElement(int id, float px, float py, int o, int e) {
  const scene::SceneElement& el = scene::Scenes().description.elements[static_cast<size_t>(e)];
  bool behind = false, front = false;
  // With corners in clockwise order on the screen, edges running right are the back ones and edges
  // running left the front ones; vertical edges decide nothing. For a square from (0, 0) to (10,
  // 10), foot (5, -3) is behind, (5, 10) in front, and (5, 5) neither, which leaves the order
  // alone.
  for (size_t k = 0; k < 4; ++k) {
    const Point16 a{static_cast<int16_t>(el.footprint[k].x + el.x), static_cast<int16_t>(el.footprint[k].y + el.y)};
    const Point16 b{static_cast<int16_t>(el.footprint[(k + 1) % 4].x + el.x),
                    static_cast<int16_t>(el.footprint[(k + 1) % 4].y + el.y)};
    if (a.x < b.x && !OnOrBelow(px, py, a, b)) behind = true;
    if (b.x < a.x && OnOrBelow(px, py, b, a)) front = true;
  }
  // A larger index means higher in the table; a character already on the right side of the element
  // is not moved.
  const int ci = gfx::FindDrawObject(id), oi = gfx::FindDrawObject(o);
  if (behind && !front && oi < ci) MoveBelow(id, o);
  if (front && !behind && oi > ci) MoveAbove(id, o);
}

}  // namespace

// Both places are looked up each round because every exchange shifts them. With `id` at 7 and
// `other` at 5, two exchanges leave `id` at 5 and `other` at 6.
void MoveBelow(int id, int other) {
  for (;;) {
    const int i = gfx::FindDrawObject(id), j = gfx::FindDrawObject(other);
    if (i < 0 || j < 0 || i < j || id == other) return;
    gfx::LowerDrawObject(id);
    // No change of place means it can go no further; without this test the loop would not end.
    if (gfx::FindDrawObject(id) == i) return;
  }
}

void MoveAbove(int id, int other) {
  for (;;) {
    const int i = gfx::FindDrawObject(id), j = gfx::FindDrawObject(other);
    if (i < 0 || j < 0 || i > j || id == other) return;
    gfx::RaiseDrawObject(id);
    if (gfx::FindDrawObject(id) == i) return;
  }
}

void KeepDrawOrder(int c) {
  int id = -1;
  float px = 0, py = 0;
  if (!CharacterAt(c, &id, &px, &py) || gfx::IsDrawObjectShown(id) != 1) return;
  const gfx::SpriteLayerState& layer = gfx::Sprites();
  // The list is copied before any move, so the loop does not depend on what the moves do to the
  // layer's own.
  std::array<uint16_t, gfx::kMaxDrawObjects> overlap;
  const int n = std::clamp(layer.overlap_count, 0, gfx::kMaxDrawObjects);
  std::copy_n(layer.overlap, n, overlap.begin());
  for (int i = 0; i < n; ++i) {
    const int o = overlap[static_cast<size_t>(i)];
    if (o == id) continue;
    const int other = CharacterOfObject(o);
    if (other >= 0) {
      int oid = -1;
      float ox = 0, oy = 0;
      CharacterAt(other, &oid, &ox, &oy);
      const int ci = gfx::FindDrawObject(id), oi = gfx::FindDrawObject(o);
      // Equal y keeps the present order, so two characters level with each other do not change
      // places on each call.
      if (py < oy && oi < ci) MoveBelow(id, o);
      else if (py > oy && oi > ci) MoveAbove(id, o);
      continue;
    }
    const int e = ElementOfObject(o);
    if (e >= 0) OrderAgainstElement(id, px, py, o, e);
  }
}

}  // namespace vv::world
