// Drawing the walk-debug overlay with lines, marks and the small font.
#include "world/walk_overlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "gfx/colour.h"
#include "gfx/font.h"
#include "gfx/text.h"
#include "scene/scene_state.h"
#include "world/directions.h"
#include "world/path_search.h"
#include "world/walking.h"
#include "world/world.h"
#include "world/world_state.h"

namespace vv::world {
namespace {

// Colours (5-6-5).
constexpr uint16_t kTriangle = 0x07E0;     // green
constexpr uint16_t kBadTriangle = 0xF800;  // red: vertices not left to right
constexpr uint16_t kFootprint = 0xFFE0;    // yellow
constexpr uint16_t kBadFootprint = 0x8200; // dark orange: not an obstacle
constexpr uint16_t kAreaOn = 0x07FF;       // cyan
constexpr uint16_t kAreaOff = 0x4208;      // grey
constexpr uint16_t kLight = 0xF81F;        // magenta
constexpr uint16_t kHorizon = 0x421F;      // blue
constexpr uint16_t kBase = 0x841F;         // light blue
constexpr uint16_t kRawPath = 0xFD20;      // orange
constexpr uint16_t kPlannedPath = 0xFFFF;  // white
constexpr uint16_t kWaypoint = 0xF800;
constexpr uint16_t kPersonTarget = 0xFB56; // pink
constexpr uint16_t kText = 0xFFFF;
constexpr uint16_t kTextOutline = 0x0000;
// Horizontal reach at hero scale 1; DrawPerspective multiplies it by the hero's scale.
constexpr int kLightReach = 300;
// A row of the picture, not of the scene, so the status line stays put when the view scrolls.
constexpr int kStatusY = 480 - 16;

// Draws on a presented picture in scene coordinates, taking off the picture's origin. Shapes end
// in Pixel, which clips, so callers may pass positions outside the picture.
class Canvas {
 public:
  explicit Canvas(const gfx::PresentedPicture& p) : p_(p) {}

  void Pixel(int sx, int sy, uint16_t c) {
    // With origin_x at 100, scene x 150 lands in column 50. The bounds are tested after this shift
    // and before the index is formed, so a negative value never becomes a huge unsigned one.
    const int x = sx - p_.origin_x, y = sy - p_.origin_y;
    if (x < 0 || y < 0 || x >= p_.width || y >= p_.height) return;
    p_.pixels[static_cast<size_t>(y) * p_.pitch + x] = Screen(c);
  }

  // Bresenham, in scene coordinates; long lines are cut to the picture's
  // neighbourhood first so a wild coordinate costs nothing.
  void Line(int x0, int y0, int x1, int y1, uint16_t c) {
    // Lines wholly beyond one limit are dropped. For the rest each coordinate is clamped on its
    // own, which bounds the loop to about 12288 steps but can change the slope of a line whose end
    // lies outside.
    const int lo = -4096, hi = 8192;
    if (std::max(x0, x1) < lo || std::min(x0, x1) > hi || std::max(y0, y1) < lo || std::min(y0, y1) > hi) return;
    x0 = std::clamp(x0, lo, hi), x1 = std::clamp(x1, lo, hi), y0 = std::clamp(y0, lo, hi), y1 = std::clamp(y1, lo, hi);
    // dy is kept negative so that a single error term serves all slopes. From (0,0) to (3,1) the
    // error starts at 2 and the pixels are (0,0), (1,0), (2,1), (3,1).
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
      Pixel(x0, y0, c);
      // Tested after plotting, so the end pixel is included and a line of zero length still shows
      // one pixel.
      if (x0 == x1 && y0 == y1) return;
      const int e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        x0 += sx;
      }
      if (e2 <= dx) {
        err += dx;
        y0 += sy;
      }
    }
  }

  void Line(Point16 a, Point16 b, uint16_t c) { Line(a.x, a.y, b.x, b.y, c); }

  void Cross(int x, int y, int r, uint16_t c) {
    Line(x - r, y, x + r, y, c);
    Line(x, y - r, x, y + r, c);
  }

  // r is the distance from the centre to a side, so r = 3 fills 7 by 7 pixels.
  void Square(int x, int y, int r, uint16_t c) {
    for (int yy = y - r; yy <= y + r; ++yy)
      for (int xx = x - r; xx <= x + r; ++xx) Pixel(xx, yy, c);
  }

  // Made of 48 straight chords. The last one ends at the full angle, back at the starting point
  // (cx + rx, cy), which closes the outline.
  void Ellipse(int cx, int cy, int rx, int ry, uint16_t c) {
    constexpr int kSegments = 48;
    int px = cx + rx, py = cy;
    for (int i = 1; i <= kSegments; ++i) {
      const double a = i * 2.0 * 3.141592653589793 / kSegments;
      const int x = cx + static_cast<int>(std::lround(rx * std::cos(a)));
      const int y = cy + static_cast<int>(std::lround(ry * std::sin(a)));
      Line(px, py, x, y, c);
      px = x;
      py = y;
    }
  }

