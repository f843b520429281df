// Effect channel choice: groups, busy, reserved, replaceable and
// speech-muted channels, the options' volume scaling and reverse stereo.
#include <gtest/gtest.h>

#include "audio/effects.h"
#include "audio/volume.h"
#include "device_fixture.h"

namespace vv::audio {
namespace {

using testing::Decoded;
using testing::DeviceTest;

// The tests ask PlayEffectSound and PlaySpeech for a channel under prepared conditions and compare
// the logical channel returned, 0 meaning nothing was played. The DeviceTest fixture opens a
// device with full volume options before each test. Nothing here runs the mixer, so a started
// sound keeps its channel busy until StopChannel, a zero volume or a reset ends it. Some
// conditions are set straight in the shared Sound() state, and all tests play the one sound built
// here on first use.
const std::vector<uint8_t>& LongSound() {
  static const auto s = Decoded(std::vector<int16_t>(50000, 100));
  return s;
}

struct ChoiceCase {
  const char* name;
  std::vector<int> busy;      // logical channels already playing
  std::vector<int> reserved;  // channels reserved before
  int request, mode;
  int expect;                 // logical channel, 0 for nothing
};

TEST_F(DeviceTest, EffectChannelChoice) {
  const ChoiceCase cases[] = {
      {"free requested channel", {}, {}, 1, 0, 1},
      {"3 while 1 and 3 play goes to 2", {1, 3}, {}, 3, 0, 2},
      {"2 while 2 and 4 play goes to 1", {2, 4}, {}, 2, 0, 1},
      {"4 tries 2 first", {}, {}, 4, 0, 2},
      {"all busy, mode 0 takes the requested one", {1, 2, 3, 4}, {}, 1, 0, 1},
      {"all busy, mode 1 plays nothing", {1, 2, 3, 4}, {}, 1, 1, 0},
      {"reserved channels are skipped", {}, {1}, 1, 0, 3},
      {"all busy, requested reserved: first unreserved", {1, 2, 3, 4}, {1}, 1, 0, 3},
      {"11 reserves channel 1 even when busy", {1}, {}, 11, 0, 1},
  };
  for (const auto& c : cases) {
    // The fixture sets up once per test, not per case, so busy and reserved channels of the
    // previous case are cleared here; the reset also drops the device, which must be opened again.
    ResetSound();
    ASSERT_EQ(OpenSoundDeviceOn(testing::TestPort(), nullptr), 0);
    for (int b : c.busy) ASSERT_EQ(PlaySound(b, LongSound(), 10), 0);
    for (int r : c.reserved) Sound().effects[r].reserved = true;
    // Channels 1 and 3 form one group, 2 and 4 the other. A request stays in its own group while a
    // channel there is free, then tries the other group.
    EXPECT_EQ(PlayEffectSound(c.request, 7, LongSound(), 20, c.mode), c.expect) << c.name;
    if (c.expect) {
      EXPECT_EQ(EffectChannelOf(7), c.expect) << c.name;
    }
  }
}

TEST_F(DeviceTest, ReservationLastsUntilUnlocked) {
  ASSERT_EQ(PlayEffectSound(12, 1, LongSound(), 20, 0), 2);
  StopChannel(2);
  EXPECT_EQ(PlayEffectSound(2, 2, LongSound(), 20, 0), 4) << "2 is free but reserved";
  // Unlocking takes the reserving request number, 12, not the channel number 2.
  UnlockChannel(12);
  EXPECT_EQ(PlayEffectSound(2, 3, LongSound(), 20, 0), 2);
}

TEST_F(DeviceTest, ReplaceableChannelIsTakenAgain) {
  for (int c : {1, 2, 3, 4}) ASSERT_EQ(PlaySound(c, LongSound(), 10), 0);
  Sound().effects[2].replaceable = true;
  // With all four channels busy, mode 1 would play nothing; the mark on channel 2 is what gives it
  // a place. This call must precede the mode 0 one, which removes the mark.
  EXPECT_EQ(PlayEffectSound(1, 5, LongSound(), 20, 1), 2);
  EXPECT_TRUE(Sound().effects[2].replaceable) << "mode 1 keeps it replaceable";
  EXPECT_EQ(PlayEffectSound(1, 6, LongSound(), 20, 0), 2);
  EXPECT_FALSE(Sound().effects[2].replaceable) << "mode 0 clears the mark";
}

TEST_F(DeviceTest, SpeechMutesItsChannelForEffects) {
  EXPECT_EQ(PlaySpeech(1, LongSound(), 64), 1);
  EXPECT_TRUE(Sound().effects[1].muted_for_speech);
  StopChannel(1);
  EXPECT_EQ(PlayEffectSound(1, 4, LongSound(), 20, 0), 3) << "channel 1 is free but muted";
  // Channel 3 is busy with the effect, and the mute holds back effects only, so speech gets
  // channel 1 again.
  EXPECT_EQ(PlaySpeech(1, LongSound(), 64), 1) << "speech takes the first free of 1 and 3";
  EndSpeechMutes();
  StopChannel(1);
  EXPECT_EQ(PlayEffectSound(1, 4, LongSound(), 20, 0), 1);
}

TEST_F(DeviceTest, EffectVolumeFollowsTheOptions) {
  struct Case {
    int volume, sfx_option;
    int32_t expect_db;  // of the channel
  };
  // volume x 2 capped at 64, x option / 64, then doubled by PlaySound.
  const Case cases[] = {{64, 64, 0}, {16, 64, VolumeToDb(64)}, {32, 32, VolumeToDb(64)}, {10, 0, -10000}};
  for (const auto& c : cases) {
    shell::SetConfigWord(shell::kCfgSFXVol, uint16_t(c.sfx_option));
    ASSERT_EQ(PlayEffectSound(1, 1, LongSound(), c.volume, 0), 1);
    EXPECT_EQ(Sound().channels[1].volume_db, c.expect_db) << c.volume << " at option " << c.sfx_option;
    StopChannel(1);
  }
  EXPECT_EQ(PlayEffectSound(1, 1, LongSound(), 65, 0), 0) << "above 64 plays nothing";
  EXPECT_EQ(PlayEffectSound(1, -1, LongSound(), 20, 0), 0) << "no sound number";
}

TEST_F(DeviceTest, EffectVolumeCommandFindsTheSoundsChannel) {
  ASSERT_EQ(PlaySound(1, LongSound(), 10), 0);
  ASSERT_EQ(PlayEffectSound(1, 9, LongSound(), 20, 0), 3);
  SetEffectVolume(9, 10);
  // The command doubles only once: 10 becomes 20, where starting the effect at 10 would give 40.
  EXPECT_EQ(Sound().channels[3].volume_db, VolumeToDb(20));
  SetEffectVolume(9, 0);
  EXPECT_FALSE(ChannelPlaying(3));
  EXPECT_TRUE(ChannelPlaying(1));
  EXPECT_EQ(EffectChannelOf(9), 0);
}

TEST_F(DeviceTest, ReverseStereoMovesEffectsToTheOtherSide) {
  shell::SetConfigWord(shell::kCfgRevStereoOnOff, 1);
  // The caller still gets logical channel 1; only the physical channel and its pan change.
  ASSERT_EQ(PlayEffectSound(1, 1, LongSound(), 64, 0), 1);
  EXPECT_TRUE(Sound().channels[2].buffer.exists);
  EXPECT_FALSE(Sound().channels[1].buffer.exists);
  EXPECT_EQ(Sound().channels[2].pan, 255);
}

}  // namespace
}  // namespace vv::audio
