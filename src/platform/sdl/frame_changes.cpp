// The change finder: a row compare (memcmp, the cheap common case) and, for
// a changed row only, the first and last differing column.
#include "platform/sdl/frame_changes.h"

#include <algorithm>
#include <cstring>

namespace vv::platform {
namespace {

// Four pixels at a time: a changed row is mostly unchanged, and these scans
// cross it from both ends.
uint64_t Four(const uint16_t* p) {
  uint64_t v;
  // memcpy because a row position need not be aligned for a 64-bit load.
  std::memcpy(&v, p, sizeof v);
  return v;
}

int FirstDifference(const uint16_t* a, const uint16_t* b, int n) {
  int i = 0;
  while (i + 4 <= n && Four(a + i) == Four(b + i)) i += 4;
  while (i < n && a[i] == b[i]) ++i;
  // Equal rows give n here and -1 in LastDifference; Update calls both only for rows that memcmp
  // found different.
  return i;
}

int LastDifference(const uint16_t* a, const uint16_t* b, int n) {
  int i = n;
  while (i >= 4 && Four(a + i - 4) == Four(b + i - 4)) i -= 4;
  while (i > 0 && a[i - 1] == b[i - 1]) --i;
  return i - 1;
}

PixelRect Union(const PixelRect& a, const PixelRect& b) {
  const int x = std::min(a.x, b.x), y = std::min(a.y, b.y);
  return {x, y, std::max(a.Right(), b.Right()) - x, std::max(a.Bottom(), b.Bottom()) - y};
}

}  // namespace

void FrameHistory::Add(const PixelRect& band) {
  FrameChanges& c = changes_;
  c.bounds = c.count == 0 ? band : Union(c.bounds, band);
  if (c.count > 0) {
    PixelRect& last = c.rects[static_cast<size_t>(c.count - 1)];
    // The gap is measured between changed rows, not whole bands: a change ending at Bottom() 6
    // joins one starting at row 20 (gap 14), but not one at row 22 (gap 16).
    const bool touching = band.y - last.Bottom() < FrameChanges::kBandRows;
    const bool overlapping = band.x < last.Right() && last.x < band.Right();
    // Once the array is full, its last rectangle grows to take in each later band, so no change is
    // lost. A 480-row picture has 30 bands and never gets there.
    if ((touching && overlapping) || c.count == FrameChanges::kMaxRects) {
      last = Union(last, band);
      return;
    }
  }
  c.rects[static_cast<size_t>(c.count++)] = band;
}

const FrameChanges& FrameHistory::Update(const uint16_t* pixels, int pitch, int w, int h) {
  changes_ = FrameChanges{};
  if (w <= 0 || h <= 0) return changes_;
  const size_t row = static_cast<size_t>(w);
  // Forget() empties last_, so the size test also sends the next picture down this path.
  if (width_ != w || height_ != h || last_.size() != row * static_cast<size_t>(h)) {
    width_ = w;
    height_ = h;
    last_.assign(row * static_cast<size_t>(h), 0);
    for (int y = 0; y < h; ++y) std::copy_n(pixels + static_cast<size_t>(y) * pitch, row, &last_[y * row]);
    Add({0, 0, w, h});
    return changes_;
  }
  for (int band_top = 0; band_top < h; band_top += FrameChanges::kBandRows) {
    const int band_end = std::min(h, band_top + FrameChanges::kBandRows);
    // These start values lose to the first changed row; top stays -1 when the band has none.
    int left = w, right = -1, top = -1, bottom = -1;
    for (int y = band_top; y < band_end; ++y) {
      const uint16_t* src = pixels + static_cast<size_t>(y) * pitch;
      uint16_t* kept = &last_[y * row];
      if (std::memcmp(src, kept, row * 2) == 0) continue;
      left = std::min(left, FirstDifference(src, kept, w));
      right = std::max(right, LastDifference(src, kept, w));
      if (top < 0) top = y;
      bottom = y;
      // The kept row is overwritten only after both scans, which need its old pixels.
      std::memcpy(kept, src, row * 2);
    }
    // right and bottom are inclusive, hence the + 1: columns 5 to 9 make a width of 5.
    if (top >= 0) Add({left, top, right - left + 1, bottom - top + 1});
  }
  return changes_;
}

}  // namespace vv::platform