  void Text(int sx, int sy, uint16_t c, const std::string& text) {
    // The target carries the picture's own size and pitch, so the position handed over with it
    // must be in picture coordinates.
    const gfx::TextTarget t{p_.pixels, p_.pitch, p_.width, p_.height};
    gfx::DrawText(sx - p_.origin_x, sy - p_.origin_y, Screen(kTextOutline), Screen(c), t, gfx::kSmallFont, text);
  }
  // At a position of the picture itself, not of the scene.
  void ScreenText(int x, int y, uint16_t c, const std::string& text) { Text(x + p_.origin_x, y + p_.origin_y, c, text); }

  // Scene x of the picture's first column; with Right it lets a line span exactly the visible
  // width.
  int Left() const { return p_.origin_x; }
  int Right() const { return p_.origin_x + p_.width - 1; }

 private:
  // The colour constants are 5-6-5; a picture in 5-5-5 format needs them converted or the channels
  // would be misread.
  uint16_t Screen(uint16_t c) const { return p_.format555 ? gfx::To555(c) : c; }
  // A reference, so the canvas must not outlive the picture it was made from.
  const gfx::PresentedPicture& p_;
};

// The sums are formed in int, so three large 16-bit coordinates do not overflow; the division
// drops the fraction.
Point16 Centroid(const std::array<Point16, 3>& t) {
  return {static_cast<int16_t>((t[0].x + t[1].x + t[2].x) / 3), static_cast<int16_t>((t[0].y + t[1].y + t[2].y) / 3)};
}

void DrawTriangles(Canvas& cv, const scene::SceneDescription& d) {
  const int n = std::min<int>(d.walkTriangleCount, kMaxWalkTriangles);
  for (int i = 0; i < n; ++i) {
    const auto& c = d.walkTriangles[static_cast<size_t>(i)].corners;
    // PointInTriangle takes the first and third corners as the left and right limits, so a
    // triangle out of this order does not test as drawn. It gets the other colour and a "!" after
    // its number.
    const bool left_to_right = c[0].x <= c[1].x && c[1].x <= c[2].x;
    const uint16_t colour = left_to_right ? kTriangle : kBadTriangle;
    for (size_t k = 0; k < 3; ++k) cv.Line(c[k], c[(k + 1) % 3], colour);
    const Point16 m = Centroid(c);
    // The label is the index from 0; PointInWalkArea reports the same triangle as one more, so
    // label 4 matches a result of 5.
    cv.Text(m.x - 4, m.y - 6, colour, std::to_string(i) + (left_to_right ? "" : "!"));
  }
}

void DrawFootprints(Canvas& cv, const scene::SceneDescription& d) {
  const int n = std::min<int>(d.elementCount, kMaxObstacles);
  for (int e = 0; e < n; ++e) {
    const scene::SceneElement& el = d.elements[static_cast<size_t>(e)];
    bool empty = true;
    // Four zero corner offsets mean there is no outline to show. The element's position is left
    // out of this test, since it would hide the emptiness.
    for (const Point16& c : el.footprint) empty = empty && c.x == 0 && c.y == 0;
    if (empty) continue;
    // Footprints that are not valid are drawn too, in their own colour, although MakeWalkMap
    // leaves them out of the obstacles.
    const uint16_t colour = el.footprintValid ? kFootprint : kBadFootprint;
    for (size_t k = 0; k < 4; ++k)
      cv.Line(el.footprint[k].x + el.x, el.footprint[k].y + el.y, el.footprint[(k + 1) % 4].x + el.x,
              el.footprint[(k + 1) % 4].y + el.y, colour);
    cv.Cross(el.footprintCentre.x + el.x, el.footprintCentre.y + el.y, 3, colour);
  }
}

void DrawAreas(Canvas& cv) {
  const scene::AreaTable& areas = scene::Scenes().areas;
  const int n = std::min<int>(areas.count, scene::kMaxAreas);
  for (int a = 0; a < n; ++a) {
    const scene::Area& area = areas.areas[static_cast<size_t>(a)];
    const uint16_t colour = area.switchedOn != 0 ? kAreaOn : kAreaOff;
    // The stored count is limited at both ends, so a negative count draws nothing and a large one
    // stays within the array.
    const int t_count = std::clamp<int>(area.triangleCount, 0, scene::kMaxAreaTriangles);
    for (int t = 0; t < t_count; ++t) {
      const auto& tri = area.triangles[static_cast<size_t>(t)];
      for (size_t k = 0; k < 3; ++k) cv.Line(tri[k], tri[(k + 1) % 3], colour);
    }
    // The name is placed by the first triangle, so an area without triangles shows neither outline
    // nor name.
    if (t_count > 0) {
      const Point16 m = Centroid(area.triangles[0]);
      cv.Text(m.x - 10, m.y, colour, area.name.str());
    }
  }
}

