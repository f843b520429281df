// vvtool screen: captures of the real window (X window dumps) to PNG, and the
// comparison of two screenshots, for the real-window run that checks what a
// player sees against the headless pictures.
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/png.h"
#include "tools/command.h"
#include "tools/xwd_reader.h"

namespace vv::tools {
namespace {

constexpr const char* kUsage =
    "usage: vvtool screen xwd2png IN.xwd OUT.png\n"
    "       vvtool screen compare A.png B.png [--level N] [--ignore X,Y,W,H]... [--max-pixels N]\n"
    "                                         [--diff OUT.png]\n"
    "\n"
    "xwd2png  converts a window dump (xwd -id WINDOW -out IN.xwd) to an RGB PNG\n"
    "compare  counts the pixels whose red, green or blue differ by more than N (default 0)\n"
    "         outside the ignored rectangles and prints one line:\n"
    "           differing P of T pixels, largest difference D[, within X,Y W x H]\n"
    "         exit code 0 when P is at most --max-pixels (default 0), 1 when more differ\n"
    "         (or on an error); --diff writes B darkened with the differing pixels in red\n";

// A half-open pixel rectangle: the right and bottom edges lie outside. 10,20,5,5 covers x 10 to 14
// and y 20 to 24, and a width or height of 0 contains nothing.
struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool Contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

// Use *r just after a true result, because sscanf may have filled some of its fields before
// failing. X and Y may be negative; W and H may not.
bool ParseRect(const std::string& s, Rect* r) {
  return std::sscanf(s.c_str(), "%d,%d,%d,%d", &r->x, &r->y, &r->w, &r->h) == 4 && r->w >= 0 && r->h >= 0;
}

// Expects rgb to hold w * h * 3 bytes with no padding between rows. Returns false when libpng
// cannot write the file.
bool WriteRgbPng(const std::string& path, const std::vector<uint8_t>& rgb, int w, int h) {
  png_image image;
  // libpng's simplified API wants the structure cleared and its version set before any other use.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(w);
  image.height = static_cast<png_uint_32>(h);
  image.format = PNG_FORMAT_RGB;
  // A row stride of 0 lets libpng work out the stride from the width and format, which is right
  // for tightly packed rows.
  return png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

int XwdToPng(Args& args) {
  if (args.size() != 2) return Fail("screen xwd2png needs IN.xwd and OUT.png");
  std::vector<uint8_t> bytes;
  if (!ReadAll(args[0], &bytes)) return Fail("cannot read " + args[0]);
  RgbPicture picture;
  std::string error;
  if (!ReadXwd(bytes, args[0], &picture, &error)) return Fail(error);
  if (!WriteRgbPng(args[1], picture.rgb, picture.width, picture.height)) return Fail("cannot write " + args[1]);
  return 0;
}

int Compare(Args& args) {
  std::string value, diff_path;
  int level = 0;
  long max_pixels = 0;
  std::vector<Rect> ignored;
  if (TakeOption(args, "--level", &value)) level = std::atoi(value.c_str());
  if (TakeOption(args, "--max-pixels", &value)) max_pixels = std::atol(value.c_str());
  TakeOption(args, "--diff", &diff_path);
  // Each TakeOption call takes one --ignore out of args, so the loop gathers them all and leaves
  // the two file names for the size check.
  while (TakeOption(args, "--ignore", &value)) {
    Rect r;
    if (!ParseRect(value, &r)) return Fail("--ignore takes X,Y,W,H, not '" + value + "'");
    ignored.push_back(r);
  }
  if (args.size() != 2) return Fail("screen compare needs two PNG files");
  std::vector<uint8_t> a, b;
  int aw = 0, ah = 0, bw = 0, bh = 0;
  std::string error;
  if (!platform::ReadPngRgba(args[0], &a, &aw, &ah, &error) || !platform::ReadPngRgba(args[1], &b, &bw, &bh, &error))
    return Fail(error);
  if (aw != bw || ah != bh)
    return Fail(args[0] + " is " + std::to_string(aw) + " x " + std::to_string(ah) + ", " + args[1] + " is " +
                std::to_string(bw) + " x " + std::to_string(bh));
  long differing = 0, counted = 0;
  // The bounding box starts inside out (left and top past the picture, right and bottom at -1), so
  // the first differing pixel sets all four sides through min and max.
  int largest = 0, left = aw, top = ah, right = -1, bottom = -1;
  std::vector<uint8_t> picture(static_cast<size_t>(aw) * ah * 3);
  for (int y = 0; y < ah; ++y) {
    for (int x = 0; x < aw; ++x) {
      // The inputs have four bytes a pixel and the diff picture three. In a picture 10 wide, pixel
      // (2,1) is number 12: i is 48 and o points at byte 36.
      const size_t i = (static_cast<size_t>(y) * aw + x) * 4;
      uint8_t* o = &picture[(static_cast<size_t>(y) * aw + x) * 3];
      // Darkening comes before the ignore test, so ignored areas still show in the diff picture. A
      // channel of 255 becomes 85.
      for (int c = 0; c < 3; ++c) o[c] = static_cast<uint8_t>(b[i + c] / 3);
      if (std::any_of(ignored.begin(), ignored.end(), [&](const Rect& r) { return r.Contains(x, y); })) continue;
      ++counted;
      int d = 0;
      // The difference of a pixel is that of its worst channel, and alpha takes no part. Colours
      // 10,20,30 and 12,15,30 give 5, which --level 5 still accepts.
      for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(a[i + c] - b[i + c]));
      // Updated before the level test, so the printed largest difference also covers pixels within
      // the tolerance.
      largest = std::max(largest, d);
      if (d <= level) continue;
      ++differing;
      o[0] = 255, o[1] = 0, o[2] = 0;
      left = std::min(left, x), top = std::min(top, y), right = std::max(right, x), bottom = std::max(bottom, y);
    }
  }
  std::printf("differing %ld of %ld pixels, largest difference %d", differing, counted, largest);
  // right and bottom are inclusive, hence the + 1: columns 3 to 7 are 5 wide. With no differing
  // pixel the box is still inside out and is not printed.
  if (differing > 0) std::printf(", within %d,%d %d x %d", left, top, right - left + 1, bottom - top + 1);
  std::printf("\n");
  if (!diff_path.empty() && !WriteRgbPng(diff_path, picture, aw, ah)) return Fail("cannot write " + diff_path);
  return differing <= max_pixels ? 0 : 1;
}

int Run(const Args& args) {
  return RunSubcommands(args, "screen", kUsage, {{"xwd2png", &XwdToPng}, {"compare", &Compare}});
}

static RegisterCommand reg({"screen", "window dumps to PNG; comparing two screenshots", &Run});

}  // namespace
}  // namespace vv::tools
