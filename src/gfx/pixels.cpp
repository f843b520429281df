// Buffer pixel routines: row loops with strides and bounds settled before
// the loop, table lookups for darkening and blending, no allocation.
#include "gfx/pixels.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "gfx/colour_tables.h"
#include "gfx/pixel_clones.h"

namespace vv::gfx {
namespace {

// Draws, shades and scales 16-bit pixels in buffers the caller owns. Functions that take a
// position set negative values to 0 and otherwise rely on the caller for the rectangle to fit;
// those that take a span do nothing when it is too small. Scaled drawing goes from a Step through
// PlanScaled, which cuts the draw to the samples inside the picture, to Scaled8, while BoxScale
// averages source boxes instead. Darkening and most blending look up per-channel tables by level;
// FadeStep and Translucent16 run arithmetic row loops.
int ClampLevel(int level) { return std::clamp(level, 0, kColourLevels - 1); }

inline uint16_t DarkenWith(const ColourTables& t, uint16_t c, int level) {
  return static_cast<uint16_t>(t.dark_red[level][c >> 11] | t.dark_green[level][(c >> 5) & 0x3F] |
                               t.dark_blue[level][c & 0x1F]);
}

inline uint16_t BlendWith(const ColourTables& t, uint16_t cur, uint16_t target, int level) {
  // A red or blue difference runs from -31 to 31, a green one from -63 to 63; the offset turns it
  // into an index from 0. The entries are added to the packed pixel unshifted, so each already
  // stands at its channel's place.
  return static_cast<uint16_t>(cur + t.blend_red[level][Red(target) - Red(cur) + 31] +
                               t.blend_green[level][Green(target) - Green(cur) + 63] +
                               t.blend_blue[level][Blue(target) - Blue(cur) + 31]);
}

// Largest count n of samples k = start .. start + n - 1 with k x t inside
// `extent` source pixels (t in 16.16).
int64_t SamplesInside(int64_t start, uint32_t t, int extent) {
  if (extent <= 0) return 0;
  // With a step of 0 each sample reads position 0, so only the caller's own size limits the count.
  if (t == 0) return INT32_MAX;
  // Rounded up. For 10 source pixels and a step of 1.5 (98304), 655360 / 98304 gives 7: sample 6
  // lands on 9.0, sample 7 on 10.5. From start 2 that leaves 5.
  const int64_t limit = ((static_cast<int64_t>(extent) << 16) + t - 1) / t;  // first k outside
  return std::max<int64_t>(0, limit - start);
}

// The part of a scaled draw that samples inside the picture.
struct ScaledPlan {
  int w = 0, h = 0, dx = 0;
  uint32_t t = 0;
  uint32_t col_start = 0;  // 16.16 position of the first output column
  uint32_t row_start = 0;
  bool mirrored = false;
};

bool PlanScaled(int w, int h, Step step, int sx, int sy, const Image8& image, int dx, ScaledPlan* p) {
  if (w <= 0 || h <= 0 || image.Empty()) return false;
  // A negative source start becomes 0 while w and h stay, so the draw is shifted, not cropped.
  sx = std::max(sx, 0);
  sy = std::max(sy, 0);
  p->t = step.Fixed();
  p->mirrored = step.Mirrored();
  p->h = static_cast<int>(std::min<int64_t>(h, SamplesInside(sy, p->t, image.height)));
  p->dx = dx;
  if (!p->mirrored) {
    p->w = static_cast<int>(std::min<int64_t>(w, SamplesInside(sx, p->t, image.width)));
    p->col_start = static_cast<uint32_t>(static_cast<int64_t>(sx) * p->t);
  } else {
    // Columns fall from c0 = sx + w - 1; leading outputs past the right edge are skipped.
    int64_t c0 = static_cast<int64_t>(sx) + w - 1;
    const int64_t inside = SamplesInside(0, p->t, image.width);  // columns 0 .. inside-1 are inside
    // With 10 columns inside, sx 0 and w 12, c0 starts at 11: two outputs are skipped, c0 becomes
    // 9, dx moves right by 2 and w falls to 10. The left end needs no such cut, as columns fall no
    // lower than sx.
    int64_t skip = std::max<int64_t>(0, c0 - inside + 1);
    if (skip >= w) return false;
    c0 -= skip;
    p->dx = dx + static_cast<int>(skip);
    p->w = static_cast<int>(w - skip);
    p->col_start = static_cast<uint32_t>(c0 * p->t);
  }
  p->row_start = static_cast<uint32_t>(static_cast<int64_t>(sy) * p->t);
  return p->w > 0 && p->h > 0;
}

enum class Mode { Opaque, Transparent, Hit };

// Output widths up to this use a per-draw table of source columns, so the
// inner loop is a plain indexed read; wider draws step the 16.16 column.
constexpr int kColumnTable = 1024;

template <Mode M>
uint16_t Scaled8(int w, int h, Step step, int sx, int sy, const Image8& image, int dpitch, int dx, int dy,
                 uint16_t* dst) {
  ScaledPlan p;
  // dx is clamped before planning because a mirrored draw adds its skipped columns to it; the plan
  // does not use dy, which can wait.
  if (!PlanScaled(w, h, step, sx, sy, image, std::max(dx, 0), &p)) return 0;
  dy = std::max(dy, 0);
  // The colour of every byte value, odd ones reading the entry below.
  uint16_t colour[256];
  for (int b = 0; b < 256; ++b) colour[b] = image.palette[b >> 1];
  const uint8_t* pixels = image.pixels;
  const int W = image.width;
  // Added to an unsigned accumulator, a negative delta wraps modulo 2^32, which equals subtracting
  // t. The step after the last column may wrap below 0 but is not read.
  const int32_t delta = p.mirrored ? -static_cast<int32_t>(p.t) : static_cast<int32_t>(p.t);
  uint16_t hit = 0;
  auto put = [&](uint16_t* d, uint16_t c) {
    if constexpr (M == Mode::Opaque) {
      *d = c;
    } else if constexpr (M == Mode::Transparent) {
      // Branch-free: sprite edges and holes make the test unpredictable.
      const uint16_t keep = *d;
      *d = c != 0 ? c : keep;
    } else {
      if (c != 0) {
        // The old pixel must be collected before it is overwritten. The result stays 0 when only 0
        // pixels were covered.
        hit |= *d;
        *d = c;
      }
    }
  };
  uint16_t cols[kColumnTable];
  const bool table = p.w <= kColumnTable;
  if (table) {
    uint32_t acc = p.col_start;
    for (int i = 0; i < p.w; ++i, acc += delta) cols[i] = static_cast<uint16_t>(acc >> 16);
  }
  uint32_t row_acc = p.row_start;
  for (int j = 0; j < p.h; ++j, row_acc += p.t) {
    const uint8_t* row = pixels + static_cast<size_t>(row_acc >> 16) * W;
    uint16_t* d = dst + static_cast<ptrdiff_t>(dy + j) * dpitch + p.dx;
    if (table) {
      for (int i = 0; i < p.w; ++i) put(d + i, colour[row[cols[i]]]);
    } else {
      uint32_t acc = p.col_start;
      for (int i = 0; i < p.w; ++i, acc += delta) put(d + i, colour[row[acc >> 16]]);
    }
  }
  return hit;
}

}  // namespace

Step StepForScale(float scale, bool mirrored) {
  double s = scale < 0 ? -static_cast<double>(scale) : static_cast<double>(scale);
  // A vanishing scale draws nothing; keep the step finite all the same.
  int64_t v = s > 1e-6 ? static_cast<int64_t>(65535.0 / s) : INT64_MAX;
  // The cap is the largest value whose whole part fits int16_t: 32767 steps and a fraction of
  // 65534.
  v = std::min<int64_t>(v, static_cast<int64_t>(32767) * 65535 + 65534);
  Step st;
  // The step counts in units of 1/65535: scale 0.5 gives 131070, split into 2 and 0; scale 2 gives
  // 32767, split into 0 and 32767.
  st.integer = static_cast<int16_t>(v / 65535);
  st.fraction = static_cast<uint16_t>(v % 65535);
  if (mirrored) st.integer = static_cast<int16_t>(-st.integer);
  return st;
}

void CopyRect(int sx, int sy, int w, int h, int spitch, const uint16_t* src, int dx, int dy, int dpitch,
              uint16_t* dst) {
  if (w <= 0 || h <= 0) return;
  sx = std::max(sx, 0), sy = std::max(sy, 0), dx = std::max(dx, 0), dy = std::max(dy, 0);
  const uint16_t* s = src + static_cast<ptrdiff_t>(sy) * spitch + sx;
  uint16_t* d = dst + static_cast<ptrdiff_t>(dy) * dpitch + dx;
  const size_t bytes = static_cast<size_t>(w) * 2;
  // Pitches count pixels, not bytes. Source and destination rows must not overlap, since memcpy
  // does not allow it.
  for (int j = 0; j < h; ++j, s += spitch, d += dpitch) std::memcpy(d, s, bytes);
}

void CopyRectTransparent(int sx, int sy, int w, int h, int spitch, const uint16_t* src, int dx, int dy,
                         int dpitch, uint16_t* dst) {
  if (w <= 0 || h <= 0) return;
  sx = std::max(sx, 0), sy = std::max(sy, 0), dx = std::max(dx, 0), dy = std::max(dy, 0);
  const uint16_t* s = src + static_cast<ptrdiff_t>(sy) * spitch + sx;
  uint16_t* d = dst + static_cast<ptrdiff_t>(dy) * dpitch + dx;
  for (int j = 0; j < h; ++j, s += spitch, d += dpitch) {
    for (int i = 0; i < w; ++i) {
      const uint16_t c = s[i];
      // Kept pixels are stored again with their own value, so each pixel takes the same path.
      d[i] = c != 0 ? c : d[i];
    }
  }
}

uint16_t CopyRectTransparentHit(int sx, int sy, int w, int h, int spitch, const uint16_t* src, int dx, int dy,
                                int dpitch, uint16_t* dst) {
  if (w <= 0 || h <= 0) return 0;
  sx = std::max(sx, 0), sy = std::max(sy, 0), dx = std::max(dx, 0), dy = std::max(dy, 0);
  const uint16_t* s = src + static_cast<ptrdiff_t>(sy) * spitch + sx;
  uint16_t* d = dst + static_cast<ptrdiff_t>(dy) * dpitch + dx;
  uint16_t hit = 0;
  for (int j = 0; j < h; ++j, s += spitch, d += dpitch) {
    for (int i = 0; i < w; ++i) {
      if (s[i] != 0) {
        // Covered pixels 0x0001 and 0x0800 give 0x0801. Pixels under a 0 of the source are not
        // counted.
        hit |= d[i];
        d[i] = s[i];
      }
    }
  }
  return hit;
}

void ClearRect(int x, int y, int w, int h, int pitch, uint16_t* buffer) {
  if (w <= 0 || h <= 0) return;
  x = std::max(x, 0), y = std::max(y, 0);
  uint16_t* d = buffer + static_cast<ptrdiff_t>(y) * pitch + x;
  for (int j = 0; j < h; ++j, d += pitch) std::memset(d, 0, static_cast<size_t>(w) * 2);
}

void DrawScaled8(int w, int h, Step step, int sx, int sy, const Image8& image, int dpitch, int dx, int dy,
                 uint16_t* dst) {
  Scaled8<Mode::Opaque>(w, h, step, sx, sy, image, dpitch, dx, dy, dst);
}

void DrawScaled8Transparent(int w, int h, Step step, int sx, int sy, const Image8& image, int dpitch, int dx,
                            int dy, uint16_t* dst) {
  Scaled8<Mode::Transparent>(w, h, step, sx, sy, image, dpitch, dx, dy, dst);
}

uint16_t DrawScaled8Hit(int w, int h, Step step, int sx, int sy, const Image8& image, int dpitch, int dx, int dy,
                        uint16_t* dst) {
  return Scaled8<Mode::Hit>(w, h, step, sx, sy, image, dpitch, dx, dy, dst);
}

void ShadowScaled8(int w, int h, Step step, int level, const Image8& mask, std::span<uint16_t> dst) {
  if (w <= 0 || h <= 0 || mask.Empty() || dst.size() < static_cast<size_t>(w) * static_cast<size_t>(h)) return;
  const ColourTables& t = Tables();
  level = ClampLevel(level);
  const uint32_t T = step.Fixed();
  const bool mirrored = step.Mirrored();
  const int rows = static_cast<int>(std::min<int64_t>(h, SamplesInside(0, T, mask.height)));
  int cols = static_cast<int>(std::min<int64_t>(w, SamplesInside(0, T, mask.width)));
  const uint32_t col_start = mirrored ? static_cast<uint32_t>(mask.width - 1) << 16 : 0;
  // Unlike PlanScaled, a mirrored mask starts from its own right edge, whatever w is. A mask 10
  // wide with a step of 1.5 starts at 9.0 and has 9 / 1.5 + 1 = 7 columns down to 0. A zero step
  // is left out to avoid dividing by it.
  if (mirrored && T != 0) cols = static_cast<int>(std::min<int64_t>(w, (static_cast<int64_t>(col_start) / T) + 1));
  const int32_t delta = mirrored ? -static_cast<int32_t>(T) : static_cast<int32_t>(T);
  uint32_t row_acc = 0;
  for (int j = 0; j < rows; ++j, row_acc += T) {
    const uint8_t* row = mask.pixels + static_cast<size_t>(row_acc >> 16) * mask.width;
    uint16_t* d = dst.data() + static_cast<size_t>(j) * w;
    uint32_t acc = col_start;
    for (int i = 0; i < cols; ++i, acc += delta) {
      // The raw byte decides, not the palette colour behind it. dst has no pitch of its own: its
      // rows are w pixels apart.
      if (row[acc >> 16] != 0) d[i] = DarkenWith(t, d[i], level);
    }
  }
}

void ShadePixel(int sx, int sy, int level, int spitch, const uint16_t* src, int dx, int dy, int dpitch,
                uint16_t* dst) {
  sx = std::max(sx, 0), sy = std::max(sy, 0), dx = std::max(dx, 0), dy = std::max(dy, 0);
  dst[static_cast<ptrdiff_t>(dy) * dpitch + dx] =
      DarkenWith(Tables(), src[static_cast<ptrdiff_t>(sy) * spitch + sx], ClampLevel(level));
}

template <bool kTransparent>
static void Shade(int sx, int sy, int w, int h, int level, int spitch, const uint16_t* src, int dx, int dy,
                  int dpitch, uint16_t* dst) {
  if (w <= 0 || h <= 0) return;
  const ColourTables& t = Tables();
  level = ClampLevel(level);
  sx = std::max(sx, 0), sy = std::max(sy, 0), dx = std::max(dx, 0), dy = std::max(dy, 0);
  const uint16_t* s = src + static_cast<ptrdiff_t>(sy) * spitch + sx;
  uint16_t* d = dst + static_cast<ptrdiff_t>(dy) * dpitch + dx;
  for (int j = 0; j < h; ++j, s += spitch, d += dpitch) {
    for (int i = 0; i < w; ++i) {
      // kTransparent is a compile-time constant, so the opaque version carries no test. Each pixel
      // is read before its own place is written, which lets src and dst be the same rectangle.
      if (kTransparent && s[i] == 0) continue;
      d[i] = DarkenWith(t, s[i], level);
    }
  }
}

void ShadeRect(int sx, int sy, int w, int h, int level, int spitch, const uint16_t* src, int dx, int dy,
               int dpitch, uint16_t* dst) {
  Shade<false>(sx, sy, w, h, level, spitch, src, dx, dy, dpitch, dst);
}

void ShadeRectTransparent(int sx, int sy, int w, int h, int level, int spitch, const uint16_t* src, int dx,
                          int dy, int dpitch, uint16_t* dst) {
  Shade<true>(sx, sy, w, h, level, spitch, src, dx, dy, dpitch, dst);
}

void ShadeUnderMask(const Image8& mask, int level, int x, int y, int pitch, uint16_t* buffer) {
  if (mask.Empty()) return;
  const ColourTables& t = Tables();
  level = ClampLevel(level);
  x = std::max(x, 0), y = std::max(y, 0);
  for (int j = 0; j < mask.height; ++j) {
    // The mask is used at its own size, so the buffer needs room for all of it from (x, y) on.
    const uint8_t* m = mask.pixels + static_cast<size_t>(j) * mask.width;
    uint16_t* d = buffer + static_cast<ptrdiff_t>(y + j) * pitch + x;
    for (int i = 0; i < mask.width; ++i)
      if (m[i] != 0) d[i] = DarkenWith(t, d[i], level);
  }
}

namespace {

// A colour spread into lanes that add without carrying into each other for
// boxes of up to kLaneBoxPixels pixels: blue from bit 0, green from 13, red
// from 27, and from bit 40 the count of pixels that are not transparent.
constexpr int kLaneBoxPixels = 121;
// The largest sums show that the lanes hold: 121 x 63 = 7623 for green and 121 x 31 = 3751 for red
// and blue, both below the 8192 values of a 13-bit lane. A 0 pixel adds nothing, not even to the
// count.
inline uint64_t Lanes(uint16_t c) {
  return static_cast<uint64_t>(c & 0x1F) | static_cast<uint64_t>((c >> 5) & 0x3F) << 13 |
         static_cast<uint64_t>(c >> 11) << 27 | static_cast<uint64_t>(c != 0) << 40;
}
constexpr uint64_t kLane = 0x1FFF;

// trunc(s / n) as (s x kReciprocal[n]) >> 20: exact while s x (n - 1) stays
// below 2^20, which holds for channel sums of boxes up to kLaneBoxPixels.
constexpr auto kReciprocal = [] {
  std::array<uint64_t, kLaneBoxPixels + 1> r{};
  // Rounded up, or exact quotients would fall one short: for n = 3 the entry is 349526, and 9 x
  // 349526 >> 20 is 3, where 349525 would give 2. Entry 0 stays 0 and is not looked up.
  for (uint64_t n = 1; n <= kLaneBoxPixels; ++n) r[n] = ((uint64_t{1} << 20) + n - 1) / n;
  return r;
}();

// Area averaging over rows of `Pixel`, each turned into lanes by `lanes`.
template <typename Pixel, typename ToLanes>
void BoxScale(int w, int h, Step step, int W, int H, const Pixel* px, ToLanes lanes, std::span<uint16_t> dst) {
  if (w <= 0 || h <= 0 || W <= 0 || H <= 0 || dst.size() < static_cast<size_t>(w) * static_cast<size_t>(h)) return;
  const uint32_t T = step.Fixed();
  const bool mirrored = step.Mirrored();
  uint32_t row_acc = 0;
  int src_row = 0;
  for (int oy = 0; oy < h; ++oy) {
    // Only the fraction carries over; the whole part is the number of source rows this box takes.
    // A step of 1.5 gives boxes of 1, 2, 1, 2 rows. src_row then moves by bh, so boxes meet
    // without gap or overlap.
    row_acc = (row_acc & 0xFFFF) + T;
    // Past the last source row bh is 0, and with a step below 1 some boxes inside are empty too;
    // an empty box writes 0.
    const int bh = std::max(std::min(static_cast<int>(row_acc >> 16), H - src_row), 0);
    uint16_t* out = dst.data() + static_cast<size_t>(oy) * w;
    const Pixel* rows = px + static_cast<size_t>(src_row) * W;
    uint32_t col_acc = 0;
    int src_col = 0;
    for (int ox = 0; ox < w; ++ox) {
      col_acc = (col_acc & 0xFFFF) + T;
      const int bw = std::max(std::min(static_cast<int>(col_acc >> 16), W - src_col), 0);
      uint16_t v = 0;
      if (bw * bh <= kLaneBoxPixels) {
        uint64_t acc = 0;
        for (int y = 0; y < bh; ++y) {
          const Pixel* p = rows + static_cast<size_t>(y) * W + src_col;
          for (int x = 0; x < bw; ++x) acc += lanes(p[x]);
        }
        // The divisor is the number of opaque pixels, not the box area, so transparent neighbours
        // do not pull an edge toward black.
        const uint64_t n = acc >> 40;
        if (n != 0) {
          const uint64_t rn = kReciprocal[n];
          v = Rgb565(static_cast<int>(((acc >> 27) & kLane) * rn >> 20), static_cast<int>(((acc >> 13) & kLane) * rn >> 20),
                     static_cast<int>((acc & kLane) * rn >> 20));
        }
      } else {
        // Above kLaneBoxPixels the packed sums could run into the next lane, so each channel gets
        // its own sum and a true division.
        uint32_t r = 0, g = 0, b = 0, n = 0;
        for (int y = 0; y < bh; ++y) {
          const Pixel* p = rows + static_cast<size_t>(y) * W + src_col;
          for (int x = 0; x < bw; ++x) {
            const uint64_t l = lanes(p[x]);
            r += static_cast<uint32_t>((l >> 27) & kLane), g += static_cast<uint32_t>((l >> 13) & kLane);
            b += static_cast<uint32_t>(l & kLane), n += static_cast<uint32_t>(l >> 40);
          }
        }
        if (n != 0) v = Rgb565(static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n));
      }
      // The source is still read left to right; only the place written is flipped.
      out[mirrored ? w - 1 - ox : ox] = v;
      src_col += bw;
    }
    src_row += bh;
  }
}

}  // namespace

