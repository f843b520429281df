// Loading pictures and tables from an archive built in the test: good
// members load and view, short or missing ones give an error naming them.
#include <unistd.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "fixtures.h"
#include "gfx/picture_files.h"
#include "io/pak.h"
#include "io/pak_format.h"

namespace vv::gfx {
namespace {

// Packs a handful of members into an archive image in memory, writes it to a temporary file and
// opens it, then runs the picture, hotspot and mask loaders on members that are whole, short,
// odd-sized or absent. The set-up repeats for each test, so the tests share no archive and meet
// only through the open handle kept in the fixture. Archives are reset before and after, and the
// working directory is switched for the test and put back at the end.
uint8_t GiveUp(int, const char*) { return 0; }

class PictureFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    io::ResetPaks();
    auto bm = testing::MakePicture16(3, 2, [](int x, int y) { return static_cast<uint16_t>(x + 10 * y + 1); });
    auto im8 = testing::MakePicture8(4, 1, testing::DistinctColour, [](int x, int) { return static_cast<uint8_t>(2 * x); });
    // Keeps the header of the plain picture and swaps its pixels for four packed bytes. The pair
    // 5, 2 unpacks to two pixels of 4, so the row reads 0, 2, 4, 4.
    std::vector<uint8_t> pbm(im8.bytes.begin(), im8.bytes.begin() + kImage8HeaderBytes);
    for (uint8_t b : {0, 2, 5, 2}) pbm.push_back(b);
    std::vector<uint8_t> cm(320, 0);
    cm[0] = 42;
    std::vector<io::PakMemberSource> members = {
        {"A.BM", bm.bytes},
        {"SHORT.BM", std::vector<uint8_t>(bm.bytes.begin(), bm.bytes.end() - 1)},
        {"F.PBM", pbm},
        {"C.BM", im8.bytes},
        {"FRON.SFB", {1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0}},
        {"ODD.SFB", {1, 0, 2, 0, 3}},
        {"CM220.BIN", cm},
    };
    std::vector<uint8_t> image;
    std::string err;
    ASSERT_TRUE(io::BuildPakImage(members, &image, &err)) << err;
    // Archive paths are data paths, relative to the current directory.
    old_dir = std::filesystem::current_path();
    std::filesystem::current_path(::testing::TempDir());
    path = "pictures_" + std::to_string(::getpid()) + ".pak";
    // The temporary stream closes at the end of this statement, so the whole file is on disk
    // before it is opened below.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    archive = io::OpenPak(path.c_str(), &GiveUp);
    ASSERT_GE(archive, 0);
  }
  void TearDown() override {
    io::ResetPaks();
    // The path is relative, so the file must go before the old directory is restored.
    std::filesystem::remove(path);
    std::filesystem::current_path(old_dir);
  }
  std::filesystem::path old_dir;
  std::string path;
  int archive = -1;
};

TEST_F(PictureFiles, GoodMembersLoad) {
  LoadedFile file;
  std::string err;
  Image16 bm;
  // The lower-case name must find the member stored as A.BM.
  ASSERT_TRUE(LoadImage16(archive, "a.bm", &file, &bm, &err)) << err;
  EXPECT_EQ(bm.width, 3);
  // Index 5 in a picture 3 wide is pixel (2, 1): 2 + 10 + 1 = 13.
  EXPECT_EQ(bm.pixels[5], 13);
  Image8 im8;
  LoadedFile file8;
  ASSERT_TRUE(LoadImage8(archive, "C.BM", &file8, &im8, &err)) << err;
  EXPECT_EQ(im8.pixels[3], 6);
  PackedImage8 packed;
  LoadedFile filep;
  ASSERT_TRUE(LoadPackedImage8(archive, "F.PBM", &filep, &packed, &err)) << err;
  std::vector<uint8_t> out(DecodedImage8Bytes(packed));
  ASSERT_TRUE(DecodeImage8(packed, out));
  // The pixels end the decoded buffer, so only its last four bytes are compared.
  EXPECT_EQ(std::vector<uint8_t>(out.end() - 4, out.end()), (std::vector<uint8_t>{0, 2, 4, 4}));
  std::vector<FrameHotspot> spots;
  ASSERT_TRUE(LoadHotspots(archive, "FRON.SFB", &spots, &err)) << err;  // padded on load, counted by size
  EXPECT_EQ(spots.size(), 2u);
  CircleMask mask;
  ASSERT_TRUE(LoadCircleMask(archive, "CM220.BIN", &mask, &err)) << err;
  EXPECT_EQ(mask.rows[0], 42);
}

TEST_F(PictureFiles, BadMembersNameThemselves) {
  LoadedFile file;
  std::string err;
  Image16 bm;
  EXPECT_FALSE(LoadImage16(archive, "SHORT.BM", &file, &bm, &err));
  EXPECT_NE(err.find("SHORT.BM"), std::string::npos);
  EXPECT_FALSE(LoadImage16(archive, "NONE.BM", &file, &bm, &err));
  EXPECT_NE(err.find("NONE.BM"), std::string::npos);
  std::vector<FrameHotspot> spots;
  // Twelve bytes made two hotspots, six each; five bytes do not fill even one.
  EXPECT_FALSE(LoadHotspots(archive, "ODD.SFB", &spots, &err));
  EXPECT_NE(err.find("ODD.SFB"), std::string::npos);
}

}  // namespace
}  // namespace vv::gfx
