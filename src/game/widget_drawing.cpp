// The look of panels and controls. Every routine settles its rectangle
// against the dialog's pictures first, so nothing is written outside them.
#include "game/widget_drawing.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "gfx/colour_tables.h"
#include "gfx/display.h"
#include "gfx/font.h"
#include "gfx/pixel_clones.h"
#include "gfx/pixels.h"
#include "gfx/sprites.h"
#include "gfx/text.h"

namespace vv::game {
namespace {

constexpr uint16_t kWhite = 0xFFFF;
constexpr uint16_t kCaptionBody = 0xFFFF;
constexpr uint16_t kPressedBody = 0xFFE0;
constexpr uint16_t kSelectColour = 0x319F;
constexpr int kFaceBevel = 2;
constexpr int kSmallGlyphRows = 13;  // where font 1 sits in a control
// Rows of a panel captured and shaded at a time: a band of the widest
// picture stays within the first-level cache.
constexpr int kPanelBandRows = 16;

struct Area {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool Empty() const { return x1 <= x0 || y1 <= y0; }
};

Area Cut(Area a, const Area& b) {
  return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

Area PictureArea(const Dialog& d) { return {0, 0, d.pitch, d.picture_height}; }
Area PanelArea(const Dialog& d) { return {0, 0, d.width, d.height}; }
Area InsideArea(const Dialog& d) {
  return {kBevelWidth, kBevelWidth, d.width - kBevelWidth, d.height - kBevelWidth};
}

// A row's kept runs fit in one word.
static_assert((gfx::kScreenWidth + kShadowWidth + kPlainTileWidth - 1) / kPlainTileWidth <= 64);

void KeepPlainRow(Dialog& d, int y, int x0, int x1) {
  const int t0 = x0 / kPlainTileWidth, t1 = (x1 - 1) / kPlainTileWidth;
  uint64_t& kept = d.plain_tiles[static_cast<size_t>(y)];
  uint64_t missing = (((uint64_t{2} << (t1 - t0)) - 1) << t0) & ~kept;
  if (missing == 0) return;
  kept |= missing;
  const size_t row = static_cast<size_t>(y) * d.pitch;
  while (missing != 0) {
    const int first = std::countr_zero(missing);
    const int last = first + std::countr_one(missing >> first);
    const size_t p0 = row + static_cast<size_t>(first) * kPlainTileWidth;
    const size_t p1 = row + static_cast<size_t>(std::min(last * kPlainTileWidth, d.pitch));
    std::memcpy(d.plain.data() + p0, d.picture.data() + p0, (p1 - p0) * sizeof(uint16_t));
    // Adding the run's lowest bit clears the run.
    missing &= missing + (uint64_t{1} << first);
  }
}

// When none of the row's runs over [x0, x1) is kept yet, keeps them but
// leaves [x0, x1) itself to the caller, who copies it while passing over
// it anyway; returns false (and does nothing) otherwise.
bool KeepPlainRowAroundSpan(Dialog& d, int y, int x0, int x1) {
  const int t0 = x0 / kPlainTileWidth, t1 = (x1 - 1) / kPlainTileWidth;
  uint64_t& kept = d.plain_tiles[static_cast<size_t>(y)];
  const uint64_t want = ((uint64_t{2} << (t1 - t0)) - 1) << t0;
  if ((kept & want) != 0) return false;
  kept |= want;
  const size_t row = static_cast<size_t>(y) * d.pitch;
  const size_t r0 = row + static_cast<size_t>(t0) * kPlainTileWidth;
  const size_t r1 = row + static_cast<size_t>(std::min((t1 + 1) * kPlainTileWidth, d.pitch));
  std::copy(d.picture.data() + r0, d.picture.data() + row + x0, d.plain.data() + r0);
  std::copy(d.picture.data() + row + x1, d.picture.data() + r1, d.plain.data() + row + x1);
  return true;
}

// Inlined into its callers, so that the loops built for wider vector sets
// are wide all through.
template <class F>
[[gnu::always_inline]] inline void ForEach(uint16_t* pic, int pitch, Area a, F f) {
  for (int y = a.y0; y < a.y1; ++y) {
    uint16_t* row = pic + static_cast<size_t>(y) * pitch;
    for (int x = a.x0; x < a.x1; ++x) row[x] = f(row[x]);
  }
}

// The large areas (a panel's inside, its shadow, the faces of controls)
// change by fixed fractions made of per-channel shifts: the masks keep each
// channel's bits from running into its neighbour's, no channel overflows,
// and the loops take many pixels at once. A pixel never becomes 0, the
// transparent colour.
enum class Shade { Nine16ths, Half, ThreeQuarters, SevenEighths, EighthLighter };

inline uint16_t Shift1(uint16_t p) { return static_cast<uint16_t>((p >> 1) & 0x7BEF); }
inline uint16_t Shift2(uint16_t p) { return static_cast<uint16_t>((p >> 2) & 0x39E7); }
inline uint16_t Shift3(uint16_t p) { return static_cast<uint16_t>((p >> 3) & 0x18E3); }
inline uint16_t Shift4(uint16_t p) { return static_cast<uint16_t>((p >> 4) & 0x0861); }
inline uint16_t NotZero(uint16_t p) { return static_cast<uint16_t>(p | (p == 0)); }

template <Shade kShade>
inline uint16_t Shaded(uint16_t p) {
  switch (kShade) {
    case Shade::Nine16ths: return NotZero(static_cast<uint16_t>(Shift1(p) + Shift4(p)));
    case Shade::Half: return NotZero(Shift1(p));
    case Shade::ThreeQuarters: return NotZero(static_cast<uint16_t>(Shift1(p) + Shift2(p)));
    case Shade::SevenEighths: return NotZero(static_cast<uint16_t>(p - Shift3(p)));
    case Shade::EighthLighter: return static_cast<uint16_t>(p + Shift3(static_cast<uint16_t>(~p)));
  }
  return p;
}

// Rows of `from` shaded into the same rows of `to` (which may be `from`).
template <Shade kShade>
inline void ShadeRows(const uint16_t* from, uint16_t* to, int pitch, Area a) {
  for (int y = a.y0; y < a.y1; ++y) {
    const size_t at = static_cast<size_t>(y) * pitch;
    const uint16_t* src = from + at;
    uint16_t* dst = to + at;
    for (int x = a.x0; x < a.x1; ++x) dst[x] = Shaded<kShade>(src[x]);
  }
}

// One entry for every shade, built for the wider vector sets as well.
VV_PIXEL_LOOP void ShadeCopy(const uint16_t* from, uint16_t* to, int pitch, Area a, Shade shade) {
  switch (shade) {
    case Shade::Nine16ths: ShadeRows<Shade::Nine16ths>(from, to, pitch, a); break;
    case Shade::Half: ShadeRows<Shade::Half>(from, to, pitch, a); break;
    case Shade::ThreeQuarters: ShadeRows<Shade::ThreeQuarters>(from, to, pitch, a); break;
    case Shade::SevenEighths: ShadeRows<Shade::SevenEighths>(from, to, pitch, a); break;
    case Shade::EighthLighter: ShadeRows<Shade::EighthLighter>(from, to, pitch, a); break;
  }
}

void ShadeArea(uint16_t* pic, int pitch, Area a, Shade shade) { ShadeCopy(pic, pic, pitch, a, shade); }

// Pixels [x0, x1) of one row copied into `keep`, then shaded where they are.
template <Shade kShade>
inline void KeepAndShadeSpan(uint16_t* row, uint16_t* keep, int x0, int x1) {
  for (int x = x0; x < x1; ++x) {
    const uint16_t p = row[x];
    keep[x] = p;
    row[x] = Shaded<kShade>(p);
  }
}

VV_PIXEL_LOOP void KeepAndShade(uint16_t* row, uint16_t* keep, int x0, int x1, Shade shade) {
  switch (shade) {
    case Shade::Nine16ths: KeepAndShadeSpan<Shade::Nine16ths>(row, keep, x0, x1); break;
    case Shade::Half: KeepAndShadeSpan<Shade::Half>(row, keep, x0, x1); break;
    case Shade::ThreeQuarters: KeepAndShadeSpan<Shade::ThreeQuarters>(row, keep, x0, x1); break;
    case Shade::SevenEighths: KeepAndShadeSpan<Shade::SevenEighths>(row, keep, x0, x1); break;
    case Shade::EighthLighter: KeepAndShadeSpan<Shade::EighthLighter>(row, keep, x0, x1); break;
  }
}

// Darkening scales each channel by a level's factor, rounded, as the
// darkening table holds it. For the bevels' rows and columns the same
// results come from a 12-bit fixed-point multiply: one multiplier per level,
// found once near the factor and checked against every table entry (a level
// without one keeps the look-ups), so the loops take many pixels at once.
constexpr int kDarkenShift = 12;

int DarkenChannel(int v, int k) { return (v * k + (1 << (kDarkenShift - 1))) >> kDarkenShift; }

bool MultiplierFits(const gfx::ColourTables& t, int level, int k) {
  for (int v = 0; v < 64; ++v) {
    const int c = DarkenChannel(v, k);
    if (t.dark_green[level][v] != (c << 5)) return false;
    if (v < 32 && (t.dark_red[level][v] != (c << 11) || t.dark_blue[level][v] != std::max(c, 1))) return false;
  }
  return true;
}

struct DarkenMultipliers {
  int k[gfx::kColourLevels];  // -1: none fits
};

const DarkenMultipliers& Multipliers() {
  static const DarkenMultipliers m = [] {
    const gfx::ColourTables& t = gfx::Tables();
    DarkenMultipliers found{};
    for (int level = 0; level < gfx::kColourLevels; ++level) {
      found.k[level] = -1;
      const int near = (1 << kDarkenShift) - level * 128;
      for (int k = std::max(near - 32, 0); k <= near + 32 && found.k[level] < 0; ++k)
        if (MultiplierFits(t, level, k)) found.k[level] = k;
    }
    return found;
  }();
  return m;
}

inline uint16_t DarkenPixel(uint16_t p, int k) {
  const int r = DarkenChannel(p >> 11, k), g = DarkenChannel((p >> 5) & 0x3F, k);
  const int b = std::max(DarkenChannel(p & 0x1F, k), 1);
  return static_cast<uint16_t>((r << 11) | (g << 5) | b);
}

VV_PIXEL_LOOP void DarkenRows(uint16_t* pic, int pitch, Area a, int k) {
  ForEach(pic, pitch, a, [k](uint16_t p) { return DarkenPixel(p, k); });
}

void DarkenArea(uint16_t* pic, int pitch, Area a, int level) {
  if (const int k = Multipliers().k[level]; k >= 0) {
    // A bevel's column is one pixel a row: no wide loop to set up per row.
    if (a.x1 - a.x0 == 1) {
      for (int y = a.y0; y < a.y1; ++y) {
        uint16_t& p = pic[static_cast<size_t>(y) * pitch + a.x0];
        p = DarkenPixel(p, k);
      }
    } else {
      DarkenRows(pic, pitch, a, k);
    }
    return;
  }
  const gfx::ColourTables& t = gfx::Tables();
  const uint16_t* r = t.dark_red[level];
  const uint16_t* g = t.dark_green[level];
  const uint16_t* b = t.dark_blue[level];
  ForEach(pic, pitch, a, [=](uint16_t p) {
    return static_cast<uint16_t>(r[p >> 11] | g[(p >> 5) & 0x3F] | b[p & 0x1F]);
  });
}

// Toward white: every channel difference is zero or positive, so no
// channel borrows from its neighbour. Computed as the blend table's entries
// are, and without look-ups, so that the rows of bevels and knobs take many
// pixels at once; a column one pixel wide looks the blend table up instead.
VV_PIXEL_LOOP void LightenRows(uint16_t* pic, int pitch, Area a, int16_t l) {
  ForEach(pic, pitch, a, [l](uint16_t p) {
    const int16_t r = static_cast<int16_t>(gfx::BlendStep(static_cast<int16_t>(31 - (p >> 11)), l));
    const int16_t g = static_cast<int16_t>(gfx::BlendStep(static_cast<int16_t>(63 - ((p >> 5) & 0x3F)), l));
    const int16_t b = static_cast<int16_t>(gfx::BlendStep(static_cast<int16_t>(31 - (p & 0x1F)), l));
    return static_cast<uint16_t>(p + (r << 11) + (g << 5) + b);
  });
}

void LightenArea(uint16_t* pic, int pitch, Area a, int level) {
  if (a.x1 - a.x0 > 1) {
    LightenRows(pic, pitch, a, static_cast<int16_t>(level));
    return;
  }
  const gfx::ColourTables& t = gfx::Tables();
  const uint16_t* r = t.blend_red[level];
  const uint16_t* g = t.blend_green[level];
  const uint16_t* b = t.blend_blue[level];
  ForEach(pic, pitch, a, [=](uint16_t p) {
    return static_cast<uint16_t>(p + r[62 - (p >> 11)] + g[126 - ((p >> 5) & 0x3F)] + b[62 - (p & 0x1F)]);
  });
}

// A column of a picture changed as a row: its pixels are gathered into a
// row, changed there with the wide loops, and put back.
constexpr int kMaxColumnPixels = gfx::kScreenHeight + kShadowWidth;
// Shorter columns are changed a pixel at a time.
constexpr int kShortColumn = 8;

template <class F>
void ShadeColumn(uint16_t* pic, int pitch, int x, int y0, int y1, F shade_row) {
  uint16_t column[kMaxColumnPixels];
  const int n = std::min(y1 - y0, kMaxColumnPixels);
  if (n <= 0) return;
  uint16_t* p = pic + static_cast<size_t>(y0) * pitch + x;
  for (int i = 0; i < n; ++i) column[i] = p[static_cast<size_t>(i) * pitch];
  shade_row(column, Area{0, 0, n, 1});
  for (int i = 0; i < n; ++i) p[static_cast<size_t>(i) * pitch] = column[i];
}

// A bevel of `width` rings inside `a`: raised means light top and left.
void Bevel(uint16_t* pic, int pitch, Area a, int width, bool raised, int light, int dark, int step) {
  // Columns longer than a few pixels are changed as rows (the blend table's
  // entries and LightenRows agree, as do the darkening paths).
  if (a.y1 - a.y0 > 2 * width + kShortColumn) {
    for (int i = 0; i < width; ++i) {
      const Area top{a.x0 + i, a.y0 + i, a.x1 - i, a.y0 + i + 1};
      const Area bottom{a.x0 + i + 1, a.y1 - 1 - i, a.x1 - i, a.y1 - i};
      const int l = std::max(light - step * i, 0), k = std::max(dark - step * i, 0);
      const auto lighten = [l](uint16_t* row, Area r) { LightenArea(row, r.x1, r, l); };
      const auto darken = [k](uint16_t* row, Area r) { DarkenArea(row, r.x1, r, k); };
      const int left_x = a.x0 + i, right_x = a.x1 - 1 - i;
      if (raised) {
        if (!top.Empty()) LightenArea(pic, pitch, top, l);
        if (left_x < a.x1) ShadeColumn(pic, pitch, left_x, a.y0 + i + 1, a.y1 - i, lighten);
        if (!bottom.Empty()) DarkenArea(pic, pitch, bottom, k);
        if (right_x >= a.x0) ShadeColumn(pic, pitch, right_x, a.y0 + i + 1, a.y1 - 1 - i, darken);
      } else {
        if (!top.Empty()) DarkenArea(pic, pitch, top, k);
        if (left_x < a.x1) ShadeColumn(pic, pitch, left_x, a.y0 + i + 1, a.y1 - i, darken);
        if (!bottom.Empty()) LightenArea(pic, pitch, bottom, l);
        if (right_x >= a.x0) ShadeColumn(pic, pitch, right_x, a.y0 + i + 1, a.y1 - 1 - i, lighten);
      }
    }
    return;
  }
  for (int i = 0; i < width; ++i) {
    const Area top{a.x0 + i, a.y0 + i, a.x1 - i, a.y0 + i + 1};
    const Area left{a.x0 + i, a.y0 + i + 1, a.x0 + i + 1, a.y1 - i};
    const Area bottom{a.x0 + i + 1, a.y1 - 1 - i, a.x1 - i, a.y1 - i};
    const Area right{a.x1 - 1 - i, a.y0 + i + 1, a.x1 - i, a.y1 - 1 - i};
    const int l = std::max(light - step * i, 0), k = std::max(dark - step * i, 0);
    for (const Area& s : {top, left}) {
      if (s.Empty()) continue;
      if (raised) LightenArea(pic, pitch, s, l);
      else DarkenArea(pic, pitch, s, k);
    }
    for (const Area& s : {bottom, right}) {
      if (s.Empty()) continue;
      if (raised) DarkenArea(pic, pitch, s, k);
      else LightenArea(pic, pitch, s, l);
    }
  }
}

// A text target over `a` of the live picture; coordinates relative to a's corner.
gfx::TextTarget Target(Dialog& d, Area a) {
  if (a.Empty()) return {};
  return {d.picture.data() + static_cast<size_t>(a.y0) * d.pitch + a.x0, d.pitch, a.x1 - a.x0, a.y1 - a.y0};
}

void Caption(Dialog& d, Area clip, int x, int y, std::string_view text, uint16_t body) {
  const gfx::TextTarget t = Target(d, clip);
  gfx::DrawShadedText(x + 1, y + 1, 10, 6, t, gfx::kSmallFont, text);
  gfx::DrawText(x, y, kLabelOutline, body, t, gfx::kSmallFont, text);
}

// Shades the plain panel under `a` into the live picture a row at a time.
// A row the plain picture keeps nothing of yet (a control's first drawing)
// is kept and shaded in one pass over the live row, which still shows it
// plain; a row kept in part has the rest copied from the live one first.
void ShadeFromPlain(Dialog& d, Area a, Shade shade) {
  for (int y = a.y0; y < a.y1; ++y) {
    const size_t row = static_cast<size_t>(y) * d.pitch;
    if (KeepPlainRowAroundSpan(d, y, a.x0, a.x1)) {
      KeepAndShade(d.picture.data() + row, d.plain.data() + row, a.x0, a.x1, shade);
      continue;
    }
    KeepPlainRow(d, y, a.x0, a.x1);
    ShadeCopy(d.plain.data(), d.picture.data(), d.pitch, {a.x0, y, a.x1, y + 1}, shade);
  }
}

// The face is shaded straight from the plain picture into the live one.
void Face(Dialog& d, Area a, bool pressed) {
  ShadeFromPlain(d, a, pressed ? Shade::SevenEighths : Shade::EighthLighter);
  Bevel(d.picture.data(), d.pitch, a, kFaceBevel, !pressed, 12, 14, 4);
}

void Arrow(Dialog& d, Area a, bool up, bool pressed) {
  const int cx = (a.x0 + a.x1) / 2 + pressed, cy = (a.y0 + a.y1) / 2 + pressed;
  const Area inner = Cut({a.x0 + kFaceBevel, a.y0 + kFaceBevel, a.x1 - kFaceBevel, a.y1 - kFaceBevel}, a);
  for (int r = 0; r < 7; ++r) {
    const int y = up ? cy - 3 + r : cy + 3 - r;
    const Area row = Cut({cx - r, y, cx + r + 1, y + 1}, inner);
    ForEach(d.picture.data(), d.pitch, row, [pressed](uint16_t) { return pressed ? kPressedBody : kCaptionBody; });
  }
}

void DrawSlider(Dialog& d, const Control& c, Area a, bool dragging) {
  uint16_t* pic = d.picture.data();
  const gfx::Image16& frame = Widgets().slider_frame;
  if (!frame.Empty()) {
    const int fy = c.y + std::max((kSliderHeight - frame.height) / 2, 0);
    const Area f = Cut({c.x, fy, c.x + frame.width, fy + frame.height}, a);
    if (!f.Empty())
      gfx::CopyRectTransparent(f.x0 - c.x, f.y0 - fy, f.x1 - f.x0, f.y1 - f.y0, frame.width, frame.pixels, f.x0,
                               f.y0, d.pitch, pic);
  } else {
    const Area f = Cut({c.x, c.y + 5, c.x + c.width, c.y + kSliderHeight - 5}, a);
    DarkenArea(pic, d.pitch, f, 6);
    Bevel(pic, d.pitch, f, 1, false, 10, 12, 0);
  }
  const int mid = c.y + kSliderHeight / 2;
  DarkenArea(pic, d.pitch, Cut({c.x + kSliderTrackStart, mid - 2, c.x + c.track_end + kSliderKnobWidth, mid + 2}, a),
             20);
  const int ky = c.y + (kSliderHeight - kSliderKnobHeight) / 2;
  const Area knob = Cut({c.x + c.knob, ky, c.x + c.knob + kSliderKnobWidth, ky + kSliderKnobHeight}, a);
  LightenArea(pic, d.pitch, knob, dragging ? 14 : 8);
  Bevel(pic, d.pitch, knob, kFaceBevel, true, 14, 16, 4);
}

void DrawEntry(Dialog& d, const Control& c, Area a, int caret) {
  ShadeFromPlain(d, a, Shade::ThreeQuarters);
  Bevel(d.picture.data(), d.pitch, a, kFaceBevel, false, 10, 14, 4);
  std::string shown(c.text.view());
  if (caret >= 0) shown += caret ? '_' : ' ';
  const Area clip = Cut({a.x0 + kFaceBevel + 1, a.y0 + kFaceBevel, a.x1 - kFaceBevel - 1, a.y1 - kFaceBevel}, a);
  if (clip.Empty()) return;
  // The end of a long text stays in view.
  const int room = clip.x1 - clip.x0 - 2;
  const int tw = gfx::TextWidth(gfx::kSmallFont, shown);
  const int x = tw <= room ? 2 : room - tw;
  const int y = (c.height - kSmallGlyphRows) / 2 - (clip.y0 - a.y0);
  Caption(d, clip, x, y, shown, kCaptionBody);
}

void DrawListEntry(Dialog& d, const Control& c, Area a) {
  if (c.selected) {
    ForEach(d.picture.data(), d.pitch, a, [](uint16_t p) { return gfx::Blend(p, kSelectColour, 12); });
    Bevel(d.picture.data(), d.pitch, a, 1, true, 10, 10, 0);
  }
  const uint16_t body = c.selected ? kPressedBody : kCaptionBody;
  const int y = (c.height - kSmallGlyphRows) / 2;
  Caption(d, a, 4, y, c.text.view(), body);
  if (!c.second_text.empty()) {
    const int rw = gfx::TextWidth(gfx::kSmallFont, c.second_text.view());
    Caption(d, a, (a.x1 - a.x0) - 4 - rw, y, c.second_text.view(), body);
  }
}

}  // namespace

void DrawPanel(Dialog& d) {
  uint16_t* pic = d.picture.data();
  // The drop shadow: right of the panel from its fifth row, below it from
  // its fifth column.
  const Area right_shadow = Cut({d.width, kShadowWidth, d.pitch, d.picture_height}, PictureArea(d));
  const Area bottom_shadow = Cut({kShadowWidth, d.height, d.width, d.picture_height}, PictureArea(d));
  // A band of rows is captured and shaded while it is still in the cache.
  for (int y0 = 0; y0 < d.picture_height; y0 += kPanelBandRows) {
    const int y1 = std::min(y0 + kPanelBandRows, d.picture_height);
    const Area band{0, y0, d.pitch, y1};
    gfx::ComposeRegion(d.x, d.y + y0, d.pitch, y1 - y0, kCaptureDepthLimit, 0, y0, d.pitch, pic, -1, false);
    ShadeArea(pic, d.pitch, Cut(InsideArea(d), band), Shade::Nine16ths);
    ShadeArea(pic, d.pitch, Cut(right_shadow, band), Shade::Half);
    ShadeArea(pic, d.pitch, Cut(bottom_shadow, band), Shade::Half);
  }
  Bevel(pic, d.pitch, PanelArea(d), kBevelWidth, true, 14, 18, 3);
  // Sized only: what was left from an earlier dialog is never read.
  d.plain.resize(d.picture.size());
  d.plain_tiles.assign(static_cast<size_t>(d.picture_height), 0);
}

void KeepPlain(Dialog& d, int x, int y, int w, int h) {
  const Area a = Cut({x, y, x + w, y + h}, PictureArea(d));
  if (a.Empty()) return;
  for (int row = a.y0; row < a.y1; ++row) KeepPlainRow(d, row, a.x0, a.x1);
}

void ReplainStrip(Dialog& d, int x, int y, int w, int h) {
  const Area a = Cut({x, y, x + w, y + h}, InsideArea(d));
  if (a.Empty()) return;
  KeepPlain(d, a.x0, a.y0, a.x1 - a.x0, a.y1 - a.y0);
  gfx::ComposeRegion(d.x + a.x0, d.y + a.y0, a.x1 - a.x0, a.y1 - a.y0, kCaptureDepthLimit, a.x0, a.y0, d.pitch,
                     d.plain.data(), -1, false);
  ShadeArea(d.plain.data(), d.pitch, a, Shade::Nine16ths);
}

void CopyPlainToLive(Dialog& d, int x, int y, int w, int h) {
  const Area a = Cut({x, y, x + w, y + h}, PictureArea(d));
  if (a.Empty()) return;
  KeepPlain(d, a.x0, a.y0, a.x1 - a.x0, a.y1 - a.y0);
  gfx::CopyRect(a.x0, a.y0, a.x1 - a.x0, a.y1 - a.y0, d.pitch, d.plain.data(), a.x0, a.y0, d.pitch,
                d.picture.data());
}

void DrawControl(Dialog& d, const Control& c, bool pressed, int caret) {
  const Area a = Cut({c.x, c.y, c.x + c.width, c.y + c.height}, PanelArea(d));
  if (a.Empty()) return;
  // Buttons, switches and entries shade their whole area from the plain picture.
  if (c.kind == ControlKind::Slider || c.kind == ControlKind::ListEntry)
    CopyPlainToLive(d, a.x0, a.y0, a.x1 - a.x0, a.y1 - a.y0);
  switch (c.kind) {
    case ControlKind::Button: {
      Face(d, a, pressed);
      if (c.style == kButtonArrowUp || c.style == kButtonArrowDown) {
        Arrow(d, a, c.style == kButtonArrowUp, pressed);
        break;
      }
      const int tw = gfx::TextWidth(gfx::kSmallFont, c.text.view());
      Caption(d, a, CentreOffset(c.width, tw) + pressed, (c.height - kSmallGlyphRows) / 2 + pressed, c.text.view(),
              pressed ? kPressedBody : kCaptionBody);
      break;
    }
    case ControlKind::Switch: {
      Face(d, a, pressed);
      const bool on = (c.state != 0) != pressed;
      const std::string_view text = on ? c.second_text.view() : c.text.view();
      const int tw = gfx::TextWidth(gfx::kSmallFont, text);
      Caption(d, a, CentreOffset(c.width, tw) + pressed, (c.height - kSmallGlyphRows) / 2 + pressed, text,
              on ? kPressedBody : kCaptionBody);
      break;
    }
    case ControlKind::Slider:
      DrawSlider(d, c, a, pressed);
      break;
    case ControlKind::TextEntry:
      DrawEntry(d, c, a, caret);
      break;
    case ControlKind::ListEntry:
      DrawListEntry(d, c, a);
      break;
  }
}

uint16_t PlainPixel(const Dialog& d, int x, int y) {
  const size_t at = static_cast<size_t>(y) * d.pitch + x;
  const bool kept = (d.plain_tiles[static_cast<size_t>(y)] >> (x / kPlainTileWidth)) & 1;
  return kept ? d.plain[at] : d.picture[at];
}

void KeepWholePlain(int dialog) {
  if (Dialog* d = GetDialog(dialog)) KeepPlain(*d, 0, 0, d->pitch, d->picture_height);
}

int SliderKnob(const Control& c) {
  const int span = c.track_end - kSliderTrackStart;
  if (span <= 0 || c.maximum <= 0) return kSliderTrackStart;
  return kSliderTrackStart + (std::clamp(c.value, 0, c.maximum) * span + c.maximum / 2) / c.maximum;
}

int SliderValue(const Control& c, int knob) {
  const int span = c.track_end - kSliderTrackStart;
  if (span <= 0 || c.maximum <= 0) return 0;
  const int k = std::clamp(knob, kSliderTrackStart, c.track_end) - kSliderTrackStart;
  return (k * c.maximum + span / 2) / span;
}

}  // namespace vv::game