void BoxScale16(int w, int h, Step step, const Image16& image, std::span<uint16_t> dst) {
  if (image.Empty()) return;
  BoxScale(w, h, step, image.width, image.height, image.pixels, [](uint16_t c) { return Lanes(c); }, dst);
}

void BoxScale8(int w, int h, Step step, const Image8& image, std::span<uint16_t> dst) {
  if (image.Empty()) return;
  uint64_t table[kPaletteColours];
  // Lanes are worked out once per palette entry instead of once per pixel. A pixel is transparent
  // when its palette colour is 0, whatever its byte.
  for (int i = 0; i < kPaletteColours; ++i) table[i] = Lanes(image.palette[i]);
  BoxScale(w, h, step, image.width, image.height, image.pixels, [&table](uint8_t b) { return table[b >> 1]; }, dst);
}

namespace {

// Each channel moves one step toward the target's (green two of its 64
// levels, not past the target): the target's channel clamped into
// [current - step, current + step]. Channels are compared where they stand
// in the pixel (red shifted down, so that signed 16-bit arithmetic holds
// it), with min and max only, so the loop takes many pixels at once.
VV_PIXEL_LOOP void FadeRow(const uint16_t* q, uint16_t* p, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const uint16_t a = p[i], t = q[i];
    const int16_t r = static_cast<int16_t>(a >> 11), g = static_cast<int16_t>(a & 0x07E0),
                  b = static_cast<int16_t>(a & 0x001F);
    const int16_t tr = static_cast<int16_t>(t >> 11), tg = static_cast<int16_t>(t & 0x07E0),
                  tb = static_cast<int16_t>(t & 0x001F);
    const int16_t nr = std::min(std::max(tr, static_cast<int16_t>(r - 1)), static_cast<int16_t>(r + 1));
    // Green stays at bit 5, so 0x40 is two levels. From level 10 toward 13, in place 320 toward
    // 416, the clamp to 256..384 gives 384, level 12; the next pass reaches 13.
    const int16_t ng = std::min(std::max(tg, static_cast<int16_t>(g - 0x40)), static_cast<int16_t>(g + 0x40));
    const int16_t nb = std::min(std::max(tb, static_cast<int16_t>(b - 1)), static_cast<int16_t>(b + 1));
    p[i] = static_cast<uint16_t>((nr << 11) | ng | nb);
  }
}

