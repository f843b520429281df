// Drawing primitives of the demo renderer; PNG output through libpng.
#include "canvas.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace demo {

// Blends from a at t = 0 to b at t = 1. The difference is taken as int, so falling channels work:
// 200 towards 100 at t = 0.25 gives 175. Keep t within 0 to 1, as the result is not clamped.
Rgb Mix(Rgb a, Rgb b, float t) {
  auto m = [t](uint8_t x, uint8_t y) { return static_cast<uint8_t>(std::lround(x + (y - x) * t)); };
  return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

// Darkens below 1 and brightens above it, stopping at white: 200 at f = 1.5 would be 300 and
// becomes 255.
Rgb Shade(Rgb c, float f) {
  auto s = [f](uint8_t x) { return static_cast<uint8_t>(std::clamp(std::lround(x * f), 0L, 255L)); };
  return {s(c.r), s(c.g), s(c.b)};
}

// Four bytes a pixel, red, green, blue, alpha. Starting at zero makes a new canvas fully
// transparent.
Canvas::Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * h * 4, 0) {}

void Canvas::Fill(Rgb c) { Rect(0, 0, w_, h_, c); }
void Canvas::Clear() { std::fill(px_.begin(), px_.end(), 0); }

// Points outside the canvas are dropped here, and the shapes below rely on that for their
// clipping. There is no blending: a write replaces the colour and makes the pixel opaque.
void Canvas::Pixel(int x, int y, Rgb c) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
  uint8_t* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
  p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 255;
}

// Clears the alpha and leaves the colour bytes in place. Opaque and Blit go by alpha alone, so to
// them the pixel is gone.
void Canvas::Erase(int x, int y) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
  px_[(static_cast<size_t>(y) * w_ + x) * 4 + 3] = 0;
}

bool Canvas::Opaque(int x, int y) const {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return false;
  return px_[(static_cast<size_t>(y) * w_ + x) * 4 + 3] != 0;
}

// Clips before looping, so a large rectangle mostly off the canvas costs little. x = -5 with w =
// 10 paints columns 0 to 4, and a zero or negative size paints nothing.
void Canvas::Rect(int x, int y, int w, int h, Rgb c) {
  const int x0 = std::max(0, x), y0 = std::max(0, y);
  const int x1 = std::min(w_, x + w), y1 = std::min(h_, y + h);
  for (int yy = y0; yy < y1; ++yy)
    for (int xx = x0; xx < x1; ++xx) Pixel(xx, yy, c);
}

// The border grows inwards from the given box. The corners are painted twice, which does no harm
// with an opaque colour.
void Canvas::Frame(int x, int y, int w, int h, int t, Rgb c) {
  Rect(x, y, w, t, c);
  Rect(x, y + h - t, w, t, c);
  Rect(x, y, t, h, c);
  Rect(x + w - t, y, t, h, c);
}

void Canvas::VerticalGradient(int x, int y, int w, int h, Rgb top, Rgb bottom, int steps) {
  for (int yy = 0; yy < h; ++yy) {
    // Splits the height into steps flat bands. With h = 100 and steps = 4, rows 0 to 24 are band 0
    // and rows 75 to 99 band 3, which is exactly the bottom colour. A single step would divide by
    // zero below, so it takes the top colour.
    const int band = std::min(steps - 1, yy * steps / std::max(1, h));
    Rect(x, y + yy, w, 1, Mix(top, bottom, steps > 1 ? static_cast<float>(band) / (steps - 1) : 0.f));
  }
}

void Canvas::Ellipse(float cx, float cy, float rx, float ry, Rgb c) {
  if (rx <= 0 || ry <= 0) return;
  const int y0 = static_cast<int>(std::floor(cy - ry)), y1 = static_cast<int>(std::ceil(cy + ry));
  for (int y = y0; y <= y1; ++y) {
    // Rows are sampled at their pixel centres. With centre (10, 10) and both radii 5, row 10 has a
    // half width of about 4.97 and paints columns 5 to 14.
    const float dy = (y + 0.5f - cy) / ry;
    // The centre of this row lies outside the ellipse, and the root below would be of a negative
    // number.
    if (dy * dy > 1) continue;
    const float half = rx * std::sqrt(1 - dy * dy);
    const int x0 = static_cast<int>(std::lround(cx - half)), x1 = static_cast<int>(std::lround(cx + half));
    for (int x = x0; x < x1; ++x) Pixel(x, y, c);
  }
}

