// The device with its three threads as on a real machine: the platform's
// mixer callback, the 50-ms refill worker, and the main thread starting and
// stopping sounds. Nothing may hang, crash or play a released buffer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "audio/effects.h"
#include "device_fixture.h"

namespace vv::audio {
namespace {

using testing::Decoded;
using testing::DeviceTest;

TEST_F(DeviceTest, MainRefillAndMixerThreadsTogether) {
  std::atomic<bool> stop{false};
  std::atomic<uint64_t> mixed{0}, rounds{0};
  std::thread mixer([&] {
    std::vector<int16_t> out(512 * 2);
    while (!stop) {
      MixAudio(out.data(), 512);
      ++mixed;
    }
  });
  std::thread worker([&] {
    while (!stop) {
      RefillRound();
      ++rounds;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });
  const auto short_sound = Decoded(std::vector<int16_t>(3000, 1000));
  const auto long_sound = Decoded(std::vector<int16_t>(200000, -1000), 1000, 300000);
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
  int i = 0;
  while (std::chrono::steady_clock::now() < until) {
    const int c = 1 + i % 6;
    if (i % 3 == 0) StopChannel(c);
    else PlaySound(c, i % 2 ? short_sound : long_sound, 40);
    PlayEffectSound(1 + i % 4, i, short_sound, 30, i % 2);
    SetChannelVolume(c, i % 64);
    SetChannelFrequency(c, 11025 + (i % 5) * 11025);
    (void)ChannelPosition(c);
    if (i % 50 == 0) PauseAllSound(i % 100 ? 1 : 0);
    ++i;
  }
  PauseAllSound(1);
  stop = true;
  mixer.join();
  worker.join();
  EXPECT_GT(mixed.load(), 10u);
  EXPECT_GT(rounds.load() + Sound().skipped_rounds, 10u);
  EXPECT_GT(i, 10);
}

}  // namespace
}  // namespace vv::audio