// m / 32 rounded to nearest, halves to even, in 16 bits throughout (|m| is
// at most 63 x 32, so nothing overflows).
inline int16_t Div32Even(int16_t m) {
  // A tie needs 16 added to go up and 15 to go down, whichever ends even. m = 16 gives 31 >> 5 =
  // 0, m = 48 gives 64 >> 5 = 2, and m = -16 gives 0 >> 5 = 0.
  const int16_t odd = static_cast<int16_t>((m >> 5) & 1);
  return static_cast<int16_t>(static_cast<int16_t>(m + 15 + odd) >> 5);
}

// Each channel moves toward the picture's by level/32 of the difference,
// rounded as BlendStep rounds; pixels under a 0 keep their colour.
VV_PIXEL_LOOP void TranslucentRow(int16_t l, const uint16_t* src, uint16_t* out, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const uint16_t c = src[i], cur = out[i];
    const int16_t r = static_cast<int16_t>(cur >> 11), g = static_cast<int16_t>((cur >> 5) & 0x3F),
                  b = static_cast<int16_t>(cur & 0x1F);
    const int16_t mr = static_cast<int16_t>(((c >> 11) - r) * l);
    const int16_t mg = static_cast<int16_t>((((c >> 5) & 0x3F) - g) * l);
    const int16_t mb = static_cast<int16_t>(((c & 0x1F) - b) * l);
    const int16_t nr = static_cast<int16_t>(r + Div32Even(mr));
    const int16_t ng = static_cast<int16_t>(g + Div32Even(mg));
    const int16_t nb = static_cast<int16_t>(b + Div32Even(mb));
    const uint16_t blended = static_cast<uint16_t>((nr << 11) | (ng << 5) | nb);
    // The blend is worked out even under a 0 and then dropped, so every pixel goes through the
    // same steps.
    out[i] = c == 0 ? cur : blended;
  }
}

}  // namespace