// Paints pixels whose centre lies between the inner radius ri and the outer radius ro. The box is
// a pixel wider on each side because the casts cut off fractions.
void Canvas::Ring(float cx, float cy, float ro, float ri, Rgb c) {
  const int y0 = static_cast<int>(cy - ro) - 1, y1 = static_cast<int>(cy + ro) + 1;
  const int x0 = static_cast<int>(cx - ro) - 1, x1 = static_cast<int>(cx + ro) + 1;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
      if (d <= ro && d >= ri) Pixel(x, y, c);
    }
}

void Canvas::Capsule(Point a, Point b, float r, Rgb c) {
  const int x0 = static_cast<int>(std::min(a.x, b.x) - r) - 1, x1 = static_cast<int>(std::max(a.x, b.x) + r) + 1;
  const int y0 = static_cast<int>(std::min(a.y, b.y) - r) - 1, y1 = static_cast<int>(std::max(a.y, b.y) + r) + 1;
  const float vx = b.x - a.x, vy = b.y - a.y, len2 = vx * vx + vy * vy;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const float px = x + 0.5f - a.x, py = y + 0.5f - a.y;
      // The nearest point of the segment, as a fraction from a to b. From (0, 0) to (10, 0), a
      // pixel centre at (12.5, 0.5) gives 1.25, clamped to 1, so it is measured from b and the end
      // comes out round. Equal ends give a disc.
      const float t = len2 > 0 ? std::clamp((px * vx + py * vy) / len2, 0.f, 1.f) : 0.f;
      const float dx = px - t * vx, dy = py - t * vy;
      if (dx * dx + dy * dy <= r * r) Pixel(x, y, c);
    }
}

// Scan-line fill by the even-odd rule: where the outline overlaps itself twice, the area stays
// empty. Fewer than three points paint nothing.
void Canvas::Polygon(const std::vector<Point>& pts, Rgb c) {
  if (pts.size() < 3) return;
  float ymin = pts[0].y, ymax = pts[0].y;
  for (auto p : pts) ymin = std::min(ymin, p.y), ymax = std::max(ymax, p.y);
  for (int y = static_cast<int>(ymin); y <= static_cast<int>(ymax); ++y) {
    const float sy = y + 0.5f;
    std::vector<float> xs;
    for (size_t i = 0; i < pts.size(); ++i) {
      Point p = pts[i], q = pts[(i + 1) % pts.size()];
      // One end of the edge counts and the other does not, so a corner lying exactly on the scan
      // line is not counted twice where the outline passes through. Horizontal edges fail both
      // tests, which keeps the division from meeting zero.
      if ((p.y <= sy && q.y > sy) || (q.y <= sy && p.y > sy)) xs.push_back(p.x + (sy - p.y) / (q.y - p.y) * (q.x - p.x));
    }
    std::sort(xs.begin(), xs.end());
    // Sorted crossings pair up as entry and exit. The right end is excluded, so spans meeting at
    // the same x do not overlap.
    for (size_t i = 0; i + 1 < xs.size(); i += 2)
      for (int x = static_cast<int>(std::lround(xs[i])); x < static_cast<int>(std::lround(xs[i + 1])); ++x) Pixel(x, y, c);
  }
}

void Canvas::Line(Point a, Point b, Rgb c) {
  // At least 1, so equal ends do not divide by zero, and more than the longer extent, so steps
  // stay under a pixel and leave no gaps.
  const int n = static_cast<int>(std::max(std::fabs(b.x - a.x), std::fabs(b.y - a.y))) + 1;
  for (int i = 0; i <= n; ++i) {
    const float t = static_cast<float>(i) / n;
    Pixel(static_cast<int>(a.x + (b.x - a.x) * t), static_cast<int>(a.y + (b.y - a.y) * t), c);
  }
}

// Copies the opaque pixels, so the transparent parts of src leave the picture beneath visible.
// Parts past the edge are clipped by Pixel.
void Canvas::Blit(const Canvas& src, int x, int y) {
  for (int yy = 0; yy < src.h_; ++yy)
    for (int xx = 0; xx < src.w_; ++xx) {
      const uint8_t* p = &src.px_[(static_cast<size_t>(yy) * src.w_ + xx) * 4];
      if (p[3]) Pixel(x + xx, y + yy, {p[0], p[1], p[2]});
    }
}

void Canvas::Silhouette(Rgb c) {
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x)
      if (Opaque(x, y)) Pixel(x, y, c);
}

