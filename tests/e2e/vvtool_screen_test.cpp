// "vvtool screen compare" as the real-window run uses it: a channel
// difference within --level is the same picture, ignored rectangles are left
// out exactly to their edges, --max-pixels decides the exit code, and the
// line names where the differences lie.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/png.h"
#include "support/run_command.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(VvtoolScreen, CompareCountsPixelsBeyondTheLevelOutsideIgnoredRectangles) {
  const std::string tool = std::string(VV_BINARY_DIR) + "/bin/vvtool";
  if (!fs::exists(tool)) GTEST_SKIP() << "vvtool is not built";
  vv::testing::ScratchDir scratch;
  const fs::path dir = scratch.path();
  // 8 x 4 pictures in 5-6-5: B has one pixel a step of red brighter (8
  // levels in 8-bit) at (1, 1) and a 2 x 2 block of white at (5, 2).
  std::vector<uint16_t> a(32, 0x4208), b = a;
  b[1 * 8 + 1] = 0x4A08;
  for (int y = 2; y < 4; ++y)
    for (int x = 5; x < 7; ++x) b[y * 8 + x] = 0xFFFF;
  ASSERT_TRUE(vv::platform::WritePng16((dir / "a.png").string(), a.data(), 8, 8, 4, vv::platform::PixelFormat::Rgb565));
  ASSERT_TRUE(vv::platform::WritePng16((dir / "b.png").string(), b.data(), 8, 8, 4, vv::platform::PixelFormat::Rgb565));
  ASSERT_TRUE(vv::platform::WritePng16((dir / "small.png").string(), a.data(), 8, 4, 4, vv::platform::PixelFormat::Rgb565));

  struct Case {
    const char* options;
    int status;
    const char* line;
  } cases[] = {
      {"", 1, "differing 5 of 32 pixels, largest difference 190, within 1,1 6 x 3\n"},
      {"--level 8", 1, "differing 4 of 32 pixels, largest difference 190, within 5,2 2 x 2\n"},
      {"--level 8 --max-pixels 4", 0, "differing 4 of 32 pixels, largest difference 190, within 5,2 2 x 2\n"},
      // The rectangle ends one short of the block's right column.
      {"--level 8 --ignore 5,2,1,2", 1, "differing 2 of 30 pixels, largest difference 190, within 6,2 1 x 2\n"},
      {"--ignore 5,2,2,2 --ignore 0,0,2,2", 0, "differing 0 of 24 pixels, largest difference 0\n"},
  };
  for (const Case& c : cases) {
    const auto r = vv::testing::RunCommand("'" + tool + "' screen compare '" + (dir / "a.png").string() + "' '" +
                                           (dir / "b.png").string() + "' " + c.options + " 2>&1");
    EXPECT_EQ(r.status, c.status) << c.options;
    EXPECT_EQ(r.out, c.line) << c.options;
  }
  const auto sizes = vv::testing::RunCommand("'" + tool + "' screen compare '" + (dir / "a.png").string() + "' '" +
                                             (dir / "small.png").string() + "' 2>&1");
  EXPECT_EQ(sizes.status, 1);
  EXPECT_NE(sizes.out.find("is 8 x 4"), std::string::npos) << sizes.out;
  EXPECT_NE(sizes.out.find("is 4 x 4"), std::string::npos) << sizes.out;
}

}  // namespace
