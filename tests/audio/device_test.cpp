// The sound device: opening, the volume and pan rules, what the mixer makes
// of the rings, refill and end of sounds, loops, pause, position, the
// reverse-stereo mapping, the music stereo writes and the worker exclusion.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>

#include "audio/volume.h"
#include "device_fixture.h"

namespace vv::audio {
namespace {

using testing::Bytes;
using testing::Decoded;
using testing::DeviceTest;
using testing::Mix;
using testing::TestPort;

TEST(SoundVolume, HundredthsOfDecibel) {
  struct Case {
    const char* name;
    int32_t got, want;
  };
  const Case cases[] = {
      {"volume 127 is unattenuated", VolumeToDb(127), 0},
      {"volume 64", VolumeToDb(64), -1096},
      {"volume 1", VolumeToDb(1), -7750},
      {"volume 0 is silent", VolumeToDb(0), -10000},
      {"volume below 0 is silent", VolumeToDb(-5), -10000},
      {"volume above 127 counts as 127", VolumeToDb(300), 0},
      {"pan 1 is left", PanToDb(1), -7750},
      {"pan 0 counts as 1", PanToDb(0), -7750},
      {"pan 128 is the centre", PanToDb(128), 0},
      {"pan 255 is right", PanToDb(255), 7750},
      {"pan 192", PanToDb(192), 1096},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
  int32_t l, r;
  ChannelGains(0, PanToDb(1), &l, &r);
  EXPECT_EQ(l, 32768);
  EXPECT_LT(r, 8);
  ChannelGains(VolumeToDb(64), 0, &l, &r);
  EXPECT_EQ(l, r);
  EXPECT_NEAR(l / 32768.0, 0.2825, 0.001);  // -10.96 dB
  ChannelGains(kSilentDb, 0, &l, &r);
  EXPECT_EQ(l + r, 0);
}

TEST(SoundDeviceOpen, FailsCleanlyWithoutDeviceOrTimers) {
  struct Case {
    const char* name;
    bool device, timers;
    bool ok;
  };
  const Case cases[] = {{"device and timers", true, true, true},
                        {"no audio device", false, true, false},
                        {"timing services stopped", true, false, false}};
  static bool device, timers;
  for (const auto& c : cases) {
    ResetSound();
    device = c.device;
    timers = c.timers;
    AudioPort port = TestPort();
    port.open = [](int, platform::AudioCallback) { return device; };
    port.timers_running = [] { return timers; };
    EXPECT_EQ(OpenSoundDeviceOn(port, nullptr) == 0, c.ok) << c.name;
    EXPECT_EQ(SoundAvailable(), c.ok) << c.name;
    // Without a device every play request returns at once.
    EXPECT_EQ(PlaySound(1, Decoded({1, 2, 3}), 64) == 0, c.ok) << c.name;
  }
  ResetSound();
}

TEST_F(DeviceTest, ShortSoundPlaysOnceOnItsSideThenSilence) {
  const std::vector<int16_t> samples(100, 10000);
  ASSERT_EQ(PlaySound(1, Decoded(samples), 64), 0);  // volume x 2 = 128 -> full
  EXPECT_TRUE(ChannelPlaying(1));
  const auto out = Mix(400);  // 22,050 Hz: each sample fills two output frames
  for (int i = 0; i < 198; ++i) {
    ASSERT_EQ(out[2 * i], 10000) << i;
    // Hard left is -77.5 dB on the right, not nothing.
    ASSERT_LE(std::abs(out[2 * i + 1]), 1) << "channel 1 is panned hard left; frame " << i;
  }
  for (int i = 200; i < 400; ++i) ASSERT_EQ(out[2 * i], 0) << "silence after the end; frame " << i;
  EXPECT_FALSE(ChannelPlaying(1));
  EXPECT_EQ(ChannelPosition(1), 200u);
  RefillRound();
  EXPECT_FALSE(Sound().channels[1].buffer.exists) << "the worker frees a finished channel";
  EXPECT_EQ(ChannelPosition(1), 0u);
}

TEST_F(DeviceTest, FirstSampleReachesTheNextCallback) {
  // Latency from PlaySound is one platform callback: the ring is filled at
  // once, so the very next frame the platform asks for carries the sound.
  ASSERT_EQ(PlaySound(2, Decoded(std::vector<int16_t>(10, 3000)), 64), 0);
  const auto out = Mix(1);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 3000);
}

TEST_F(DeviceTest, LongSoundStreamsThroughTheRingExactly) {
  // Three and a half seconds at 44,100 Hz through a one-second stereo...
  // here a two-second mono ring at the output rate: every sample must come
  // out once, in order, across ring wraps and refills.
  std::vector<int16_t> samples(44100 * 3 + 22050);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t((i * 7919) % 60000 - 30000);
  const auto pcm = Bytes(samples);
  ASSERT_EQ(PlayOnChannel(5, pcm, 0, 0, kEffectFlags, 44100, 127, 128), 0);
  std::vector<int16_t> left;
  for (int round = 0; round < 80; ++round) {  // 50 ms rounds: four seconds
    const auto out = Mix(2205);
    for (int i = 0; i < 2205; ++i) left.push_back(out[2 * i]);
    RefillRound();
  }
  ASSERT_GE(left.size(), samples.size());
  for (size_t i = 0; i < samples.size(); ++i) ASSERT_EQ(left[i], samples[i]) << i;
  for (size_t i = samples.size(); i < left.size(); ++i) ASSERT_EQ(left[i], 0) << i;
  EXPECT_FALSE(Sound().channels[5].buffer.exists);
}

TEST_F(DeviceTest, LoopingSoundRepeatsFromLoopStart) {
  std::vector<int16_t> samples(40);
  std::iota(samples.begin(), samples.end(), 1);
  // Loop over samples 10..29 (bytes 20..60).
  ASSERT_EQ(PlayOnChannel(3, Bytes(samples), 20, 60, kEffectFlags, 44100, 127, 0), 0);
  std::vector<int16_t> left;
  for (int round = 0; round < 50; ++round) {
    const auto out = Mix(2205);
    for (int i = 0; i < 2205; ++i) left.push_back(out[2 * i]);
    RefillRound();
  }
  for (size_t i = 0; i < 30; ++i) ASSERT_EQ(left[i], int16_t(i + 1));
  for (size_t i = 30; i < left.size(); ++i) ASSERT_EQ(left[i], int16_t(11 + (i - 30) % 20)) << i;
  EXPECT_TRUE(ChannelPlaying(3));
  // Bytes played: 2 x frames; past the loop end it continues from the start.
  const uint64_t bytes = left.size() * 2;
  EXPECT_EQ(ChannelPosition(3), 20 + (bytes - 60) % 40);
}

// A stream that plays its own block round and round (the movie's sound
// ring) is placed inside that block; one that runs on counts on.
TEST_F(DeviceTest, StreamPositionWrapsAtItsLoop) {
  struct Block : ChannelStream {
    explicit Block(uint32_t loop) : loop(loop) {}
    size_t Fill(int16_t* out, size_t frames) override {
      std::fill(out, out + 2 * frames, int16_t(100));
      return frames;
    }
    uint32_t LoopBytes() const override { return loop; }
    uint32_t loop;
  };
  for (const uint32_t loop : {4000u, 0u}) {
    ASSERT_EQ(PlayStreamOnChannel(1, std::make_unique<Block>(loop), 0x1012, 44100, 127, 128), 0);
    for (int round = 0; round < 10; ++round) {
      Mix(1000);
      RefillRound();
    }
    EXPECT_EQ(ChannelPosition(1), loop ? 40000u % loop : 40000u) << "loop " << loop;
    StopChannel(1);
  }
}

TEST_F(DeviceTest, MixSaturates) {
  ASSERT_EQ(PlayOnChannel(5, Bytes(std::vector<int16_t>(100, 30000)), 0, 0, kEffectFlags, 44100, 127, 128), 0);
  ASSERT_EQ(PlayOnChannel(6, Bytes(std::vector<int16_t>(100, 30000)), 0, 0, kEffectFlags, 44100, 127, 128), 0);
  ASSERT_EQ(PlayOnChannel(1, Bytes(std::vector<int16_t>(100, -30000)), 0, 0, kEffectFlags, 44100, 127, 0), 0);
  const auto out = Mix(10);
  EXPECT_EQ(out[0], 30000);   // 30000 + 30000 - 30000
  EXPECT_EQ(out[1], 32767);   // 60000 saturates
  StopChannel(5);
  StopChannel(6);
  const auto low = Mix(10);
  EXPECT_EQ(low[0], -30000);
  EXPECT_FALSE(ChannelPlaying(5));
}

TEST_F(DeviceTest, PauseHoldsThePlayPosition) {
  ASSERT_EQ(PlaySound(1, Decoded(std::vector<int16_t>(1000, 500)), 64), 0);
  Mix(100);
  const uint32_t at = ChannelPosition(1);
  PauseAllSound(0);
  const auto quiet = Mix(100);
  EXPECT_TRUE(std::all_of(quiet.begin(), quiet.end(), [](int16_t v) { return v == 0; }));
  EXPECT_EQ(ChannelPosition(1), at);
  EXPECT_TRUE(ChannelPlaying(1));
  PauseAllSound(1);
  EXPECT_EQ(Mix(4)[0], 500);
  EXPECT_GT(ChannelPosition(1), at);
}

TEST_F(DeviceTest, VolumePanAndFrequencyChangesReachTheMixer) {
  ASSERT_EQ(PlayOnChannel(5, Bytes(std::vector<int16_t>(1000, 16384)), 0, 0, kEffectFlags, 44100, 127, 128), 0);
  SetChannelVolume(5, 0);
  EXPECT_EQ(Mix(1)[0], 0);
  SetRawChannelVolume(5, 127);
  SetChannelPan(5, 255);
  auto out = Mix(1);
  EXPECT_LT(out[0], 10);
  EXPECT_EQ(out[1], 16384);
  const uint32_t before = ChannelPosition(5);
  SetChannelFrequency(5, 22050);
  Mix(100);
  EXPECT_EQ(ChannelPosition(5) - before, 100u);  // half speed: 50 frames of 2 bytes
}

TEST_F(DeviceTest, ReverseStereoExchangesPairs) {
  shell::SetConfigWord(shell::kCfgRevStereoOnOff, 1);
  const int expect[7] = {0, 2, 1, 4, 3, 6, 5};
  for (int c = 1; c <= 6; ++c) EXPECT_EQ(PhysicalChannel(c), expect[c]);
  ASSERT_EQ(PlaySound(1, Decoded(std::vector<int16_t>(10, 1000)), 64), 0);
  EXPECT_TRUE(Sound().channels[2].buffer.exists) << "logical 1 plays on channel 2";
  const auto out = Mix(1);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 1000) << "and so on the right";
  EXPECT_TRUE(ChannelPlaying(1));
}

TEST_F(DeviceTest, RefillSkipsWhileTheMainThreadIsInside) {
  ASSERT_EQ(PlaySound(1, Decoded(std::vector<int16_t>(100000, 1)), 64), 0);
  Mix(2000);
  EnterSound();
  RefillRound();
  EXPECT_EQ(Sound().skipped_rounds, 1u);
  EXPECT_EQ(Sound().channels[1].buffer.written.load(), kRingFrames) << "the ring was not touched";
  LeaveSound();
  RefillRound();
  EXPECT_EQ(Sound().channels[1].buffer.written.load(), kRingFrames + 1000);
}

TEST_F(DeviceTest, ARefusedRequestLeavesTheChannelAlone) {
  const auto pcm = Bytes(std::vector<int16_t>(10, 7));
  EXPECT_EQ(PlayOnChannel(0, pcm, 0, 0, kEffectFlags, 22050, 64, 0), 1);
  EXPECT_EQ(PlayOnChannel(7, pcm, 0, 0, kEffectFlags, 22050, 64, 0), 1);
  EXPECT_EQ(PlayOnChannel(1, {}, 0, 0, kEffectFlags, 22050, 64, 0), 1);
  EXPECT_EQ(PlaySound(1, std::vector<uint8_t>(5), 64), 1) << "shorter than a decoded header";
  // A header claiming more samples than present plays only those present.
  auto lying = Decoded(std::vector<int16_t>(4, 9000));
  WriteLe32(lying.data(), 1 << 30);
  ASSERT_EQ(PlaySound(1, lying, 64), 0);
  EXPECT_EQ(Sound().channels[1].total_size, 8u);
}

TEST(MusicWrites, SurroundAndSwapFrames) {
  struct Case {
    int surround, swap;
    int16_t l, r;
  };
  const Case cases[] = {{0, 0, 1000, 2000}, {1, 0, -1000, 2000}, {0, 2, 2000, 1000}, {1, 2, 2000, -1000}};
  for (const auto& c : cases) {
    const int16_t in[4] = {1000, 2000, -32768, 5};
    int16_t out[4];
    WriteStereoFrames(in, out, 2, c.surround, c.swap);
    EXPECT_EQ(out[0], c.l) << c.surround << "+" << c.swap;
    EXPECT_EQ(out[1], c.r) << c.surround << "+" << c.swap;
    if (c.surround && !c.swap) {
      EXPECT_EQ(out[2], -32768) << "negating -32768 keeps it";
    }
  }
}

}  // namespace
}  // namespace vv::audio