namespace {
// 5x7 glyphs, one byte a row, bit 4 = leftmost column.
struct Glyph {
  char c;
  // Top row first. The first row of A is 14, binary 01110: the middle three columns.
  uint8_t rows[7];
};
constexpr Glyph kFont[] = {
    {'A', {14, 17, 17, 31, 17, 17, 17}}, {'B', {30, 17, 17, 30, 17, 17, 30}}, {'C', {14, 17, 16, 16, 16, 17, 14}},
    {'D', {30, 17, 17, 17, 17, 17, 30}}, {'E', {31, 16, 16, 30, 16, 16, 31}}, {'F', {31, 16, 16, 30, 16, 16, 16}},
    {'G', {14, 17, 16, 23, 17, 17, 15}}, {'H', {17, 17, 17, 31, 17, 17, 17}}, {'I', {14, 4, 4, 4, 4, 4, 14}},
    {'J', {7, 2, 2, 2, 2, 18, 12}},      {'K', {17, 18, 20, 24, 20, 18, 17}}, {'L', {16, 16, 16, 16, 16, 16, 31}},
    {'M', {17, 27, 21, 21, 17, 17, 17}}, {'N', {17, 17, 25, 21, 19, 17, 17}}, {'O', {14, 17, 17, 17, 17, 17, 14}},
    {'P', {30, 17, 17, 30, 16, 16, 16}}, {'Q', {14, 17, 17, 17, 21, 18, 13}}, {'R', {30, 17, 17, 30, 20, 18, 17}},
    {'S', {15, 16, 16, 14, 1, 1, 30}},   {'T', {31, 4, 4, 4, 4, 4, 4}},       {'U', {17, 17, 17, 17, 17, 17, 14}},
    {'V', {17, 17, 17, 17, 17, 10, 4}},  {'W', {17, 17, 17, 21, 21, 21, 10}}, {'X', {17, 17, 10, 4, 10, 17, 17}},
    {'Y', {17, 17, 10, 4, 4, 4, 4}},     {'Z', {31, 1, 2, 4, 8, 16, 31}},     {'0', {14, 17, 19, 21, 25, 17, 14}},
    {'1', {4, 12, 4, 4, 4, 4, 14}},      {'2', {14, 17, 1, 2, 4, 8, 31}},     {'3', {30, 1, 1, 14, 1, 1, 30}},
    {'4', {2, 6, 10, 18, 31, 2, 2}},     {'5', {31, 16, 30, 1, 1, 17, 14}},   {'6', {6, 8, 16, 30, 17, 17, 14}},
    {'7', {31, 1, 2, 4, 8, 8, 8}},       {'8', {14, 17, 17, 14, 17, 17, 14}}, {'9', {14, 17, 17, 15, 1, 2, 12}},
    {'.', {0, 0, 0, 0, 0, 12, 12}},      {'-', {0, 0, 0, 31, 0, 0, 0}},       {'!', {4, 4, 4, 4, 4, 0, 4}},
    {'?', {14, 17, 1, 2, 4, 0, 4}},      {':', {0, 12, 12, 0, 12, 12, 0}},    {'+', {0, 4, 4, 31, 4, 4, 0}},
    {'<', {2, 4, 8, 16, 8, 4, 2}},       {'>', {8, 4, 2, 1, 2, 4, 8}},        {',', {0, 0, 0, 0, 12, 4, 8}},
    {'\'', {4, 4, 8, 0, 0, 0, 0}},
};
// Small letters use the capital shapes. Characters without a glyph, the space among them, give
// nullptr.
const Glyph* Find(char c) {
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  for (const auto& g : kFont)
    if (g.c == c) return &g;
  return nullptr;
}
}  // namespace

void Canvas::Text(int x, int y, const std::string& text, int scale, Rgb c) {
  for (char ch : text) {
    if (const Glyph* g = Find(ch))
      for (int r = 0; r < 7; ++r)
        for (int col = 0; col < 5; ++col)
          if (g->rows[r] & (16 >> col)) Rect(x + col * scale, y + r * scale, scale, scale, c);
    // Five columns and a gap of one. This also runs for characters without a glyph, which is how a
    // space gets its width.
    x += 6 * scale;
  }
}

// Drops the gap after the last character: two characters at scale 2 take 24 - 2 = 22 pixels.
int Canvas::TextWidth(const std::string& text, int scale) { return static_cast<int>(text.size()) * 6 * scale - scale; }

bool Canvas::SavePng(const std::string& path) const {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back here, so a failure in the calls below ends in this
  // cleanup and returns false.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  // Level 1 is zlib's fastest, trading file size for speed.
  png_set_compression_level(png, 1);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w_), static_cast<png_uint_32>(h_), 8, PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < h_; ++y) png_write_row(png, &px_[static_cast<size_t>(y) * w_ * 4]);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered bytes may reach the disk only now, so a failed close counts as a failed save.
  return std::fclose(f) == 0;
}

}  // namespace demo
