// A sound device on a test port: no platform, the mixer and the refill
// worker run when the test calls them, options set in the config block.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "audio/sound_device.h"
#include "audio/sound_format.h"
#include "shell/config.h"

namespace vv::audio::testing {

inline AudioPort TestPort() {
  AudioPort port;
  port.open = [](int, platform::AudioCallback) { return true; };
  port.close = [] {};
  port.timers_running = [] { return true; };
  port.start_refill = [](void (*)()) { return true; };
  port.stop_refill = [] {};
  return port;
}

// A decoded sound: header, then the given 16-bit samples.
inline std::vector<uint8_t> Decoded(const std::vector<int16_t>& samples, uint32_t loop_start = 0,
                                    uint32_t loop_end = 0) {
  std::vector<uint8_t> d(kDecodedHeaderSize + samples.size() * 2);
  WriteDecodedHeader(DecodedHeader{uint32_t(samples.size() * 2), loop_start, loop_end}, d.data());
  for (size_t i = 0; i < samples.size(); ++i) WriteLe16(d.data() + 12 + 2 * i, uint16_t(samples[i]));
  return d;
}

inline std::vector<uint8_t> Bytes(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> d(samples.size() * 2);
  for (size_t i = 0; i < samples.size(); ++i) WriteLe16(d.data() + 2 * i, uint16_t(samples[i]));
  return d;
}

// Interleaved stereo output of `frames` frames.
inline std::vector<int16_t> Mix(int frames) {
  std::vector<int16_t> out(size_t(frames) * 2);
  MixAudio(out.data(), frames);
  return out;
}

class DeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSound();
    shell::ResetConfig();
    shell::SetConfigWord(shell::kCfgSFXVol, 64);
    shell::SetConfigWord(shell::kCfgTalkVol, 64);
    shell::SetConfigWord(shell::kCfgMusicVol, 64);
    ASSERT_EQ(OpenSoundDeviceOn(TestPort(), nullptr), 0);
  }
  void TearDown() override {
    ResetSound();
    shell::ResetConfig();
  }
};

}  // namespace vv::audio::testing
