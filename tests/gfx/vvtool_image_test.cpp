// vvtool image from the outside: PNG to each game layout and back keeps
// every pixel (few colours), and bad input fails with one line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "gfx/colour.h"
#include "platform/png.h"
#include "support/scratch_dir.h"

namespace vv::gfx {
namespace {

// Runs the built vvtool binary through the shell and judges it by exit status, the files it writes
// and what it prints on stderr. One test sends a generated PNG through encode and decode for three
// layouts and compares pixels; the other hands over a five-byte file and expects non-zero
// statuses. Both skip when the binary is absent.
std::string Tool() { return std::string(VV_BINARY_DIR) + "/bin/vvtool"; }

// The status is only good for comparing with 0. Each run overwrites err_file, so it holds the last
// command's messages alone.
int RunTool(const std::string& args, const std::string& err_file) {
  return std::system((Tool() + " " + args + " 2>" + err_file + " >/dev/null").c_str());
}

TEST(VvtoolImage, RoundTripsEveryLayout) {
  if (!std::filesystem::exists(Tool())) GTEST_SKIP() << "vvtool not built";
  const vv::testing::ScratchDir scratch;
  const std::string dir = scratch.path();
  const int w = 37, h = 11;
  std::vector<uint16_t> px(w * h);
  // 70 colours and transparency: the 8-bit layouts keep them all.
  for (int i = 0; i < w * h; ++i) px[i] = (i % 11 == 0) ? 0 : Rgb565((i % 10) * 3, (i % 5) * 12 + 1, (i % 7) * 4 + 1);
  ASSERT_TRUE(platform::WritePng16(dir + "/in.png", px.data(), w, w, h, platform::PixelFormat::Rgb565, true));
  for (const char* as : {"bm", "pbm", "image8"}) {
    SCOPED_TRACE(as);
    const std::string game = dir + "/pic." + as, back = dir + "/back.png", err = dir + "/err.txt";
    ASSERT_EQ(RunTool("image encode " + dir + "/in.png " + game + " --as " + as, err), 0);
    ASSERT_EQ(RunTool("image decode " + game + " " + back + " --as " + as, err), 0);
    std::vector<uint8_t> rgba;
    int bw = 0, bh = 0;
    std::string why;
    ASSERT_TRUE(platform::ReadPngRgba(back, &rgba, &bw, &bh, &why)) << why;
    ASSERT_EQ(bw, w);
    ASSERT_EQ(bh, h);
    for (int i = 0; i < w * h; ++i) {
      const uint8_t* p = &rgba[i * 4];
      // Back from 8 bits a channel to 5-6-5: a red of 3 is stored as 24 or a little more, and >> 3
      // gives 3 again. Alpha 0 maps to 0, the source's transparent value.
      const uint16_t c = p[3] == 0 ? 0 : Rgb565(p[0] >> 3, p[1] >> 2, p[2] >> 3);
      ASSERT_EQ(c, px[i]) << "pixel " << i;
    }
  }
}

TEST(VvtoolImage, BadInputFailsWithOneLine) {
  if (!std::filesystem::exists(Tool())) GTEST_SKIP() << "vvtool not built";
  const vv::testing::ScratchDir scratch;
  const std::string dir = scratch.path();
  // The length is given because the bytes contain zeros. The temporary stream closes at the
  // semicolon, before the tool reads the file.
  std::ofstream(dir + "/short.bm", std::ios::binary).write("\x40\x00\x40\x00\x01", 5);
  const std::string err = dir + "/err.txt";
  EXPECT_NE(RunTool("image info " + dir + "/short.bm --as bm", err), 0);
  std::ifstream in(err);
  std::string line, extra;
  std::getline(in, line);
  EXPECT_NE(line.find("short.bm"), std::string::npos) << line;
  // A second line here would mean a message longer than one line.
  EXPECT_FALSE(std::getline(in, extra));
  EXPECT_NE(RunTool("image info " + dir + "/short.bm --as tga", err), 0);
  EXPECT_NE(RunTool("image decode " + dir + "/short.bm --as bm", err), 0);
}

}  // namespace
}  // namespace vv::gfx