void DrawPerspective(Canvas& cv, const HeroState& h, const scene::SceneDescription& d) {
  cv.Line(cv.Left(), h.horizon_y, cv.Right(), h.horizon_y, kHorizon);
  cv.Line(cv.Left(), h.base_y, cv.Right(), h.base_y, kBase);
  // At hero scale 0.5 this is 150, which gives an ellipse of 150 by 50 around each light; the
  // rings shrink and grow as the hero walks.
  const int reach = TruncInt(h.scale * kLightReach);
  const int n = std::min<int>(d.lightCount, scene::kMaxLightPoints);
  for (int i = 0; i < n; ++i) {
    const Point16 l = d.lightPoints[static_cast<size_t>(i)];
    cv.Cross(l.x, l.y, 4, kLight);
    // The light's distance counts the vertical three times.
    cv.Ellipse(l.x, l.y, reach, reach / 3, kLight);
  }
}

// A path of one point has no line but still shows its square; an empty path draws nothing.
void DrawPath(Canvas& cv, const Path& path, uint16_t colour) {
  for (int i = 0; i + 1 < path.count; ++i) cv.Line(path.points[static_cast<size_t>(i)], path.points[static_cast<size_t>(i + 1)], colour);
  for (const Point16& p : path.View()) cv.Square(p.x, p.y, 1, colour);
}

void DrawWalks(Canvas& cv) {
  const WorldState& w = World();
  // The raw path goes first, so the planned one covers it where they coincide and orange remains
  // only where planning changed the route.
  DrawPath(cv, w.walk.last.raw, kRawPath);
  const HeroWalk& walk = w.walk.hero;
  // While the hero walks, his own path is shown with the current waypoint marked; afterwards the
  // last planned path stays visible for inspection.
  if (walk.active) {
    DrawPath(cv, walk.path, kPlannedPath);
    // The waypoint index is checked because it may lie outside the path, and then no mark is
    // drawn.
    if (walk.waypoint >= 0 && walk.waypoint < walk.path.count) {
      const Point16 p = walk.path.points[static_cast<size_t>(walk.waypoint)];
      cv.Square(p.x, p.y, 3, kWaypoint);
    }
  } else {
    DrawPath(cv, w.walk.last.planned, kPlannedPath);
  }
  for (int p = 0; p < w.person_count; ++p) {
    const Person& r = w.persons[p];
    // Targets are shown for walking persons only: a line from the current position to a cross at
    // the target.
    if (!r.walking) continue;
    cv.Line(TruncInt(r.x), TruncInt(r.y), r.target_x, r.target_y, kPersonTarget);
    cv.Cross(r.target_x, r.target_y, 5, kPersonTarget);
  }
}

void DrawStatus(Canvas& cv) {
  const WorldState& w = World();
  const HeroState& h = w.hero;
  const WalkSearchLog& s = w.walk.last;
  char line[200];
  // The output is bounded by the buffer, so an overlong status is cut off rather than written past
  // the end.
  std::snprintf(line, sizeof line, "x %.1f y %.1f scale %.3f view %d sign %d frame %d | search %u: %d visits, cut %s%s",
                h.x, h.y, h.scale, h.view, h.sign, h.walk_frame, s.searches, s.report.visits,
                SearchCutName(s.report.cut), s.found ? "" : ", no path");
  cv.ScreenText(4, kStatusY, kText, line);
}

}  // namespace

// Draws nothing without pixels or when rows would overlap. Later layers cover earlier ones, so
// paths lie over areas, triangles and footprints, and the status text comes last.
void DrawWalkOverlay(const gfx::PresentedPicture& picture) {
  if (!picture.pixels || picture.pitch < picture.width) return;
  Canvas cv(picture);
  const scene::SceneDescription& d = scene::Scenes().description;
  DrawAreas(cv);
  DrawTriangles(cv, d);
  DrawFootprints(cv, d);
  DrawPerspective(cv, World().hero, d);
  DrawWalks(cv);
  DrawStatus(cv);
}

// There is a single overlay slot: switching on replaces whatever other overlay was set, and
// switching off clears the slot without restoring it.
void ToggleWalkOverlay() { gfx::SetPresentOverlay(WalkOverlayShown() ? nullptr : &DrawWalkOverlay); }

// The display's overlay pointer is the only record of the state, so no separate flag can fall out
// of step with it.
bool WalkOverlayShown() { return gfx::Display().overlay == &DrawWalkOverlay; }

}  // namespace vv::world