void FadeStep(const Image16& target, Image16& image) {
  if (image.Empty() || target.Empty()) return;
  // Pixels pair up by their place in memory, so rows match only when both widths are equal.
  // Repeated calls reach the target in at most 32 steps, the way of green from 0 to 63.
  const size_t n = static_cast<size_t>(std::min(image.width * image.height, target.width * target.height));
  FadeRow(target.pixels, image.pixels, n);
}

void Translucent16(int level, const Image16& image, std::span<uint16_t> dst) {
  if (image.Empty()) return;
  const size_t n = static_cast<size_t>(image.width) * image.height;
  if (dst.size() < n) return;
  const int16_t l = static_cast<int16_t>(ClampLevel(level));
  // Level 0 keeps every pixel.
  if (l == 0) return;
  TranslucentRow(l, image.pixels, dst.data(), n);
}

void Translucent8(int level, const Image8& image, std::span<uint16_t> dst) {
  if (image.Empty()) return;
  const size_t n = static_cast<size_t>(image.width) * image.height;
  if (dst.size() < n) return;
  const ColourTables& t = Tables();
  level = ClampLevel(level);
  for (size_t i = 0; i < n; ++i) {
    const uint16_t c = image.Colour(image.pixels[i]);
    // Tested on the palette colour, not the byte, so any entry holding 0 leaves dst as it was.
    if (c != 0) dst[i] = BlendWith(t, dst[i], c, level);
  }
}

