// Where the game's picture lies in a window and how its pixels get there
// when the backend draws into the window's own pixels: the fit (a whole
// factor in a window, the largest area of the picture's shape in full
// screen, black around it), the game pixel under a window position, and a
// nearest-pixel copy of a changed rectangle through a colour table. The fit
// follows SDL's logical-size rules, so both ways of presenting show the
// picture at the same place. No SDL here: the tests use plain buffers.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/sdl/frame_changes.h"

namespace vv::platform {

// The area of a window_w x window_h window that shows a w x h picture.
PixelRect FitPicture(int window_w, int window_h, int w, int h, bool whole_factor);

// The picture pixel under a window position (may lie outside the picture;
// the caller clamps).
void WindowToPicture(const PixelRect& area, int w, int h, int window_x, int window_y, int* x, int* y);

// A target to draw into: the window's pixels, 1 to 4 bytes each.
struct SurfacePixels {
  uint8_t* pixels = nullptr;
  int pitch = 0;  // bytes
  int width = 0, height = 0;
  int bytes_per_pixel = 4;
};

class ScaledPicture {
 public:
  // The target's value for an 8-bit-per-channel colour.
  using MapColour = std::function<uint32_t(uint8_t r, uint8_t g, uint8_t b)>;

  // The source's form (5-6-5, or 5-5-5 with the top bit unused) and the
  // target's colours: one table entry per 16-bit source value.
  void SetColours(bool format555, const MapColour& map);

  // The picture (w x h) is shown in `area` of the target.
  void SetLayout(const PixelRect& area, int w, int h);

  // Draws the target pixels that show the picture's rectangle `changed`
  // (every one that samples a pixel in it, nothing outside the target) and
  // returns them as a target rectangle (empty when none).
  PixelRect Draw(const uint16_t* picture, int pitch, const PixelRect& changed, const SurfacePixels& target) const;

  bool Ready() const { return !colours_.empty() && !columns_.empty(); }

 private:
  std::vector<uint32_t> colours_;
  PixelRect area_;
  int width_ = 0, height_ = 0;
  // Picture column (row) sampled by each area column (row), and the first
  // area column (row) that samples each picture column (row), plus an end.
  std::vector<int> columns_, rows_, first_column_, first_row_;
};

}  // namespace vv::platform
