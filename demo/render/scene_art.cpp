// Scene art from shapes and banded gradients: a courtyard at dusk, an alley
// by night, a closing panorama, and the small moving things in them.
#include "scene_art.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "hero.h"

namespace demo {
namespace {

// Paints pictures with Canvas calls and files them in an Output under a target and a member name.
// The first helpers add texture to a canvas passed in or return one small canvas each; the Emit
// functions combine these with shapes of their own. Drawing order is depth order, so what lies
// behind has to be painted first. Variation comes from frame numbers and a coordinate hash, so a
// rerun gives the same pixels. The Emit functions share nothing but the Output handed to them.
constexpr float kPi = 3.14159265f;

// A deterministic hash for textures (no global random state).
uint32_t Hash(int x, int y) {
  // Multiplied as uint32_t, where overflow wraps by definition; signed products of this size would
  // be undefined behaviour.
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  // Folds the high bits into the low ones, which matter to callers that reduce the result with a
  // small modulus.
  return h ^ (h >> 16);
}

void Cobbles(Canvas& c, int top, int bottom, int width, Rgb base) {
  c.VerticalGradient(0, top, width, bottom - top, Shade(base, 0.7f), base, 6);
  // y grows by 14, so y / 14 grows by exactly one a row and every second row shifts by half a
  // stone. From top = 330 the first row has 330 / 14 = 23, odd, and starts at x = 12; the next
  // starts at 0.
  for (int y = top; y < bottom; y += 14)
    for (int x = (y / 14 % 2) * 12; x < width; x += 24) {
      // Brightness factor from 0.85 to 1.14, fixed by the position of the stone.
      const float s = 0.85f + (Hash(x, y) % 30) / 100.f;
      c.Ellipse(x + 10, y + 6, 10, 5, Shade(base, s));
    }
}

// x, y, w and h describe the glass alone; the frame adds 4 pixels on each side. An 80 by 90 window
// at (420, 120) therefore covers x 416 to 504 and y 116 to 214. The cross bars come last so that
// they lie over the glass.
void Windowed(Canvas& c, int x, int y, int w, int h, Rgb glass) {
  c.Rect(x - 4, y - 4, w + 8, h + 8, {60, 45, 35});
  c.Rect(x, y, w, h, glass);
  c.Rect(x + w / 2 - 2, y, 4, h, {60, 45, 35});
  c.Rect(x, y + h / 2 - 2, w, 4, {60, 45, 35});
}

// Only the shape is painted. The rest keeps what a new Canvas holds, as in the other small
// objects; only Poster fills its canvas.
Canvas Key() {
  Canvas c(40, 24);
  const Rgb brass{210, 170, 60};
  c.Ring(10, 12, 9, 5, brass);
  c.Rect(18, 10, 20, 4, brass);
  c.Rect(30, 14, 3, 6, brass);
  c.Rect(35, 14, 3, 8, brass);
  return c;
}

Canvas Bottle() {
  Canvas c(16, 40);
  c.Rect(6, 0, 4, 12, {40, 120, 60});
  c.Ellipse(8, 26, 7, 14, {40, 120, 60});
  c.Rect(3, 22, 10, 8, {230, 220, 180});
  return c;
}

Canvas Crate() {
  Canvas c(80, 70);
  c.Rect(0, 0, 80, 70, {140, 100, 60});
  c.Frame(0, 0, 80, 70, 4, {90, 60, 30});
  c.Capsule({4, 4}, {76, 66}, 3, {90, 60, 30});
  return c;
}

// A flower bed: an earth ellipse in a ring of stones, flowers on it.
Canvas FlowerBed() {
  Canvas c(100, 46);
  c.Ellipse(50, 28, 49, 17, {120, 120, 115});
  c.Ellipse(50, 28, 45, 14, {90, 60, 40});
  const Rgb petals[3] = {{220, 60, 80}, {240, 200, 60}, {230, 230, 240}};
  for (int i = 0; i < 14; ++i) {
    // 37 and 11 share no factor with 72 and 26, so the 14 flowers get 14 different columns and
    // rows. Flower 2 lands at x = 14 + 74 % 72 = 16 and y = 8 + 22 = 30.
    const int x = 14 + (i * 37) % 72, y = 8 + (i * 11) % 26;
    c.Rect(x, y + 4, 2, 8, {50, 110, 50});
    c.Ellipse(x + 1, y + 3, 4, 3, petals[i % 3]);
  }
  return c;
}

Canvas Fountain(int frame) {
  Canvas c(100, 120);
  c.Polygon({{0, 90}, {100, 90}, {90, 120}, {10, 120}}, {150, 150, 160});
  c.Rect(44, 40, 12, 52, {150, 150, 160});
  c.Ellipse(50, 40, 22, 6, {150, 150, 160});
  const Rgb water{120, 180, 240};
  for (int j = 0; j < 3; ++j) {
    // The sine has a period of four frames, so frame 4 would equal frame 0 and frames 0 to 3 loop
    // without a jump. Each further pair of jets runs a third of a frame ahead. Frame 1, first
    // pair: arc = 18, ending at x = 32 and x = 68.
    const float t = (frame + j * 0.33f);
    const float arc = 14 + 4 * std::sin(t * 2 * kPi / 4);
    c.Capsule({50, 30}, {50 - arc - j * 6, 60.f + j * 10}, 2, water);
    c.Capsule({50, 30}, {50 + arc + j * 6, 60.f + j * 10}, 2, water);
  }
  c.Rect(8, 86, 84, 6, water);
  return c;
}

Canvas Cat(int frame) {
  Canvas c(100, 60);
  const Rgb fur{60, 55, 60};
  // One full swing takes eight frames, so the set loops. The tip is lowest at frame 2 (y = 32) and
  // highest at frame 6 (y = 12).
  const float tail = std::sin(frame / 8.f * 2 * kPi);
  c.Ellipse(50, 40, 26, 14, fur);
  c.Ellipse(78, 28, 11, 10, fur);
  c.Polygon({{70, 22}, {73, 10}, {77, 20}}, fur);
  c.Polygon({{80, 20}, {85, 10}, {87, 22}}, fur);
  c.Capsule({26, 38}, {10, 22 + 10 * tail}, 3, fur);
  c.Rect(76, 26, 3, 3, {230, 220, 60});
  c.Rect(82, 26, 3, 3, {230, 220, 60});
  return c;
}

Canvas Lantern(int frame) {
  Canvas c(40, 80);
  c.Rect(18, 0, 4, 20, {40, 40, 40});
  c.Polygon({{8, 20}, {32, 20}, {28, 60}, {12, 60}}, {40, 40, 40});
  // Frames 0, 1 and 2 give mix weights 0, 0.5 and 1; integer division would lose the middle step.
  c.Polygon({{11, 24}, {29, 24}, {26, 56}, {14, 56}}, Mix({250, 200, 90}, {255, 240, 170}, frame / 2.f));
  c.Rect(10, 60, 20, 6, {40, 40, 40});
  return c;
}

Canvas Poster(int variant) {
  Canvas c(90, 120);
  c.Fill({220, 200, 150});
  c.Frame(0, 0, 90, 120, 3, {140, 40, 30});
  c.Text(9, 12, "GROSSER", 2, {140, 40, 30});
  // The comparison adds 0 or 1, so variant 0 gets size 1 and higher variants size 2.
  c.Text(3, 40, "JAHRMARKT", 1 + (variant > 0), {30, 30, 90});
  c.Ellipse(45, 90, 20, 20, variant == 2 ? Rgb{230, 120, 40} : Rgb{200, 60, 60});
  return c;
}

HeroFrame Person(float facing, float phase, int outfit) {
  HeroPose p;
  // Phase 0 also means stride 0, a standing figure; a positive phase gets a short stride of 0.4.
  p.facing = facing, p.phase = phase, p.stride = phase > 0 ? 0.4f : 0, p.outfit = outfit;
  return RenderHero(p);
}

}  // namespace

void EmitCourtyard(Output& out) {
  const std::string t = "SC034";
  Canvas bg(640, 480);
  bg.VerticalGradient(0, 0, 640, 200, {40, 50, 110}, {230, 140, 90}, 16);
  bg.Rect(160, 60, 480, 270, {150, 120, 100});  // the inn
  // Fifteen rows of 18 pixels run from 60 to exactly 330, the foot of the wall. Odd values of y /
  // 18 shift a row by half a brick.
  for (int y = 60; y < 330; y += 18)
    for (int x = 160 + (y / 18 % 2) * 20; x < 640; x += 40) bg.Frame(x, y, 40, 18, 1, {130, 100, 85});
  bg.Polygon({{140, 60}, {400, 0}, {660, 60}}, {110, 50, 40});
  bg.Rect(256, 156, 88, 170, {70, 45, 30});  // door frame and door
  bg.Rect(262, 162, 76, 164, {120, 75, 40});
  for (int x = 270; x < 338; x += 16) bg.Rect(x, 166, 3, 156, {95, 60, 30});
  bg.Ellipse(326, 250, 4, 4, {210, 170, 60});
  Windowed(bg, 420, 120, 80, 90, {250, 210, 120});
  Windowed(bg, 560, 120, 60, 90, {60, 70, 100});
  bg.Rect(0, 200, 160, 130, {90, 100, 80});  // hedge on the left
  // Starts at 330, where both the inn (60 + 270) and the hedge (200 + 130) end, so no sky shows
  // between them. Moving one edge means moving all three.
  Cobbles(bg, 330, 480, 640, {150, 140, 120});
  bg.Text(430, 84, "GASTHAUS", 2, {240, 220, 170});
  out.Picture(t, "TLO34.BM", bg, "bm");

  // Frame 0 is the resting picture, and frames 1 to 3 complete its four-frame cycle.
  out.Picture(t, "FONTANNA", Fountain(0), "pbm");
  for (int f = 1; f <= 3; ++f) out.Picture(t, "FONT" + std::to_string(f) + ".PBM", Fountain(f), "pbm");
  out.Picture(t, "KLUCZ", Key(), "bm");
  out.Picture(t, "FLASZKA", Bottle(), "bm");
  out.Picture(t, "SKRZYNIA", Crate(), "pbm");
  out.Picture(t, "KLOMB", FlowerBed(), "bm");

  // These frames go to disk first, because the recipe refers to source files by path. The order of
  // the list is the order of the frames.
  std::vector<std::string> cat;
  for (int f = 0; f < 8; ++f) {
    const std::string path = out.SourcePath(t, "kot" + std::to_string(f) + ".png");
    Cat(f).SavePng(path);
    cat.push_back(path);
  }
  out.Recipe(t, "fstream", "KOT.FLS", cat);

  out.Picture(t, "WIRT01.PBM", Person(0, 0, 2).image, "pbm");
  out.Picture(t, "WIRT02.PBM", Person(0, 0.25f, 2).image, "pbm");
  out.Picture(t, "WIRT11.PBM", Person(45, 0, 2).image, "pbm");
  out.Picture(t, "WIRT12.PBM", Person(45, 0.25f, 2).image, "pbm");
  // The maid walks toward the viewer, left, away and right (directions 0,
  // 2, 4, 6), six frames of a stride each; the others fall back on these.
  for (const int dir : {0, 2, 4, 6})
    for (int f = 0; f < 6; ++f) {
      HeroPose p;
      // Direction 6 with f = 2 gives facing 270, phase 1/3 and the name MAG63.PBM. The float
      // divisor keeps the fraction.
      p.facing = dir * 45.f, p.phase = f / 6.f, p.stride = 1, p.outfit = 3;
      out.Picture(t, "MAG" + std::to_string(dir) + std::to_string(f + 1) + ".PBM", RenderHero(p).image, "pbm");
    }

  // The innkeeper's face panel: round face, moustache, apron collar.
  const Rgb skin{225, 170, 130}, hair{120, 110, 100};
  Canvas face(132, 132);
  face.Fill({50, 40, 40});
  face.Polygon({{10, 132}, {26, 104}, {106, 104}, {122, 132}}, {230, 230, 220});
  face.Ellipse(66, 64, 40, 44, skin);
  face.Ellipse(66, 26, 30, 8, hair);
  std::vector<Canvas> eyes, mouths;
  for (int e = 0; e < 3; ++e) {
    Canvas c(64, 16);
    // A patch is filled with skin so that it replaces the whole previous eye or mouth strip. Both
    // strips fit inside the face ellipse, so the fill shows no edge. e = 0 is open, 1 half closed,
    // 2 a closed lid.
    c.Fill(skin);
    for (int s = 0; s < 2; ++s) {
      if (e == 2) c.Rect(6 + s * 36, 8, 16, 2, Shade(skin, 0.6f));
      else c.Ellipse(14 + s * 36, 8, 7, e == 0 ? 6 : 3, {40, 30, 20});
    }
    eyes.push_back(c);
  }
  for (int m = 0; m < 5; ++m) {
    Canvas c(32, 16);
    c.Fill(skin);
    // The widest mouth has radii 14 and 6.6, still inside the 32 by 16 patch.
    c.Ellipse(16, 8, 6 + m * 2, 1 + m * 1.4f, {100, 30, 30});
    mouths.push_back(c);
  }
  // The base image already shows open eyes and a closed mouth, at the offsets of SC034.FCC.
  face.Blit(eyes[0], 34, 48);
  face.Blit(mouths[0], 50, 88);
  // Drawn after the mouth patch, which starts at y = 88 and would cut off the lower rim of the
  // moustache at y = 89.
  face.Ellipse(66, 84, 20, 5, hair);
  out.Picture(t, "WIRTF.PBM", face, "pbm");
  for (int e = 0; e < 3; ++e) out.Picture(t, "WOKO" + std::to_string(e + 1) + ".PBM", eyes[e], "pbm");
  for (int m = 0; m < 5; ++m) out.Picture(t, "WUST" + std::to_string(m + 1) + ".PBM", mouths[m], "pbm");

  for (int f = 0; f < 3; ++f) {  // the hero turns the key
    HeroPose p;
    // Reach goes 0.5, 1, 0.5: the arm stretches out and comes back.
    p.facing = 180, p.stride = 0, p.reach = f == 1 ? 1.f : 0.5f;
    out.Picture(t, "OTW" + std::to_string(f + 1) + ".PBM", RenderHero(p).image, "pbm");
  }
  for (int f = 0; f < 3; ++f) {  // a candle behind the window
    Canvas w(160, 120);
    w.Fill({70, 50, 35});
    w.Rect(50, 60, 20, 50, {240, 230, 200});
    // The centre rises by as much as the radius grows, so the flame's foot stays at y = 60 on the
    // candle while its tip climbs from 40 to 34 to 28. The cast is needed because braces forbid
    // narrowing an int to uint8_t.
    w.Ellipse(60, 50.f - f * 3, 6, 10.f + f * 3, {255, static_cast<uint8_t>(200 - f * 20), 80});
    w.Rect(0, 110, 160, 10, {110, 80, 50});
    out.Picture(t, "OKNO" + std::to_string(f + 1) + ".PBM", w, "pbm");
  }
}

void EmitAlley(Output& out) {
  const std::string t = "SC035";
  Canvas bg(1016, 480);
  bg.VerticalGradient(0, 0, 1016, 340, {10, 15, 40}, {40, 40, 80}, 12);
  // The second argument acts as a seed that separates x from y. The modulus is taken while the
  // hash is unsigned, so the cast cannot give a negative position.
  for (int i = 0; i < 60; ++i) bg.Rect(static_cast<int>(Hash(i, 1) % 1016), static_cast<int>(Hash(i, 2) % 200), 2, 2, {240, 240, 200});
  bg.Ellipse(860, 70, 30, 30, {240, 235, 200});
  // Six edges bound five houses; the last edge is the canvas width.
  const int roofs[] = {0, 180, 300, 620, 760, 1016};
  for (int i = 0; i + 1 < 6; ++i) {
    const Rgb wall = i % 2 ? Rgb{80, 70, 90} : Rgb{100, 80, 70};
    const int top = 80 + (i * 37) % 60;
    bg.Rect(roofs[i], top, roofs[i + 1] - roofs[i], 340 - top, wall);
    bg.Polygon({{roofs[i] - 10.f, static_cast<float>(top)}, {(roofs[i] + roofs[i + 1]) / 2.f, top - 50.f}, {roofs[i + 1] + 10.f, static_cast<float>(top)}},
               {50, 30, 40});
    // A window with its frame ends at x + 40, so the test keeps it inside its own house. The house
    // from 180 to 300 gets one at x = 200; the next, at 270, would reach 310.
    for (int x = roofs[i] + 20; x + 40 < roofs[i + 1]; x += 70) Windowed(bg, x, top + 40, 36, 44, (Hash(x, i) % 3) ? Rgb{40, 40, 60} : Rgb{240, 200, 110});
  }
  bg.Rect(450, 130, 140, 210, {40, 35, 35});  // the town gate
  bg.Ellipse(520, 140, 70, 40, {40, 35, 35});
  for (int x = 466; x < 580; x += 14) bg.Rect(x, 120, 4, 220, {110, 100, 90});
  Cobbles(bg, 340, 480, 1016, {110, 110, 120});
  out.Picture(t, "TLO35.BM", bg, "bm");

  out.Picture(t, "LATERNE", Lantern(0), "pbm");
  out.Picture(t, "LAT1.PBM", Lantern(1), "pbm");
  out.Picture(t, "LAT2.PBM", Lantern(2), "pbm");
  out.Picture(t, "PLAKAT", Poster(0), "bm");

  for (int f = 0; f < 4; ++f) {  // circular film: the moon behind passing clouds
    Canvas m(240, 240);
    m.VerticalGradient(0, 0, 240, 240, {10, 15, 50}, {40, 40, 90}, 8);
    m.Ellipse(120, 110, 60, 60, {240, 235, 200});
    // Only the cloud moves, 40 pixels a frame, across the lower part of the moon.
    m.Ellipse(40.f + f * 40, 150, 70, 22, {90, 90, 110});
    out.Picture(t, "MOND" + std::to_string(f + 1) + ".PBM", m, "pbm");
  }
  out.Picture(t, "PLAKBG.PBM", Poster(0), "pbm");
  Canvas p1(50, 50), p2(50, 50);
  // Same radius and colours as the discs in Poster: red for variants 0 and 1, orange for variant
  // 2.
  p1.Ellipse(25, 25, 20, 20, {200, 60, 60});
  p2.Ellipse(25, 25, 20, 20, {230, 120, 40});
  out.Picture(t, "PLAK1.PBM", p1, "pbm");
  out.Picture(t, "PLAK2.PBM", p2, "pbm");
}

void EmitPanorama(Output& out) {
  Canvas bg(640, 480);
  bg.VerticalGradient(0, 0, 640, 480, {5, 5, 30}, {90, 40, 60}, 20);
  for (int i = 0; i < 12; ++i) {
    const int x = i * 56, h = 80 + static_cast<int>(Hash(i, 9) % 140);
    bg.Rect(x, 480 - h, 50, h, {20, 20, 30});
    for (int y = 490 - h; y < 470; y += 20)
      if (Hash(x, y) % 3 == 0) bg.Rect(x + 10 + static_cast<int>(Hash(y, x) % 25), y, 6, 8, {240, 210, 120});
  }
  bg.Text(200, 60, "AUF WIEDERSEHEN", 2, {240, 220, 170});
  out.Picture("SC008B", "TLO08B.BM", bg, "bm");
}

void EmitGlobalFilm(Output& out) {
  for (int f = 0; f < 3; ++f) {  // a falling star, played over any scene
    Canvas s(120, 90);
    s.Fill({10, 10, 40});
    // The star moves 30 pixels left and 20 down a frame; its tail points back up to the right.
    s.Capsule({100.f - f * 30, 10.f + f * 20}, {110.f - f * 30, 4.f + f * 20}, 2, {250, 250, 200});
    s.Ellipse(100.f - f * 30, 10.f + f * 20, 4, 4, {255, 255, 230});
    out.Picture("GLOBAL", "STERN" + std::to_string(f + 1) + ".PBM", s, "pbm");
  }
}

}  // namespace demo
