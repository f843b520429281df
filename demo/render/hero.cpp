// The hero figure: limbs as capsules, torso as a projected elliptic trunk,
// parts sorted back to front for the facing angle.
#include "hero.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace demo {
namespace {

constexpr float kPi = 3.14159265f;

struct Palette {
  Rgb skin{232, 184, 140}, hair{70, 40, 20}, coat{150, 84, 40}, trousers{40, 60, 110}, shoes{40, 30, 24};
  Rgb belt{30, 22, 16}, shirt{220, 210, 180};
};

// Branches override only what differs; outfit 0 and unknown numbers keep the defaults.
Palette PaletteFor(int outfit) {
  Palette p;
  if (outfit == 2) {  // the innkeeper of the first scene
    p.coat = {230, 230, 220};
    p.trousers = {70, 50, 40};
    p.hair = {120, 110, 100};
    p.shirt = {180, 60, 50};
  }
  if (outfit == 3) {  // the maid of the first scene
    p.coat = {60, 70, 140};
    p.trousers = {50, 55, 110};
    p.hair = {210, 170, 70};
    p.shirt = {235, 235, 230};
    p.shoes = {70, 40, 30};
  }
  if (outfit == 1) {
    p.coat = {70, 100, 50};
    p.trousers = {60, 80, 40};
    p.shirt = {160, 170, 120};
    p.shoes = {20, 20, 20};
  }
  return p;
}

// Turns local figure coordinates into canvas pixels, with `ca` and `sa` the cosine and sine of the
// facing. At facing 90 a point 10 forward lands 10 pixels left of `cx`; at facing 0 it stays on
// `cx`.
struct Projector {
  float cx, foot_y, ca, sa;
  // Local: x to the hero's right, y up from the floor, z forward.
  Point Screen(float x, float y, float z) const {
    const float X = -x * ca - z * sa;
    const float Z = x * sa - z * ca;
    return {cx + X, foot_y - y + Z * 0.12f};
  }
  // Larger means farther from the viewer: at facing 0 a point 10 forward has depth -10.
  float Depth(float x, float z) const { return x * sa - z * ca; }
};

// Drawing is deferred, because the order is known only when all the parts and their depths have
// been collected.
struct Part {
  float depth;
  std::function<void(Canvas&)> draw;
};

}  // namespace

