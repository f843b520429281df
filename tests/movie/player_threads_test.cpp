// The player on the real clock with the sound device's other two threads
// running as on a machine: the mixer reading channel 1 and the refill worker
// copying the movie's ring while the player writes further ahead into it.
// Run under ThreadSanitizer this shows the ring is handed over cleanly.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "player_fixture.h"
#include "support/test_backends.h"

namespace vv::movie::test {
namespace {

audio::AudioPort ThreadedPort() {
  audio::AudioPort port;
  port.open = [](int, platform::AudioCallback) { return true; };
  port.close = [] {};
  port.timers_running = [] { return true; };
  port.start_refill = [](void (*)()) { return true; };
  port.stop_refill = [] {};
  return port;
}

TEST_F(PlayerTest, RingIsSharedWithTheRefillWorkerAndTheMixer) {
  shell::StopTimers();
  platform::Install(std::make_unique<vv::testing::RealClockBackend>());
  ASSERT_EQ(shell::StartTimers(nullptr), 0);
  ASSERT_EQ(audio::OpenSoundDeviceOn(ThreadedPort(), nullptr), 0);
  std::atomic<bool> stop{false};
  std::thread mixer([&] {
    std::vector<int16_t> out(441 * 2);
    while (!stop) {
      audio::MixAudio(out.data(), 441);  // 10 ms of sound every 10 ms
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  std::thread refill([&] {
    while (!stop) {
      audio::RefillRound();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  std::vector<int16_t> tone(44100 * 2 * 2);
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = int16_t((i / 2) % 100 * 300);
  Write("MOVIES/M16.AVX", EncodeMovie({MovingBar(30, 25)}, tone));
  ASSERT_EQ(Open("M"), 1);
  int r = 1;
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (r == 1 && std::chrono::steady_clock::now() < give_up) r = Step();
  const uint32_t heard = audio::ChannelPosition(kMovieChannel);
  CloseMovie();
  stop = true;
  mixer.join();
  refill.join();
  EXPECT_EQ(r, 0);
  EXPECT_GT(heard, 0u);
}

}  // namespace
}  // namespace vv::movie::test
