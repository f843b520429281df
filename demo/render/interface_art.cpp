// Interface art: cursors of every family drawn from a few shapes, bars and
// frames from gradients, the title and logo screens from shapes and text.
#include "interface_art.h"

#include <cmath>
#include <cstdio>

namespace demo {
namespace {

constexpr float kPi = 3.14159265f;
const Rgb kInk{20, 18, 30}, kGold{230, 190, 70}, kWhite{250, 250, 240}, kRed{200, 50, 40}, kSteel{150, 160, 180};

std::string Num(const char* prefix, int n, int digits, const char* ext = ".BM") {
  char b[32];
  std::snprintf(b, sizeof b, "%s%0*d%s", prefix, digits, n, ext);
  return b;
}

std::vector<Point> Rotated(std::vector<Point> pts, float cx, float cy, float angle, float scale) {
  const float c = std::cos(angle), s = std::sin(angle);
  for (auto& p : pts) p = {cx + (p.x * c - p.y * s) * scale, cy + (p.x * s + p.y * c) * scale};
  return pts;
}

// An arrow pointing along `angle` (0 = right), `size` long.
void Arrow(Canvas& c, float cx, float cy, float angle, float size, Rgb fill) {
  const std::vector<Point> shape = {{-0.5f, -0.15f}, {0.05f, -0.15f}, {0.05f, -0.4f}, {0.5f, 0}, {0.05f, 0.4f}, {0.05f, 0.15f}, {-0.5f, 0.15f}};
  c.Polygon(Rotated(shape, cx, cy, angle, size + 3), kInk);
  c.Polygon(Rotated(shape, cx, cy, angle, size), fill);
}

// The mouse pointer: a classic slanted arrow whose colour pulses with `t`.
Canvas Pointer(int w, int h, float t, const char* sign = nullptr) {
  Canvas c(w, h);
  const float s = h / 24.f;
  c.Polygon({{0, 0}, {0, 20 * s}, {5 * s, 15 * s}, {9 * s, 23 * s}, {12 * s, 21 * s}, {8 * s, 14 * s}, {14 * s, 14 * s}}, kInk);
  c.Polygon({{1, 2 * s}, {1, 17 * s}, {5 * s, 13 * s}, {9.5f * s, 21 * s}, {10.5f * s, 20 * s}, {6.5f * s, 12.5f * s}, {11 * s, 12.5f * s}},
            Mix(kGold, kWhite, 0.5f + 0.5f * std::sin(t * 2 * kPi)));
  if (sign) c.Text(w - 6, 0, sign, 1, kRed);
  return c;
}

Canvas Disc(int size, float t) {
  Canvas c(size, size);
  const float r = size / 2.f;
  c.Ellipse(r, r, r - 1, r - 1, kSteel);
  c.Ellipse(r, r, r - 3, r - 3, {190, 200, 215});
  const float a = t * 2 * kPi;
  c.Capsule({r, r}, {r + std::cos(a) * (r - 4), r + std::sin(a) * (r - 4)}, 2, {90, 140, 230});
  c.Ellipse(r, r, 3, 3, kInk);
  return c;
}

// Tool icons of the action ring and the animated tool cursors.
Canvas Hand(int size, float open, Rgb skin) {
  Canvas c(size, size);
  const float s = size / 32.f;
  c.Ellipse(16 * s, 20 * s, 9 * s, 9 * s, skin);
  for (int f = 0; f < 4; ++f) {
    const float x = (9 + f * 4.7f) * s;
    c.Capsule({x, 16 * s}, {x, (16 - 4 - 8 * open) * s}, 2.2f * s, skin);
  }
  c.Capsule({8 * s, 22 * s}, {(3 - 2 * open) * s, (14 - 2 * open) * s}, 2.4f * s, skin);
  return c;
}

Canvas Magnifier(int size, float glint) {
  Canvas c(size, size);
  const float s = size / 32.f;
  c.Capsule({20 * s, 20 * s}, {29 * s, 29 * s}, 3 * s, {110, 70, 40});
  c.Ring(13 * s, 13 * s, 11 * s, 8 * s, kSteel);
  c.Ellipse(13 * s, 13 * s, 8 * s, 8 * s, {170, 210, 240});
  c.Ellipse((9 + 6 * glint) * s, (9 + 6 * glint) * s, 2 * s, 2 * s, kWhite);
  return c;
}

// The look cursor's lens frame: a rim round the middle with a handle to the
// lower right; inside it stays transparent for the magnified scene.
constexpr int kLensSide = 48;
constexpr float kLensRadius = 17;
Canvas LensRim(float glint) {
  Canvas c(kLensSide, kLensSide);
  const float m = kLensSide / 2.f;
  c.Capsule({m + 15, m + 15}, {kLensSide - 3.f, kLensSide - 3.f}, 3, {110, 70, 40});
  c.Ring(m, m, kLensRadius + 4, kLensRadius, kSteel);
  c.Ring(m, m, kLensRadius + 4, kLensRadius + 3, kInk);
  const float a = kPi * (0.9f + glint);
  c.Ellipse(m + std::cos(a) * (kLensRadius + 2), m + std::sin(a) * (kLensRadius + 2), 1.5f, 1.5f, kWhite);
  return c;
}

Canvas Gun(int w, int h, float recoil) {
  Canvas c(w, h);
  const float s = h / 32.f;
  c.Rect(static_cast<int>((4 - recoil) * s), static_cast<int>(8 * s), static_cast<int>(22 * s), static_cast<int>(6 * s), {60, 60, 70});
  c.Polygon({{(8 - recoil) * s, 12 * s}, {(15 - recoil) * s, 12 * s}, {(13 - recoil) * s, 26 * s}, {(5 - recoil) * s, 26 * s}}, {90, 60, 40});
  if (recoil > 0) c.Ellipse((27 - recoil) * s, 11 * s, 3 * s, 3 * s, kGold);
  return c;
}

// `src` centred on a transparent w x h canvas.
Canvas Fit(const Canvas& src, int w, int h) {
  Canvas c(w, h);
  c.Blit(src, (w - src.width()) / 2, (h - src.height()) / 2);
  return c;
}

// The action ring's buttons in their own sizes (pointer 22 x 38, look
// 20 x 26, take 42 x 34, hit 32 x 32, shoot 36 x 23) and where they lie on
// the cylinder; the second set is warmer.
struct RingButtonArt {
  int x, y;
};
constexpr RingButtonArt kRingButtonArt[5] = {{54, 70}, {90, 111}, {74, 49}, {121, 90}, {71, 80}};
enum { kArtPointer, kArtLook, kArtTake, kArtHit, kArtShoot };

Canvas RingButton(int button, int set) {
  const Rgb skin{232, 184, 140};
  const Rgb tint = set == 1 ? skin : Rgb{200, 150, 110};
  switch (button) {
    case kArtPointer: return Fit(Pointer(22, 34, set == 1 ? 0 : 0.5f), 22, 38);
    case kArtLook: return Fit(Magnifier(20, 0), 20, 26);
    case kArtTake: return Fit(Hand(34, 1, tint), 42, 34);
    case kArtHit: return Hand(32, 0, tint);
    default: return Gun(36, 23, 0);
  }
}

// The ring: a revolver cylinder with a chamber under each button and the
// tool engraved in it, so that a pressed button, drawn at its offset, lights
// up its own chamber. The mouse is at (102, 97) of it when it opens.
constexpr int kCylinderW = 206, kCylinderH = 190;
struct Chamber {
  float x, y, rx, ry;
};
// Centres and half sizes of the pointer, look, take and hit chambers.
constexpr Chamber kChambers[4] = {{65, 89, 13, 21}, {100, 124, 12, 15}, {95, 66, 23, 19}, {137, 106, 18, 18}};
constexpr Chamber kShootChamber{89, 91, 20, 14};

Canvas Cylinder(bool gun) {
  Canvas c(kCylinderW, kCylinderH);
  const Rgb steel{96, 100, 112}, dark{40, 40, 48}, engraved{120, 126, 140};
  c.Ellipse(103, 95, 86, 86, kInk);
  c.Ellipse(103, 95, 83, 83, steel);
  c.Ring(103, 95, 83, 78, {140, 146, 160});
  for (int flute = 0; flute < 6; ++flute) {
    const float a = flute * kPi / 3 + kPi / 6;
    c.Ellipse(103 + std::cos(a) * 76, 95 + std::sin(a) * 76, 7, 7, {70, 72, 82});
  }
  if (gun) {
    c.Ellipse(kShootChamber.x, kShootChamber.y, kShootChamber.rx + 3, kShootChamber.ry + 3, kGold);
    c.Ellipse(kShootChamber.x, kShootChamber.y, kShootChamber.rx, kShootChamber.ry, dark);
  }
  for (const Chamber& ch : kChambers) {
    c.Ellipse(ch.x, ch.y, ch.rx + 3, ch.ry + 3, {150, 156, 170});
    c.Ellipse(ch.x, ch.y, ch.rx, ch.ry, dark);
  }
  if (!gun) c.Ellipse(kShootChamber.x, kShootChamber.y, 6, 6, {150, 156, 170});
  for (int b = gun ? kArtShoot : kArtHit; b >= kArtPointer; --b) {
    Canvas icon = RingButton(b, gun ? 2 : 1);
    icon.Silhouette(engraved);
    c.Blit(icon, kRingButtonArt[b].x, kRingButtonArt[b].y);
  }
  return c;
}

Canvas Crosshair(int size, float t) {
  Canvas c(size, size);
  const float r = size / 2.f;
  c.Ring(r, r, r - 2 - 3 * t, r - 4 - 3 * t, kRed);
  c.Rect(static_cast<int>(r) - 1, 0, 2, size, kRed);
  c.Rect(0, static_cast<int>(r) - 1, size, 2, kRed);
  return c;
}

// A round window mask as an 8-bit picture: opaque inside the circle.
Canvas RoundMask(int size, float radius) {
  Canvas c(size, size);
  c.Ellipse(size / 2.f, size / 2.f, radius, radius, kWhite);
  return c;
}

Canvas Title(int w, int h, const std::string& text, Rgb top, Rgb bottom, Rgb ink) {
  Canvas c(w, h);
  c.VerticalGradient(0, 0, w, h, top, bottom, 24);
  int scale = 6;
  while (scale > 1 && Canvas::TextWidth(text, scale) > w - 40) --scale;
  c.Text((w - Canvas::TextWidth(text, scale)) / 2 + 3, h / 2 - 7 * scale / 2 + 3, text, scale, Shade(bottom, 0.4f));
  c.Text((w - Canvas::TextWidth(text, scale)) / 2, h / 2 - 7 * scale / 2, text, scale, ink);
  return c;
}

}  // namespace

void EmitMenuArchive(Output& out) {
  Canvas title = Title(640, 480, "", {20, 30, 80}, {180, 90, 60}, kGold);
  title.Ellipse(540, 250, 60, 60, {250, 220, 120});
  for (int i = 0; i < 7; ++i) title.Polygon({{i * 110.f - 40, 330}, {i * 110.f + 30, 230 - (i % 3) * 25.f}, {i * 110.f + 100, 330}}, {60, 50, 80});
  title.Rect(0, 320, 640, 160, {50, 40, 50});
  title.Text(80, 60, "VASK VELTRIX", 7, kGold);
  title.Text(250, 130, "DEMO", 4, kWhite);
  out.Picture("MENU", "VASK2.BM", title, "bm");

  // The car that drives along the title's road, right of the menu's panel
  // (x 205-439 down to y 429), which it must not cover when it blinks in.
  Canvas car(640, 157);
  car.Rect(0, 120, 640, 37, {40, 36, 40});
  for (int x = 0; x < 640; x += 80) car.Rect(x + 10, 136, 40, 4, {220, 210, 120});
  car.Polygon({{452, 110}, {466, 70}, {536, 62}, {578, 76}, {620, 78}, {628, 110}}, {150, 30, 30});
  car.Rect(480, 72, 42, 14, {150, 200, 230});
  car.Ellipse(480, 112, 12, 12, kInk);
  car.Ellipse(598, 112, 12, 12, kInk);
  out.Picture("MENU", "_SAMOCH1.BM", car, "bm");

  for (int i = 0; i < 9; ++i) out.Picture("MENU", Num("WSK", i, 2), Pointer(20, 24, i / 9.f), "bm");
  for (int i = 0; i < 40; ++i) out.Picture("MENU", Num("CD", i, 2), Disc(24, i / 40.f), "bm");
  out.Picture("MENU", "LADEN.BM", Title(210, 80, "LADEN", {40, 40, 70}, {20, 20, 30}, kWhite), "bm");
  out.Picture("MENU", "LOGOQN.BM", Title(640, 480, "KESTRUN", {10, 10, 10}, {40, 40, 60}, kWhite), "bm");
  out.Picture("MENU", "LOGO.BM", Title(640, 480, "PRESENTS", {0, 0, 0}, {60, 20, 20}, kGold), "bm");
  out.Picture("MENU", "LOGORZ.BM", Title(640, 480, "VASK VELTRIX", {10, 20, 40}, {10, 60, 80}, kGold), "bm");

  // The menu animation: a turning emblem, 12 frames of 200 x 160.
  std::vector<std::string> frames;
  for (int f = 0; f < 12; ++f) {
    Canvas c(200, 160);
    const float a = f / 12.f * 2 * kPi;
    c.Ellipse(100, 80, 70 * std::fabs(std::cos(a)) + 4, 70, kGold);
    c.Ellipse(100, 80, 58 * std::fabs(std::cos(a)) + 2, 58, {150, 40, 40});
    if (std::cos(a) > 0.3f) c.Text(100 - Canvas::TextWidth("VV", 5) / 2, 62, "VV", 5, kWhite);
    const std::string path = out.SourcePath("MENU", "D1_" + std::to_string(f) + ".png");
    c.SavePng(path);
    frames.push_back(path);
  }
  out.Recipe("MENU", "flx", "D1.FLX", frames);
}

void EmitResourceInterface(Output& out) {
  const Rgb skin{232, 184, 140};
  for (int i = 0; i <= 38; i += 2) out.Picture("RESOURCE", Num("CD", i, 2), Disc(24, i / 40.f), "bm");
  out.Picture("RESOURCE", "WSK.BM", Pointer(20, 24, 0), "bm");
  out.Picture("RESOURCE", "WSK_PLUS.BM", Pointer(26, 24, 0, "+"), "bm");
  out.Picture("RESOURCE", "WSK_MIN.BM", Pointer(26, 24, 0, "-"), "bm");
  for (int i = 0; i < 9; ++i) out.Picture("RESOURCE", Num("WSK", i, 2), Pointer(20, 24, i / 9.f), "bm");

  Canvas bar(640, 40);
  bar.VerticalGradient(0, 0, 640, 40, {90, 70, 50}, {40, 30, 20}, 8);
  bar.Frame(0, 0, 640, 40, 2, kGold);
  out.Picture("RESOURCE", "TOPMGR.BM", bar, "bm");
  Canvas opt(120, 40);
  opt.VerticalGradient(0, 0, 120, 40, {60, 60, 90}, {20, 20, 40}, 8);
  opt.Text(18, 13, "OPTION", 2, kGold);
  out.Picture("RESOURCE", "OPTGR.BM", opt, "bm");
  for (int side = 0; side < 2; ++side) {
    Canvas a(32, 40);
    Arrow(a, 16, 20, side ? 0 : kPi, 24, kGold);
    out.Picture("RESOURCE", side ? "R_ARROW.BM" : "L_ARROW.BM", a, "bm");
  }
  Canvas strip(640, 60);
  strip.VerticalGradient(0, 0, 640, 60, {70, 55, 40}, {35, 25, 20}, 6);
  for (int x = 40; x < 600; x += 56) strip.Frame(x, 6, 50, 48, 1, {120, 100, 70});
  out.Picture("RESOURCE", "BELKA.BM", strip, "bm");

  for (int set = 1; set <= 2; ++set) {
    const std::string n = std::to_string(set);
    out.Picture("RESOURCE", set == 1 ? "POCISK.BM" : "POCISK2.BM", Cylinder(set == 2), "bm");
    out.Picture("RESOURCE", "STRZA_" + n + ".BM", RingButton(kArtPointer, set), "bm");
    out.Picture("RESOURCE", "REKA_" + n + ".BM", RingButton(kArtTake, set), "bm");
    out.Picture("RESOURCE", "PIESC_" + n + ".BM", RingButton(kArtHit, set), "bm");
    out.Picture("RESOURCE", "LUPA_" + n + ".BM", RingButton(kArtLook, set), "bm");
  }
  Canvas ramka(44, 44);
  ramka.Frame(0, 0, 44, 44, 2, kGold);
  out.Picture("RESOURCE", "RAMKA.BM", ramka, "bm");
  out.Picture("RESOURCE", "SPLUWA_2.BM", RingButton(kArtShoot, 2), "bm");
  for (int i = 1; i <= 4; ++i) out.Picture("RESOURCE", Num("KOLT", i, 2), Crosshair(32, (i - 1) / 4.f), "bm");

  // The round shadow, an 8-bit mask: its anchor (55, 14) is its centre.
  Canvas shadow(110, 28);
  shadow.Ellipse(55, 14, 54, 13, {10, 10, 10});
  out.Picture("RESOURCE", "CIEN1.BM", shadow, "image8");

  for (int i = 0; i < 10; ++i) out.Picture("RESOURCE", Num("FIS", i, 2), Hand(32, 0.1f * (i % 5), skin), "bm");
  for (int i = 1; i <= 10; ++i) out.Picture("RESOURCE", Num("HAN", i, 2), Hand(32, std::fabs(std::sin(i * 0.31f)), skin), "bm");
  // Lens frames and masks share one size: the glass is the scene under the
  // mouse - 12, twice as large, inside the mask and the frame. The idle
  // frames tilt the glint; the live ones (BLIR) let the glass breathe.
  for (int i = 1; i <= 9; ++i) out.Picture("RESOURCE", Num("LUPA", i, 2), LensRim((i - 5) / 12.f), "bm");
  for (int i = 0; i <= 4; ++i) out.Picture("RESOURCE", Num("BLIR", i, 2), LensRim(0), "bm");
  for (int i = 1; i <= 9; ++i) out.Picture("RESOURCE", Num("MASKA", i, 2), RoundMask(kLensSide, kLensRadius), "image8");
  for (int i = 0; i <= 4; ++i)
    out.Picture("RESOURCE", Num("M", i, 2), RoundMask(kLensSide, kLensRadius - 2 * (i < 3 ? i : 4 - i)), "image8");

  // Exit and scroll cursors: an arrow that bobs along its direction over 15 frames.
  struct ExitFamily {
    const char* prefix;
    int digits;
    float angle;
    bool shrink;
  };
  const ExitFamily exits[8] = {{"STDN", 4, kPi / 2, false}, {"STUP", 4, -kPi / 2, false}, {"LEFT", 3, kPi, false},
                               {"RIGHT", 2, 0, false},      {"TOIN", 4, -kPi / 2, true},  {"TOUT", 4, kPi / 2, true},
                               {"SCLF", 4, kPi, false},     {"SCRG", 4, 0, false}};
  for (const auto& e : exits)
    for (int i = 1; i <= 15; ++i) {
      Canvas c(32, 32);
      const float t = std::sin(i / 15.f * 2 * kPi);
      const float size = e.shrink ? 20 + 6 * t : 24;
      const float shift = e.shrink ? 0 : 3 * t;
      Arrow(c, 16 + std::cos(e.angle) * shift, 16 + std::sin(e.angle) * shift, e.angle, size,
            std::string(e.prefix).rfind("SC", 0) == 0 ? Rgb{120, 200, 240} : kGold);
      out.Picture("RESOURCE", Num(e.prefix, i, e.digits), c, "bm");
    }
  Canvas rama(200, 20);
  rama.VerticalGradient(0, 0, 200, 20, {80, 80, 100}, {40, 40, 60}, 4);
  rama.Frame(0, 0, 200, 20, 1, kGold);
  out.Picture("RESOURCE", "RAMA.BM", rama, "bm");
  Canvas suwak(12, 20);
  suwak.Fill(kGold);
  out.Picture("RESOURCE", "SUWAK.BM", suwak, "bm");

  // Round windows for circular films: masks per width and the ring pictures.
  for (int width : {220, 240, 260, 280, 300, 310, 316}) {
    std::vector<uint8_t> cm;
    const float r = width / 2.f;
    for (int row = 0; row < 160; ++row) {
      const float dy = r - (row + 0.5f);
      int outside = width / 2;
      if (std::fabs(dy) < r) outside = static_cast<int>(std::ceil(r - std::sqrt(r * r - dy * dy)));
      cm.push_back(static_cast<uint8_t>(outside & 0xFF)), cm.push_back(static_cast<uint8_t>(outside >> 8));
    }
    out.Binary("RESOURCE", "CM" + std::to_string(width) + ".BIN", cm);
  }
  for (int width : {240, 260, 280, 300, 312}) {
    Canvas ring(width + 16, width + 16);
    const float c = (width + 16) / 2.f;
    ring.Ring(c, c, c, width / 2.f - 2, {110, 80, 40});
    ring.Ring(c, c, c - 3, c - 6, kGold);
    out.Picture("RESOURCE", "IM" + std::to_string(width) + ".PBM", ring, "pbm");
  }

  // The about box's two pictures stand above its credits window (from 124
  // pixels down in the box): the first at y 16, the second at y 94.
  Canvas about(300, 70);
  about.VerticalGradient(0, 0, 300, 70, {30, 40, 90}, {10, 10, 30}, 12);
  about.Text((300 - Canvas::TextWidth("VASK VELTRIX", 3)) / 2, 24, "VASK VELTRIX", 3, kGold);
  out.Picture("RESOURCE", "VASBM.BM", about, "bm");
  out.Picture("RESOURCE", "COPBM.BM", Title(240, 24, "C 2026 KESTRUN", {20, 20, 20}, {50, 50, 50}, kWhite), "bm");
}

// The inventory screen is a 240 x 480 panel drawn over the left of the
// picture the player saw: the 3 x 5 grid of cells (48 x 52, the first one's
// centre at (110, 200)), the two arrows at (33, 252) and (33, 346) and the
// option button at (99, 66), where the engine's hit rectangles are.
void EmitInventoryScreens(Output& out) {
  constexpr int kPanelW = 240, kPanelH = 480;
  for (const char* outfit : {"_C", "_M"}) {
    const bool uniform = outfit[1] == 'M';
    Canvas inv(kPanelW, kPanelH);
    inv.VerticalGradient(0, 0, kPanelW, kPanelH, uniform ? Rgb{50, 70, 40} : Rgb{80, 60, 40}, {20, 15, 10}, 16);
    inv.Frame(0, 0, kPanelW, kPanelH, 3, kGold);
    inv.Text(20, 24, "INVENTAR", 2, kGold);
    for (int row = 0; row < 5; ++row)
      for (int col = 0; col < 3; ++col) {
        inv.Rect(87 + col * 48, 175 + row * 52, 46, 50, {30, 24, 18});
        inv.Frame(87 + col * 48, 175 + row * 52, 46, 50, 1, Mix(kGold, kInk, 0.4f));
      }
    out.Picture("GLOBAL", std::string("INV") + outfit + ".BM", inv, "bm");
    for (int n = 1; n <= 2; ++n) {
      const std::string s = std::to_string(n);
      const Rgb face = n == 1 ? Rgb{60, 60, 90} : Rgb{90, 90, 130};
      Canvas up(40, 40), dn(40, 40), opt(142, 72);
      for (Canvas* c : {&up, &dn}) {
        c->Fill(face);
        c->Frame(0, 0, 40, 40, 2, n == 1 ? kGold : kWhite);
      }
      Arrow(up, 20, 20, -kPi / 2, 28, n == 1 ? kGold : kWhite);
      Arrow(dn, 20, 20, kPi / 2, 28, n == 1 ? kGold : kWhite);
      opt.Fill(face);
      opt.Frame(0, 0, 142, 72, 2, n == 1 ? kGold : kWhite);
      opt.Text((142 - Canvas::TextWidth("OPTION", 2)) / 2, 28, "OPTION", 2, kGold);
      out.Picture("GLOBAL", "A_UP" + s + outfit + ".BM", up, "bm");
      out.Picture("GLOBAL", "A_DN" + s + outfit + ".BM", dn, "bm");
      out.Picture("GLOBAL", "OPT" + s + outfit + ".BM", opt, "bm");
    }
  }
  for (int i = 0; i < 32; ++i) {  // the cross-fade frames of the map scene
    Canvas f(32, 32);
    f.Ellipse(16, 16, 2 + i * 0.45f, 2 + i * 0.45f, Mix({40, 40, 80}, {250, 240, 200}, i / 31.f));
    out.Picture("GLOBAL", Num("FIR", i, 2), f, "bm");
  }
}

}  // namespace demo
