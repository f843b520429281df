// "vvtool movie encode" from PNG frames, read back by the movie parser: the
// sequence split, the frame count and the pictures survive the command line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "movie/avx.h"
#include "movie/movie_decode.h"
#include "platform/png.h"

namespace {

namespace fs = std::filesystem;

// Runs the built command-line tool through the shell on PNG frames written into a scratch
// directory, then parses the file it leaves behind, so arguments, exit code and file format are
// checked together. Both tests skip when the binary is absent, and the process id in the directory
// name keeps parallel runs apart. The first draws five frames whose red part grows by 40 columns
// each, from 40 to 200, and encodes them once for each way of splitting. The second goes one step
// further and decodes a frame, because only the index picture tells a transparent pixel from a
// dark one.
TEST(VvtoolMovie, EncodesSequencesThatTheParserWalks) {
  const std::string vvtool = std::string(VV_BINARY_DIR) + "/bin/vvtool";
  if (!fs::exists(vvtool)) GTEST_SKIP() << "vvtool is not built";
  const fs::path dir = fs::path(::testing::TempDir()) / ("vvmovie_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::vector<std::string> frames;
  for (int f = 0; f < 5; ++f) {
    std::vector<uint16_t> px(320 * 200);
    for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint16_t>((static_cast<int>(i % 320) < 40 * (f + 1)) ? 0xF800 : 0x001F);
    const std::string name = (dir / ("f" + std::to_string(f) + ".png")).string();
    ASSERT_TRUE(vv::platform::WritePng16(name, px.data(), 320, 320, 200, vv::platform::PixelFormat::Rgb565));
    frames.push_back(name);
  }
  // The sequence counts follow from five frames: a length of 2 gives 2+2+1, "4,1" uses them up
  // exactly, and "1,3" leaves one frame over for a third sequence.
  struct Case {
    std::string extra;
    size_t sequences;
  } cases[] = {{"", 1}, {"--sequence-frames 2", 3}, {"--sequence-frames 4,1", 2}, {"--sequence-frames 1,3", 3}};
  for (const auto& c : cases) {
    // Each case encodes over the same file, so the exit code has to be asserted before reading;
    // otherwise a failed run could be judged by the movie of the case before.
    const std::string out = (dir / "m.avx").string();
    std::string cmd = vvtool + " movie encode " + out + " --fps 10 " + c.extra;
    for (const auto& f : frames) cmd += " " + f;
    ASSERT_EQ(std::system((cmd + " > /dev/null").c_str()), 0) << cmd;
    std::ifstream in(out, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    vv::movie::AvxMovie movie;
    std::string error;
    ASSERT_TRUE(vv::movie::ParseAvx(bytes, out, &movie, &error)) << error;
    EXPECT_EQ(movie.sequences.size(), c.sequences) << c.extra;
    EXPECT_EQ(movie.frames.size(), frames.size()) << c.extra;
  }
  // Frames of two sizes in one sequence are refused; "--next" lets them be two.
  std::vector<uint16_t> small(256 * 100, 0x07E0);
  const std::string odd = (dir / "odd.png").string();
  ASSERT_TRUE(vv::platform::WritePng16(odd, small.data(), 256, 256, 100, vv::platform::PixelFormat::Rgb565));
  const std::string base = vvtool + " movie encode " + (dir / "x.avx").string() + " --fps 10 " + frames[0];
  // The first frame is 320 x 200 and this one 256 x 100. Any non-zero status counts as a refusal,
  // and stderr is silenced because the complaint is expected.
  EXPECT_NE(std::system((base + " " + odd + " > /dev/null 2>&1").c_str()), 0);
  EXPECT_EQ(std::system((base + " --next " + odd + " > /dev/null 2>&1").c_str()), 0);
  fs::remove_all(dir);
}

// "--see-through": transparent pixels become index 0 (what the outro shows
// its background through), every colour one of 1-255, opaque black included.
TEST(VvtoolMovie, SeeThroughKeepsIndexZeroForTransparentPixels) {
  const std::string vvtool = std::string(VV_BINARY_DIR) + "/bin/vvtool";
  if (!fs::exists(vvtool)) GTEST_SKIP() << "vvtool is not built";
  const fs::path dir = fs::path(::testing::TempDir()) / ("vvmovie_see_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::vector<uint16_t> px(256 * 4, 0);  // 0x0000: transparent in the PNG
  // Row 0 is half red and half transparent, row 1 opaque, rows 2 and 3 transparent. The checks
  // below address the picture as y * 256 + x, so 200 lies in the right half of row 0 and 3 * 256
  // starts the last row.
  for (int x = 0; x < 128; ++x) px[size_t(x)] = 0xF800;
  for (int x = 0; x < 256; ++x) px[256 + size_t(x)] = 0x0001;  // nearly black, opaque
  const std::string frame = (dir / "f.png").string();
  ASSERT_TRUE(vv::platform::WritePng16(frame, px.data(), 256, 256, 4, vv::platform::PixelFormat::Rgb565, true));
  const std::string out = (dir / "s.avx").string();
  ASSERT_EQ(std::system((vvtool + " movie encode " + out + " --fps 10 --see-through " + frame + " > /dev/null").c_str()), 0);
  std::ifstream in(out, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  vv::movie::AvxMovie movie;
  std::string error;
  ASSERT_TRUE(vv::movie::ParseAvx(bytes, out, &movie, &error)) << error;
  auto decode = std::make_unique<vv::movie::OwnedMovieDecode>();
  ASSERT_TRUE(vv::movie::ApplyMovieFrame(decode->state, movie.frames[0].frame, false, nullptr, &error)) << error;
  const std::vector<uint8_t>& index = decode->index_frame;
  EXPECT_NE(index[0], 0);      // red
  EXPECT_EQ(index[200], 0);    // transparent
  EXPECT_NE(index[256], 0);    // opaque black is a colour, not a hole
  EXPECT_EQ(index[3 * 256], 0);
  // Index numbers are the encoder's choice, so red is checked through the palette, which must give
  // back the exact 16-bit value.
  EXPECT_EQ(decode->state.palette[index[0]], 0xF800);
  fs::remove_all(dir);
}

}  // namespace
