// vvtool music as a user runs it: a track encoded here, its length as
// "music info" prints it, and a decode of exactly that length.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "audio/wav.h"
#include "support/run_command.h"
#include "support/scratch_dir.h"

namespace vv::audio {
namespace {

namespace fs = std::filesystem;

class VvtoolMusic : public ::testing::Test {
 protected:
  void SetUp() override {
    tool_ = std::string(VV_BINARY_DIR) + "/bin/vvtool";
    if (!fs::exists(tool_)) GTEST_SKIP() << "vvtool not built";
    dir_ = scratch_.path();
    ASSERT_FALSE(dir_.empty());
  }
  vv::testing::CommandResult Music(const std::string& args) {
    return vv::testing::RunCommand("cd '" + dir_.string() + "' && '" + tool_ + "' music " + args + " 2>&1");
  }

  vv::testing::ScratchDir scratch_;
  fs::path dir_;
  std::string tool_;
};

// The track's own length, given back as --seconds, decodes the whole track:
// for these lengths seconds x 44100 comes out a hair below the frame count.
TEST_F(VvtoolMusic, DecodingTheTracksOwnLengthKeepsItsLastFrame) {
  for (int frames : {1001, 44109}) {
    SCOPED_TRACE(frames);
    WavData wav{2, 44100, std::vector<int16_t>(static_cast<size_t>(frames) * 2)};
    for (size_t i = 0; i < wav.samples.size(); ++i) wav.samples[i] = static_cast<int16_t>(static_cast<int>(i * 37 % 2000) - 1000);
    const std::vector<uint8_t> bytes = MakeWav(wav);
    std::ofstream(dir_ / "in.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_EQ(Music("encode in.wav T.PMS").status, 0);

    const auto info = Music("info T.PMS");
    ASSERT_EQ(info.status, 0) << info.out;
    const size_t at = info.out.find("seconds=");
    ASSERT_NE(at, std::string::npos) << info.out;
    const std::string seconds = info.out.substr(at + 8, info.out.find('\n', at) - at - 8);
    const size_t out_at = info.out.find("output_bytes=");
    ASSERT_NE(out_at, std::string::npos) << info.out;
    const long track_frames = std::stol(info.out.substr(out_at + 13)) / 4;

    ASSERT_EQ(Music("decode T.PMS out.wav --seconds " + seconds).status, 0);
    std::ifstream in(dir_ / "out.wav", std::ios::binary);
    const std::vector<uint8_t> decoded{std::istreambuf_iterator<char>(in), {}};
    WavData back;
    std::string error;
    ASSERT_TRUE(ParseWav(decoded, &back, &error)) << error;
    EXPECT_EQ(static_cast<long>(back.samples.size() / 2), track_frames) << "--seconds " << seconds;
  }
}

}  // namespace
}  // namespace vv::audio
