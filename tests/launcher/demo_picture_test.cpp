// The painted picture and icon fill exactly their buffers at any size, and
// the picture is a picture rather than one flat colour.
#include "launcher/demo_picture.h"

#include <gtest/gtest.h>

#include <set>

namespace vv::launcher {
namespace {

TEST(DemoPicture, FillsItsBufferAtAnySize) {
  const int sizes[][2] = {{209, 185}, {1, 1}, {0, 5}, {-3, 4}, {3, 300}};
  for (const auto& s : sizes) {
    SCOPED_TRACE(std::to_string(s[0]) + "x" + std::to_string(s[1]));
    const RgbPicture p = PaintDemoPicture(s[0], s[1]);
    EXPECT_EQ(p.rgb.size(), static_cast<size_t>(p.width) * p.height * 3);
    EXPECT_GE(p.width, 0);
    EXPECT_GE(p.height, 0);
  }
  const RgbPicture icon = PaintWindowIcon(32);
  EXPECT_EQ(icon.rgb.size(), 32u * 32u * 3u);
}

TEST(DemoPicture, HasSkyLandAndWater) {
  const RgbPicture p = PaintDemoPicture(209, 185);
  std::set<uint32_t> colours;
  for (size_t i = 0; i + 2 < p.rgb.size(); i += 3) {
    colours.insert(p.rgb[i] << 16 | p.rgb[i + 1] << 8 | p.rgb[i + 2]);
  }
  EXPECT_GT(colours.size(), 1000u);
  // Same input, same picture: the window never flickers between runs.
  EXPECT_EQ(PaintDemoPicture(209, 185).rgb, p.rgb);
}

}  // namespace
}  // namespace vv::launcher
