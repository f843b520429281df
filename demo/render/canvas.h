// An RGBA picture with the few drawing primitives the demo's art is made of:
// fills, gradients, ellipses, capsules and polygons, all without anti-aliasing
// so that the packed 8-bit pictures keep few colours and long runs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace demo {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
};

Rgb Mix(Rgb a, Rgb b, float t);
Rgb Shade(Rgb c, float factor);

struct Point {
  float x = 0, y = 0;
};

class Canvas {
 public:
  Canvas(int w, int h);  // fully transparent

  int width() const { return w_; }
  int height() const { return h_; }
  const std::vector<uint8_t>& rgba() const { return px_; }

  void Fill(Rgb c);
  void Clear();  // back to transparent
  void Pixel(int x, int y, Rgb c);
  void Erase(int x, int y);  // one pixel transparent
  bool Opaque(int x, int y) const;
  void Rect(int x, int y, int w, int h, Rgb c);
  void Frame(int x, int y, int w, int h, int thickness, Rgb c);
  // Vertical gradient in `steps` flat bands (banding is wanted: long runs).
  void VerticalGradient(int x, int y, int w, int h, Rgb top, Rgb bottom, int steps);
  void Ellipse(float cx, float cy, float rx, float ry, Rgb c);
  void Ring(float cx, float cy, float r_outer, float r_inner, Rgb c);
  // A thick segment with round ends.
  void Capsule(Point a, Point b, float radius, Rgb c);
  void Polygon(const std::vector<Point>& points, Rgb c);
  void Line(Point a, Point b, Rgb c);
  // Draws another canvas at (x, y), skipping its transparent pixels.
  void Blit(const Canvas& src, int x, int y);
  // Every opaque pixel becomes `c` (silhouettes for shadows and masks).
  void Silhouette(Rgb c);
  // Tiny built-in 5x7 capitals and digits, scaled by `scale`.
  void Text(int x, int y, const std::string& text, int scale, Rgb c);
  static int TextWidth(const std::string& text, int scale);

  bool SavePng(const std::string& path) const;

 private:
  int w_, h_;
  std::vector<uint8_t> px_;
};

}  // namespace demo
