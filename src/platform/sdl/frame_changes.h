// What changed between the picture shown last and the next one: a few
// rectangles that cover every changed pixel, found while the kept copy of
// the last picture is brought up to date. The window then only has to
// redraw those (an idle screen changes a pointer and a fountain, not 300,000
// pixels). No SDL here: the tests drive it with plain buffers.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace vv::platform {

struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool Empty() const { return w <= 0 || h <= 0; }
  int Right() const { return x + w; }
  int Bottom() const { return y + h; }
};

struct FrameChanges {
  // Rows are looked at in bands of this height; a band gives at most one
  // rectangle, and touching bands whose columns overlap share one.
  static constexpr int kBandRows = 16;
  static constexpr int kMaxRects = 32;

  int count = 0;
  std::array<PixelRect, kMaxRects> rects{};
  PixelRect bounds;  // all of them together

  bool Any() const { return count > 0; }
};

class FrameHistory {
 public:
  // Compares the picture (w x h, pitch in pixels) with the one kept, keeps
  // the new one and says where they differ. The first picture, or one of a
  // new size, is changed everywhere.
  const FrameChanges& Update(const uint16_t* pixels, int pitch, int w, int h);

  // The next picture counts as changed everywhere.
  void Forget() { last_.clear(); }

 private:
  void Add(const PixelRect& band);

  std::vector<uint16_t> last_;
  int width_ = 0, height_ = 0;
  FrameChanges changes_;
};

}  // namespace vv::platform