// The figure's sizes are fixed in pixels; `w` and `h` set only the canvas, so a smaller canvas
// crops the figure and does not scale it.
HeroFrame RenderHero(const HeroPose& pose, int w, int h, int foot_x, int foot_y) {
  HeroFrame out;
  out.image = Canvas(w, h);
  Canvas& c = out.image;
  const Palette pal = PaletteFor(pose.outfit);
  const float a = pose.facing * kPi / 180.f;
  const Projector pr{static_cast<float>(foot_x), static_cast<float>(foot_y), std::cos(a), std::sin(a)};
  // Leg angle in radians, at most 0.45. The bob is highest, 3 pixels, when the legs pass each
  // other (phase 0 and 0.5) and zero at the widest step (0.25 and 0.75). Stride 0 cancels both, so
  // the phase then has no effect.
  const float swing = std::sin(pose.phase * 2 * kPi) * 0.45f * pose.stride;
  const float bob = std::fabs(std::cos(pose.phase * 2 * kPi)) * 3 * pose.stride;
  std::vector<Part> parts;

  for (int side = -1; side <= 1; side += 2) {
    const float s = side * swing;
    const float hx = 12.f * side, hip_y = 122 + bob;
    // The foot swings on an arc and lifts a little at its ends: at s = 0.45 it is about 48 forward
    // and 8 up, against 0 and 6 at rest.
    const float fz = std::sin(s) * 110, fy = 6 + (1 - std::cos(s)) * 20;
    // The extra term pushes the knee forward for either sign of `s`, so the leg bends the same way
    // in front and behind.
    const float kz = fz * 0.5f + std::fabs(s) * 10, ky = (hip_y + fy) / 2;
    // The locals are captured by value because the closure runs after this loop has ended. `pr`
    // can be a reference, since the parts are drawn before this function returns.
    parts.push_back({pr.Depth(hx, fz / 2), [=, &pr](Canvas& cv) {
                       // The side turned away is darkened: at facing 90 the leg with side 1 has
                       // depth 12 and gets 0.8.
                       const float shade = pr.Depth(hx, 0) > 0 ? 0.8f : 1.f;
                       cv.Capsule(pr.Screen(hx, hip_y, 0), pr.Screen(hx, ky, kz), 10, Shade(pal.trousers, shade));
                       cv.Capsule(pr.Screen(hx, ky, kz), pr.Screen(hx, fy, fz), 9, Shade(pal.trousers, shade));
                       cv.Capsule(pr.Screen(hx, fy - 2, fz - 4), pr.Screen(hx, fy - 4, fz + 14), 7, pal.shoes);
                     }});
  }
  for (int side = -1; side <= 1; side += 2) {
    // The opposite sign to the leg on the same side, so arms and legs swing against each other.
    const float s = -side * swing * 0.8f;
    const float sx = 29.f * side, sy = 198 + bob;
    const bool right = side > 0;
    const float reach = right ? pose.reach : 0.f, raise = right ? pose.raise : 0.f;
    float ex = sx + side * 3, ey = sy - 42, ez = std::sin(s) * 40;
    float hx = sx + side * 2, hy = sy - 84, hz = std::sin(s) * 70;
    // Each step moves a joint from its swinging position towards a target by the given fraction.
    // At raise 1 the hand is 84 forward and 4 below the shoulder.
    ey += (sy - 10 - ey) * raise, ez += (40 - ez) * raise;
    hy += (sy - 4 - hy) * raise, hz += (84 - hz) * raise, hx += (sx * 0.3f - hx) * raise;
    // Applied after the raise, so a full reach decides the hand's height (70) and forward distance
    // (60) whatever the raise was.
    ez += (30 - ez) * reach, hz += (60 - hz) * reach, hy += (70 - hy) * reach;
    // The bias of -20 draws a gesturing arm later than its position alone would. It does not force
    // the arm in front: at facing 180 a full reach gives 30 - 20 = 10, still behind the trunk at
    // 0.
    parts.push_back({pr.Depth(sx, hz / 2) + (right && (reach > 0 || raise > 0) ? -20.f : 0.f), [=, &pr](Canvas& cv) {
                       const float shade = pr.Depth(sx, 0) > 0 ? 0.8f : 1.f;
                       cv.Capsule(pr.Screen(sx, sy, 0), pr.Screen(ex, ey, ez), 8, Shade(pal.coat, shade));
                       cv.Capsule(pr.Screen(ex, ey, ez), pr.Screen(hx, hy, hz), 7, Shade(pal.coat, shade));
                       const Point hand = pr.Screen(hx, hy - 4, hz);
                       cv.Ellipse(hand.x, hand.y, 6, 7, pal.skin);
                     }});
  }
  // Trunk and head form one part at depth 0, the reference for the limbs: positive depths are
  // drawn before it and covered, negative ones over it.
  parts.push_back({0.f, [=, &pr](Canvas& cv) {
                     // Trunk: a stack of elliptic sections seen from the facing angle.
                     auto half = [&](float rx, float rz) { return std::sqrt(std::pow(rx * pr.ca, 2.f) + std::pow(rz * pr.sa, 2.f)); };
                     const Point hip = pr.Screen(0, 118 + bob, 0), sh = pr.Screen(0, 206 + bob, 0);
                     // Half widths of the hips and shoulders as seen: the shoulders give 31 at
                     // facing 0, 15 at 90 and about 24 at 45.
                     const float wh = half(22, 14), ws = half(31, 15);
                     cv.Polygon({{hip.x - wh, hip.y}, {sh.x - ws, sh.y + 8}, {sh.x - ws + 8, sh.y}, {sh.x + ws - 8, sh.y},
                                 {sh.x + ws, sh.y + 8}, {hip.x + wh, hip.y}},
                                pal.coat);
                     cv.Rect(static_cast<int>(hip.x - wh), static_cast<int>(hip.y - 10), static_cast<int>(2 * wh), 6, pal.belt);
                     if (pr.ca > 0.3f) {  // shirt opening when the chest is towards the viewer
                       const Point n = pr.Screen(0, 204 + bob, 14);
                       // The opening narrows with the cosine, from 18 pixels wide at facing 0 to
                       // about 13 at 45.
                       cv.Polygon({{n.x - 9 * pr.ca, n.y}, {n.x + 9 * pr.ca, n.y}, {n.x, n.y + 34}}, pal.shirt);
                     }
                     // Neck and head.
                     const Point neck = pr.Screen(0, 212 + bob, 0);
                     cv.Rect(static_cast<int>(neck.x - 6), static_cast<int>(neck.y - 8), 12, 12, Shade(pal.skin, 0.9f));
                     const Point head = pr.Screen(0, 234 + bob, 0);
                     cv.Ellipse(head.x, head.y, 19, 24, pal.skin);
                     // Hair: a cap seen from the front, the whole back of the head from behind.
                     const float away = (1 - pr.ca) / 2;
                     // `away` runs from 0 at the front to 1 at the back, growing the cap from 19 x
                     // 11 to 20.5 x 24 and lowering it by 12. In profile it also shifts 4.5 pixels
                     // towards the back of the head.
                     cv.Ellipse(head.x + pr.sa * 9 * (1 - away), head.y - 14 + 12 * away, 19 + 1.5f * away, 11 + 13 * away, pal.hair);
                     if (pr.ca > -0.2f) {
                       for (int e = -1; e <= 1; e += 2) {
                         const float d = pr.Depth(7.f * e, 16);
                         // Drops the eye that has turned out of sight. At facing 90 the two depths
                         // are -7 and 7, so one eye is drawn; at facing 0 both are -16.
                         if (d > 6) continue;
                         const Point eye = pr.Screen(7.f * e, 231 + bob, 17);
                         cv.Rect(static_cast<int>(eye.x - 2), static_cast<int>(eye.y - 2), 4, 4, {20, 20, 30});
                       }
                       const Point mouth = pr.Screen(0, 219 + bob, 18);
                       if (pr.ca > 0.2f) cv.Rect(static_cast<int>(mouth.x - 5), static_cast<int>(mouth.y), 10, 2, {140, 60, 50});
                     }
                     if (std::fabs(pr.sa) > 0.3f) {  // nose in profile
                       // At facing 90 the nose's centre is 22 left of the head's centre, past the
                       // head's half width of 19, so it breaks the outline.
                       const Point nose = pr.Screen(0, 226 + bob, 22);
                       cv.Ellipse(nose.x, nose.y, 4, 4, Shade(pal.skin, 0.92f));
                     }
                   }});
  // Farthest first. The sort must be stable: standing at facing 0 all depths are 0, and insertion
  // order (legs, arms, trunk) then puts the trunk over the limbs.
  std::stable_sort(parts.begin(), parts.end(), [](const Part& l, const Part& r) { return l.depth > r.depth; });
  for (auto& p : parts) p.draw(c);
  out.x = static_cast<int16_t>(foot_x);
  // The foot's column once the picture is flipped: foot 46 on a 96-pixel canvas gives 50.
  out.mirrored_x = static_cast<int16_t>(w - foot_x);
  out.y = static_cast<int16_t>(foot_y);
  return out;
}