void TintByMask(uint16_t colour, const Image8& mask, std::span<uint16_t> dst) {
  if (mask.Empty()) return;
  const size_t n = static_cast<size_t>(mask.width) * mask.height;
  if (dst.size() < n) return;
  const ColourTables& t = Tables();
  for (size_t i = 0; i < n; ++i) {
    // The blue channel of the mask's colour, 0 to 31, is the level for this pixel and goes to the
    // tables without a clamp: mask colour 0x0010 gives level 16.
    const int level = Blue(mask.Colour(mask.pixels[i]));
    if (level != 0) dst[i] = BlendWith(t, dst[i], colour, level);
  }
}

void TintRect(uint16_t colour, int level, int w, int h, int pitch, uint16_t* buffer) {
  if (w <= 0 || h <= 0) return;
  const ColourTables& t = Tables();
  level = ClampLevel(level);
  for (int j = 0; j < h; ++j) {
    // There is no x or y here: `buffer` must already point at the rectangle's first pixel.
    uint16_t* d = buffer + static_cast<ptrdiff_t>(j) * pitch;
    for (int i = 0; i < w; ++i)
      if (d[i] != 0) d[i] = BlendWith(t, d[i], colour, level);
  }
}

namespace {

inline void SmoothAt(uint16_t* p, int pitch) {
  // The centre counts half and each diagonal neighbour an eighth, truncated twice: green 8, 8, 0,
  // 0 around 20 gives (4 + 20) >> 1 = 12. The pixel changes in place, so later calls read it
  // smoothed and their order affects the result.
  const uint16_t a = p[-pitch - 1], b = p[-pitch + 1], c = p[pitch - 1], d = p[pitch + 1];
  const int r = ((Red(a) + Red(b) + Red(c) + Red(d)) >> 2) + Red(*p);
  const int g = ((Green(a) + Green(b) + Green(c) + Green(d)) >> 2) + Green(*p);
  const int bl = ((Blue(a) + Blue(b) + Blue(c) + Blue(d)) >> 2) + Blue(*p);
  *p = Rgb565(r >> 1, g >> 1, bl >> 1);
}

}  // namespace

