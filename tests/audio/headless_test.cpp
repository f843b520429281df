// The whole path on the headless platform: the virtual clock drives the
// refill worker and the interface tick, the backend runs the mixer and
// captures everything played in a WAV file, which is checked here as a
// player would have heard it (an effect, then a music track).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "audio/adpcm_encode.h"
#include "audio/effects.h"
#include "audio/music.h"
#include "audio/wav.h"
#include "device_fixture.h"
#include "platform/headless/headless_backend.h"
#include "shell/timing.h"

namespace vv::audio {
namespace {

TEST(HeadlessSound, CapturedWavHoldsTheEffectThenTheMusic) {
  const auto old_cwd = std::filesystem::current_path();
  const auto dir = std::filesystem::temp_directory_path() / ("vv_headless_audio_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "MUSIC");
  std::filesystem::current_path(dir);
  {
    std::vector<int16_t> lr(44100 * 2);
    for (size_t i = 0; i < 44100; ++i) {
      lr[2 * i] = int16_t(6000 * std::sin(2 * M_PI * 250 * double(i) / 44100));
      lr[2 * i + 1] = int16_t(6000 * std::sin(2 * M_PI * 500 * double(i) / 44100));
    }
    const auto track = EncodeAdpcmStereoFile(lr, LoopPoints{0, 44100});
    std::ofstream("MUSIC/TR02-22.PMS", std::ios::binary)
        .write(reinterpret_cast<const char*>(track.data()), long(track.size()));
  }

  platform::HeadlessOptions options;
  options.audio_out = "capture.wav";
  options.idle_close_ms = 60000;
  std::string error;
  platform::Install(platform::MakeHeadlessBackend(options, &error));
  ResetSound();
  ResetMusic();
  shell::ResetConfig();
  shell::SetConfigWord(shell::kCfgSFXVol, 64);
  shell::SetConfigWord(shell::kCfgMusicVol, 64);
  ASSERT_EQ(shell::StartTimers(nullptr), 0);
  ASSERT_EQ(shell::StartWorker(shell::kSlotInterface, 14, &MusicInterfaceTick, 1), 0);
  ASSERT_EQ(OpenSoundDevice(nullptr), 0);
  EXPECT_TRUE(SoundAvailable());

  shell::Wait(100);
  const auto effect = testing::Decoded(std::vector<int16_t>(22050 / 4, 12000));  // a quarter second
  ASSERT_EQ(PlayEffectSound(1, 0, effect, 64, 0), 1);
  shell::Wait(300);
  ASSERT_FALSE(ChannelPlaying(1)) << "the worker has freed the finished effect";
  ASSERT_FALSE(MusicCommand("TR02-22.PMS", 0, 0));
  shell::Wait(700);
  CloseSoundDevice();
  shell::StopTimers();
  platform::Get().Finish();

  std::ifstream in("capture.wav", std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  WavData wav;
  ASSERT_TRUE(ParseWav(bytes, &wav, &error)) << error;
  platform::Install(platform::MakeHeadlessBackend(platform::HeadlessOptions{}, nullptr));
  std::filesystem::current_path(old_cwd);
  std::filesystem::remove_all(dir);
  ResetSound();
  ResetMusic();
  shell::ResetConfig();

  ASSERT_EQ(wav.channels, 2);
  ASSERT_EQ(wav.rate, 44100u);
  const size_t frames = wav.samples.size() / 2;
  ASSERT_GE(frames, 44100u);
  auto left = [&](size_t f) { return wav.samples[2 * f]; };
  auto right = [&](size_t f) { return wav.samples[2 * f + 1]; };

  // Silence, then the effect on the left within 50 ms of being asked for.
  size_t first = 0;
  while (first < frames && left(first) == 0) ++first;
  const double latency_ms = (double(first) - 4410) * 1000 / 44100;
  std::printf("effect latency: %.2f ms of virtual time\n", latency_ms);
  EXPECT_GE(latency_ms, 0);
  EXPECT_LT(latency_ms, 50);
  for (size_t f = first; f < first + 11025 - 2; ++f) {
    ASSERT_EQ(left(f), 12000) << f;
    ASSERT_LE(std::abs(right(f)), 5) << f;
  }
  // The music from 0.4 s: 250 Hz on the left, 500 Hz on the right.
  const size_t from = 44100 * 45 / 100, to = 44100;
  int cross_l = 0, cross_r = 0;
  double level = 0;
  for (size_t f = from + 1; f < to; ++f) {
    cross_l += (left(f) >= 0) != (left(f - 1) >= 0);
    cross_r += (right(f) >= 0) != (right(f - 1) >= 0);
    level += std::abs(left(f));
  }
  const double seconds = double(to - from) / 44100;
  EXPECT_NEAR(cross_l / seconds, 500, 15);
  EXPECT_NEAR(cross_r / seconds, 1000, 15);
  EXPECT_GT(level / double(to - from), 2500);
}

}  // namespace
}  // namespace vv::audio