// A shadow mask: its colour only has to stay non-zero in 5-6-5, so that the
// 8-bit picture's bytes are set where the shadow falls.
Canvas RenderHeroShadow(const HeroPose& pose) {
  Canvas c(100, 36);
  const float spread = std::fabs(std::sin(pose.phase * 2 * kPi)) * pose.stride;
  const float a = pose.facing * kPi / 180.f;
  const float along = std::fabs(std::sin(a)), across = std::fabs(std::cos(a));
  // The step lengthens the ellipse sideways in profile and downwards when seen from front or back:
  // at full spread 42 x 9 at facing 90, 32 x 15 at facing 0. It stays inside the canvas at any
  // angle while stride is at most 1.
  c.Ellipse(50, 18, 24 + 18 * spread * along + 8 * across, 9 + 6 * spread * across, {10, 10, 10});
  return c;
}

namespace {

// Where the game puts the eye and mouth pictures on each outfit's face (the
// session registers the same offsets): the face is drawn round them, and
// the two pictures are as wide as the face is symmetric about its centre,
// so that the mirrored left panel shows the same face.
struct FaceLayout {
  int eyes_x, eyes_y, mouth_x, mouth_y;
};
// The first row serves every outfit but 1. Picture widths follow from it: eyes at 34 give 2 * (66
// - 34) = 64 pixels, so moving an offset also resizes the picture.
constexpr FaceLayout kFaceLayout[2] = {{34, 48, 35, 72}, {37, 45, 35, 71}};
constexpr int kFaceCentre = 66;
constexpr int kEyeApart = 13;  // from the centre to each eye

const FaceLayout& LayoutFor(int outfit) { return kFaceLayout[outfit == 1 ? 1 : 0]; }

}  // namespace