void SmoothEdges(int w, int h, const uint16_t* sprite, int dx, int dy, int dpitch, uint16_t* dst) {
  dx = std::max(dx, 0), dy = std::max(dy, 0);
  // Starts 2 in because the pixel beyond an edge is smoothed too and reads its own diagonals: at i
  // = 2 that reaches column 0. A sprite under 5 pixels wide or high is left as it is.
  for (int j = 2; j < h - 2; ++j) {
    const uint16_t* s = sprite + static_cast<size_t>(j) * w;
    uint16_t* d = dst + static_cast<ptrdiff_t>(dy + j) * dpitch + dx;
    for (int i = 2; i < w - 2; ++i) {
      if (s[i] == 0) continue;
      // Edges are looked up in the sprite while dst is changed, so the sprite must already be
      // drawn at (dx, dy). A corner pixel passes both this test and the vertical one and is
      // smoothed twice.
      if (s[i - 1] == 0 || s[i + 1] == 0) {
        SmoothAt(d + i, dpitch);
        if (s[i - 1] == 0) SmoothAt(d + i - 1, dpitch);
        if (s[i + 1] == 0) SmoothAt(d + i + 1, dpitch);
      }
      if (s[i - w] == 0 || s[i + w] == 0) {
        SmoothAt(d + i, dpitch);
        if (s[i - w] == 0) SmoothAt(d + i - dpitch, dpitch);
        if (s[i + w] == 0) SmoothAt(d + i + dpitch, dpitch);
      }
    }
  }
}

uint16_t MixColours(uint16_t a, uint16_t b, float f) {
  f = std::clamp(f, 0.0f, 2.0f);
  // f runs from 0, all a, to 2, all b. At 1, channels 31 and 0 give 15.5, truncated to 15.
  auto mix = [f](int x, int y) { return static_cast<int>((x * (2.0f - f) + y * f) / 2.0f); };
  return Rgb565(mix(Red(a), Red(b)), mix(Green(a), Green(b)), mix(Blue(a), Blue(b)));
}

}  // namespace vv::gfx
