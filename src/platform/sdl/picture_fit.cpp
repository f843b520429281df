// The fit of the picture in a window and the nearest-pixel copy into the
// window's pixels. Sampling takes each target pixel's centre, as a GPU's
// nearest filter does, so a partial redraw puts exactly the pixels a whole
// one would.
#include "platform/sdl/picture_fit.h"

#include <algorithm>
#include <cstring>

namespace vv::platform {
namespace {

int FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return static_cast<int>(q);
}

// Channel widened to 8 bits by repeating its top bits, as screenshots do.
uint8_t Widen5(uint32_t v) { return static_cast<uint8_t>((v << 3) | (v >> 2)); }
uint8_t Widen6(uint32_t v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); }

// Sample map of one axis: `count` target pixels showing `size` picture pixels.
void BuildAxis(int count, int size, std::vector<int>* sample, std::vector<int>* first) {
  sample->resize(static_cast<size_t>(count));
  for (int t = 0; t < count; ++t) {
    const int s = static_cast<int>((2 * int64_t(t) + 1) * size / (2 * int64_t(count)));
    (*sample)[static_cast<size_t>(t)] = std::min(s, size - 1);
  }
  first->assign(static_cast<size_t>(size) + 1, count);
  for (int t = count - 1; t >= 0; --t) (*first)[static_cast<size_t>((*sample)[static_cast<size_t>(t)])] = t;
  // Picture pixels no target pixel samples (a picture shrunk) start where
  // the next sampled one does.
  for (int s = size - 1; s >= 0; --s)
    (*first)[static_cast<size_t>(s)] = std::min((*first)[static_cast<size_t>(s)], (*first)[static_cast<size_t>(s) + 1]);
}

template <typename Pixel>
void CopyRows(const uint16_t* picture, int pitch, const std::vector<uint32_t>& colours, const std::vector<int>& columns,
              const std::vector<int>& rows, int x0, int x1, int y0, int y1, const PixelRect& area,
              const SurfacePixels& target) {
  for (int ty = y0; ty < y1; ++ty) {
    const uint16_t* src = picture + static_cast<size_t>(rows[static_cast<size_t>(ty)]) * pitch;
    auto* out = reinterpret_cast<Pixel*>(target.pixels + static_cast<size_t>(area.y + ty) * target.pitch) + area.x;
    for (int tx = x0; tx < x1; ++tx) out[tx] = static_cast<Pixel>(colours[src[columns[static_cast<size_t>(tx)]]]);
  }
}

}  // namespace

PixelRect FitPicture(int window_w, int window_h, int w, int h, bool whole_factor) {
  if (window_w <= 0 || window_h <= 0 || w <= 0 || h <= 0) return {};
  if (whole_factor) {
    const int k = std::max(1, std::min(window_w / w, window_h / h));
    return {(window_w - w * k) / 2, (window_h - h * k) / 2, w * k, h * k};
  }
  const int64_t wide = int64_t(window_w) * h, tall = int64_t(window_h) * w;
  if (wide == tall) return {0, 0, window_w, window_h};
  if (wide > tall) {  // bars left and right
    const int shown = static_cast<int>(int64_t(w) * window_h / h);
    return {(window_w - shown) / 2, 0, shown, window_h};
  }
  const int shown = static_cast<int>(int64_t(h) * window_w / w);
  return {0, (window_h - shown) / 2, window_w, shown};
}

void WindowToPicture(const PixelRect& area, int w, int h, int window_x, int window_y, int* x, int* y) {
  if (area.Empty()) {
    *x = window_x;
    *y = window_y;
    return;
  }
  *x = FloorDiv(int64_t(window_x - area.x) * w, area.w);
  *y = FloorDiv(int64_t(window_y - area.y) * h, area.h);
}

void ScaledPicture::SetColours(bool format555, const MapColour& map) {
  colours_.resize(65536);
  for (uint32_t p = 0; p < 65536; ++p) {
    const uint32_t b = p & 31;
    if (format555) colours_[p] = map(Widen5((p >> 10) & 31), Widen5((p >> 5) & 31), Widen5(b));
    else colours_[p] = map(Widen5(p >> 11), Widen6((p >> 5) & 63), Widen5(b));
  }
}

void ScaledPicture::SetLayout(const PixelRect& area, int w, int h) {
  area_ = area;
  width_ = w;
  height_ = h;
  if (area.Empty() || w <= 0 || h <= 0) {
    columns_.clear();
    rows_.clear();
    return;
  }
  BuildAxis(area.w, w, &columns_, &first_column_);
  BuildAxis(area.h, h, &rows_, &first_row_);
}

PixelRect ScaledPicture::Draw(const uint16_t* picture, int pitch, const PixelRect& changed,
                              const SurfacePixels& target) const {
  if (!Ready() || !target.pixels) return {};
  const int cx0 = std::clamp(changed.x, 0, width_), cx1 = std::clamp(changed.Right(), 0, width_);
  const int cy0 = std::clamp(changed.y, 0, height_), cy1 = std::clamp(changed.Bottom(), 0, height_);
  if (cx0 >= cx1 || cy0 >= cy1) return {};
  // Area pixels that sample the change, then only those inside the target.
  int x0 = first_column_[static_cast<size_t>(cx0)], x1 = first_column_[static_cast<size_t>(cx1)];
  int y0 = first_row_[static_cast<size_t>(cy0)], y1 = first_row_[static_cast<size_t>(cy1)];
  x0 = std::max(x0, -area_.x);
  y0 = std::max(y0, -area_.y);
  x1 = std::min(x1, target.width - area_.x);
  y1 = std::min(y1, target.height - area_.y);
  if (x0 >= x1 || y0 >= y1) return {};
  switch (target.bytes_per_pixel) {
    case 4: CopyRows<uint32_t>(picture, pitch, colours_, columns_, rows_, x0, x1, y0, y1, area_, target); break;
    case 2: CopyRows<uint16_t>(picture, pitch, colours_, columns_, rows_, x0, x1, y0, y1, area_, target); break;
    case 1: CopyRows<uint8_t>(picture, pitch, colours_, columns_, rows_, x0, x1, y0, y1, area_, target); break;
    default:  // 3 bytes: little-endian byte order, as SDL stores them
      for (int ty = y0; ty < y1; ++ty) {
        const uint16_t* src = picture + static_cast<size_t>(rows_[static_cast<size_t>(ty)]) * pitch;
        uint8_t* out = target.pixels + static_cast<size_t>(area_.y + ty) * target.pitch +
                       static_cast<size_t>(area_.x + x0) * target.bytes_per_pixel;
        for (int tx = x0; tx < x1; ++tx, out += target.bytes_per_pixel) {
          const uint32_t c = colours_[src[columns_[static_cast<size_t>(tx)]]];
          for (int i = 0; i < target.bytes_per_pixel && i < 4; ++i) out[i] = static_cast<uint8_t>(c >> (8 * i));
        }
      }
      break;
  }
  return {area_.x + x0, area_.y + y0, x1 - x0, y1 - y0};
}

}  // namespace vv::platform