Canvas RenderHeroFace(int outfit) {
  const Palette pal = PaletteFor(outfit);
  const FaceLayout& at = LayoutFor(outfit);
  Canvas c(132, 132);
  c.Fill({40, 36, 48});
  c.Polygon({{16, 132}, {30, 104}, {102, 104}, {116, 132}}, pal.coat);
  c.Rect(56, 92, 20, 16, Shade(pal.skin, 0.9f));
  c.Ellipse(kFaceCentre, 62, 34, 42, pal.skin);
  c.Ellipse(kFaceCentre, 30, 36, 16, pal.hair);
  // The side hair ends two pixels above the eye picture (26 + 20 = 46 against 48), so changing eye
  // frames never cuts it.
  c.Rect(30, 26, 6, at.eyes_y - 28, pal.hair);
  c.Rect(96, 26, 6, at.eyes_y - 28, pal.hair);
  c.Ellipse(kFaceCentre, at.mouth_y - 6, 5, 5, Shade(pal.skin, 0.9f));
  // The brows end just above the eye picture and so stay when its frame changes.
  for (int side : {-1, 1}) c.Rect(kFaceCentre + side * kEyeApart - 8, at.eyes_y - 4, 16, 3, pal.hair);
  if (outfit == 1) c.Rect(30, 18, 72, 10, {60, 90, 40});
  // Eyes and mouth go on last; their skin-filled rectangles replace what is beneath, as the later
  // frames will.
  c.Blit(RenderHeroEyes(outfit, 0), at.eyes_x, at.eyes_y);
  c.Blit(RenderHeroMouth(outfit, 0), at.mouth_x, at.mouth_y);
  return c;
}

Canvas RenderHeroEyes(int outfit, int frame) {
  const Palette pal = PaletteFor(outfit);
  const int w = 2 * (kFaceCentre - LayoutFor(outfit).eyes_x);
  Canvas c(w, 12);
  c.Fill(pal.skin);
  for (int side : {-1, 1}) {
    // Measured from the picture's middle, which lies on the face's centre: for outfit 0 the left
    // eye is at 32 - 13 = 19, or 34 + 19 = 53 on the face.
    const int x = w / 2 + side * kEyeApart;
    if (frame == 2) {
      c.Rect(x - 7, 6, 14, 2, Shade(pal.skin, 0.6f));
      continue;
    }
    const int open = frame == 0 ? 10 : 5;
    c.Ellipse(x, 6, 7, open / 2.f, {245, 245, 240});
    // Capped by the opening, so the iris of a half-open eye (2.5) does not spill over the white.
    c.Ellipse(x, 6, 3, std::min(3.f, open / 2.f), {40, 80, 120});
  }
  return c;
}

Canvas RenderHeroMouth(int outfit, int frame) {
  const Palette pal = PaletteFor(outfit);
  const int w = 2 * (kFaceCentre - LayoutFor(outfit).mouth_x);
  Canvas c(w, 16);
  c.Fill(pal.skin);
  if (frame == 0) {
    c.Rect(w / 2 - 10, 7, 20, 2, {140, 60, 50});
  } else {
    // Frame 4 reaches 14 x 6.6 in half sizes, which still fits the 16-pixel height round y 8.
    c.Ellipse(w / 2, 8, 6 + frame * 2, 1 + frame * 1.4f, {90, 30, 30});
    // The teeth rise with the upper lip: y 7 for frame 1, y 3 for frame 4.
    c.Rect(w / 2 - 6, 8 - static_cast<int>(frame * 1.4f), 12, 2, {240, 240, 230});
  }
  return c;
}

}  // namespace demo
