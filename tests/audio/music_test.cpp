// Music: the chunked track stream against whole-data decoding, the MUSIC
// and MUSICVOLUME behaviour with fades, scene-start choice and chapters,
// the speech ramp, and a run that mixes an effect over a playing track.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "audio/adpcm.h"
#include "audio/adpcm_encode.h"
#include "audio/effects.h"
#include "audio/music.h"
#include "audio/music_stream.h"
#include "audio/volume.h"
#include "device_fixture.h"

namespace vv::audio {
namespace {

using testing::Decoded;
using testing::DeviceTest;
using testing::Mix;

// Checks music playback at two levels. The stream tests encode a tone into an in-memory track,
// pull it through FillAll and compare the samples or the length with what the track should give.
// The MusicTest cases work in a scratch directory with two one-second looping tracks and call the
// interface tick by hand, so the level after a given number of ticks is exact. State lives in the
// global music and sound objects, which the fixture resets around each test.
std::vector<int16_t> StereoTone(size_t frames, double hz_left, double hz_right) {
  std::vector<int16_t> lr(frames * 2);
  for (size_t i = 0; i < frames; ++i) {
    lr[2 * i] = int16_t(8000 * std::sin(2 * M_PI * hz_left * double(i) / 44100));
    lr[2 * i + 1] = int16_t(8000 * std::sin(2 * M_PI * hz_right * double(i) / 44100));
  }
  return lr;
}

// Collects up to the given number of frames, trimming the last request so the result never exceeds
// it. Only a return of 0 counts as the end of the track; a short piece is kept and more is asked
// for.
std::vector<int16_t> FillAll(MusicStream& s, size_t frames, size_t piece) {
  std::vector<int16_t> out;
  std::vector<int16_t> buf(piece * 2);
  while (out.size() < frames * 2) {
    const size_t n = s.Fill(buf.data(), std::min(piece, frames - out.size() / 2));
    out.insert(out.end(), buf.begin(), buf.begin() + long(n * 2));
    if (n == 0) break;
  }
  return out;
}

// The 1,500,000 frames cross the loop end twice: first after 650,000 frames, then after another
// 550,000, at 1,200,000. The run stops at frame 400,000 of the track, and the 50,000 frames behind
// the loop end must never be heard.
TEST(MusicStreamTest, ChunkedStreamEqualsWholeDecodingAcrossWindowsAndLoops) {
  // Longer than one read window (3 x 88,064 compressed bytes) so the stream
  // refills its window, then loops back to a point in an earlier window.
  const size_t frames = 700000;
  const auto file = EncodeAdpcmStereoFile(StereoTone(frames, 440, 660), LoopPoints{100000, 650000});
  SndHeader h;
  ASSERT_TRUE(ParseSndHeader(file, &h));
  AdpcmDecoder whole;
  InitAdpcm(whole, h, std::span(file).subspan(kSndHeaderSize), 2);
  std::vector<int16_t> ref(2 * 1500000);
  ASSERT_EQ(DecodeAdpcmStereo(whole, true, ref.data(), ref.size()), ref.size());
  // Neither size divides 650,000, so the first jump falls inside a requested piece. The output
  // must not depend on where the pieces are cut.
  for (size_t piece : {2205u, 777u}) {
    std::string error;
    auto s = MusicStream::Open(MemoryTrack(file), &error);
    ASSERT_TRUE(s) << error;
    EXPECT_TRUE(s->Loops());
    EXPECT_EQ(FillAll(*s, 1500000, piece), ref) << "pieces of " << piece;
  }
}

TEST(MusicStreamTest, TrackWithoutLoopEndsAtItsOutputSize) {
  const auto file = EncodeAdpcmStereoFile(StereoTone(1000, 300, 300), LoopPoints{});
  std::string error;
  auto s = MusicStream::Open(MemoryTrack(file), &error);
  ASSERT_TRUE(s);
  EXPECT_FALSE(s->Loops());
  EXPECT_EQ(FillAll(*s, 5000, 300).size(), 2u * 1000);
}

TEST(MusicStreamTest, BadTracksAreRefusedOrEndEarly) {
  std::string error;
  EXPECT_FALSE(MusicStream::Open(MemoryTrack({1, 2, 3}), &error));
  auto mono = EncodeAdpcmMonoSnd(std::vector<int16_t>(100, 5), LoopPoints{});
  EXPECT_FALSE(MusicStream::Open(MemoryTrack(mono), &error));
  EXPECT_NE(error.find("type 50"), std::string::npos);
  // A track cut short of what its header promises, looping past the cut.
  auto cut = EncodeAdpcmStereoFile(StereoTone(4000, 300, 300), LoopPoints{0, 4000});
  // A stereo frame takes one compressed byte, so 800 bytes give 800 frames. The loop end at 4000
  // is never reached; jumping back at the cut would fill all 100,000 frames instead.
  cut.resize(kSndHeaderSize + 800);
  auto s = MusicStream::Open(MemoryTrack(cut), &error);
  ASSERT_TRUE(s);
  EXPECT_EQ(FillAll(*s, 100000, 1000).size(), 2u * 800);
}

class MusicTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    ResetMusic();
    old_cwd_ = std::filesystem::current_path();
    dir_ = std::filesystem::temp_directory_path() / ("vv_music_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_ / "MUSIC");
    // Tracks are looked up in MUSIC below the current directory, so the test has to move there.
    // TearDown moves back before it deletes the directory.
    std::filesystem::current_path(dir_);
    WriteTrack("TRACK-01.PMS", 200, 400);
    WriteTrack("TRACK-02.PMS", 500, 700);
  }
  void TearDown() override {
    ResetSound();  // closes the track files
    std::filesystem::current_path(old_cwd_);
    std::filesystem::remove_all(dir_);
    ResetMusic();
    DeviceTest::TearDown();
  }
  void WriteTrack(const std::string& name, double hl, double hr) {
    // The loop spans the whole second, so a track plays on however long a test runs. Whole-number
    // frequencies complete whole cycles in that second, so the tone meets itself at the jump.
    const auto bytes = EncodeAdpcmStereoFile(StereoTone(44100, hl, hr), LoopPoints{0, 44100});
    std::ofstream(dir_ / "MUSIC" / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                                  long(bytes.size()));
  }
  static void Ticks(int n) {
    for (int i = 0; i < n; ++i) MusicInterfaceTick();
  }
  static int32_t MusicDb() { return Sound().channels[kMusicChannel].volume_db; }

  std::filesystem::path old_cwd_, dir_;
};

// With step 10 the level climbs 10, 20 and so on to 60, then is held at 64 instead of 70; eleven
// ticks are more than enough. The channel gets the doubled level, hence VolumeToDb(20) at level
// 10.
TEST_F(MusicTest, StartTrackFadesIn) {
  ASSERT_EQ(StartTrack(MusicPath("TRACK-01.PMS"), "TRACK-01.PMS", 10), 0);
  EXPECT_EQ(Music().current_track, "TRACK-01.PMS");
  EXPECT_TRUE(ChannelPlaying(kMusicChannel));
  EXPECT_EQ(MusicDb(), kSilentDb) << "starts silent";
  Ticks(1);
  EXPECT_EQ(Music().level, 10);
  EXPECT_EQ(MusicDb(), VolumeToDb(20));
  Ticks(10);
  EXPECT_EQ(Music().level, 64);
  EXPECT_FALSE(Music().fade_in);
  EXPECT_EQ(StartTrack(MusicPath("NOPE.PMS"), "NOPE.PMS", 0), 1) << "a missing track is not played";
  EXPECT_EQ(Music().current_track, "TRACK-01.PMS");
}

TEST_F(MusicTest, FadeInStopsAtOptionTimesFactor) {
  shell::SetConfigWord(shell::kCfgMusicVol, 100);
  Music().volume_factor = 0.5f;
  ASSERT_EQ(StartTrack(MusicPath("TRACK-01.PMS"), "TRACK-01.PMS", 3), 0);
  // The ceiling is 100 x 0.5 = 50. Sixteen steps of 3 give 48, and the next must stop at 50, not
  // 51.
  Ticks(100);
  EXPECT_EQ(Music().level, 50);
}

// The two numbers are the fade-out and fade-in steps. A result of true means the macro must wait
// and repeat the same command; false means the command is done.
TEST_F(MusicTest, MusicCommand) {
  ASSERT_FALSE(MusicCommand("TRACK-01.PMS", 0, 0)) << "a = 0 changes at once";
  Ticks(1);
  EXPECT_EQ(Music().level, 64) << "step 0 sets the volume at once";
  EXPECT_FALSE(MusicCommand("TRACK-01.PMS", 5, 5)) << "the current track: nothing, even with fades";
  EXPECT_EQ(Music().fade_out, kFadeIdle);

  // A fade-out keeps the macro waiting, then the new track fades in.
  EXPECT_TRUE(MusicCommand("TRACK-02.PMS", 20, 16));
  int waits = 0;
  // Polls as a macro does: the call that finds the old track faded out starts the new one and
  // returns false. The limit keeps an endless fade from hanging the test.
  while (MusicCommand("TRACK-02.PMS", 20, 16)) {
    Ticks(1);
    ASSERT_LT(++waits, 100);
  }
  EXPECT_EQ(waits, 4) << "64 -> 44 -> 24 -> 4 -> faded";
  EXPECT_EQ(Music().current_track, "TRACK-02.PMS");
  EXPECT_EQ(Music().fade_out, kFadeIdle);
  EXPECT_TRUE(Music().fade_in);
  Ticks(4);
  EXPECT_EQ(Music().level, 64);
}

// With music off the command returns false despite its fade steps, so no macro waits, yet the name
// is kept. Switching music on starts that track without another command.
TEST_F(MusicTest, MusicOffRemembersTheTrackForLater) {
  SetMusicEnabled(false);
  EXPECT_FALSE(MusicCommand("TRACK-02.PMS", 10, 10));
  EXPECT_FALSE(ChannelPlaying(kMusicChannel));
  EXPECT_EQ(Music().current_track, "TRACK-02.PMS");
  SetMusicEnabled(true);
  EXPECT_TRUE(ChannelPlaying(kMusicChannel));
}

TEST_F(MusicTest, StopMusicAndVolumeCommand) {
  ASSERT_EQ(StartTrack(MusicPath("TRACK-01.PMS"), "TRACK-01.PMS", 0), 0);
  Ticks(1);
  MusicVolumeCommand(0.5f);
  EXPECT_EQ(MusicDb(), VolumeToDb(64));  // trunc(64 x 0.5) doubled
  StopMusic();
  EXPECT_FALSE(ChannelPlaying(kMusicChannel));
  EXPECT_EQ(Music().level, 0);
}

// The number comes from the digits after the two letters: the B of SC031B is ignored, and no
// digits give 0. The cases sit on the chapter edges 30/31, 74/75 and 99/100. Scene 250 is in
// chapter 2, so chapters do not simply rise with the number.
TEST(MusicScene, NumbersAndChapters) {
  struct Case {
    const char* file;
    int number, chapter;
  };
  const Case cases[] = {{"SC002.CCG", 2, 1},   {"SC000D.CCG", 0, 1},  {"SC030.CCG", 30, 1},
                        {"SC031B.CCG", 31, 2}, {"SC074.CCG", 74, 2},  {"SC075.CCG", 75, 3},
                        {"SC099.CCG", 99, 3},  {"SC100.CCG", 100, 4}, {"SC250.CCG", 250, 2},
                        {"SC", 0, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(SceneNumber(c.file), c.number) << c.file;
    EXPECT_EQ(ChapterOfScene(SceneNumber(c.file)), c.chapter) << c.file;
  }
}

TEST_F(MusicTest, SceneStartStartsOnlyAnotherTrack) {
  SceneStartMusic("SC080.CCG", "TRACK-01.PMS");
  EXPECT_EQ(Music().chapter, 3);
  EXPECT_EQ(Music().current_track, "TRACK-01.PMS");
  Ticks(1);
  EXPECT_EQ(Music().level, 64) << "no fade-in";
  Music().level = 33;  // a mark: the same track must not restart
  SceneStartMusic("SC081.CCG", "TRACK-01.PMS");
  EXPECT_EQ(Music().level, 33);
}

TEST_F(MusicTest, SpeechLowersAndRaisesTheMusic) {
  shell::SetConfigWord(shell::kCfgMusDownOnOff, 1);
  ASSERT_EQ(StartTrack(MusicPath("TRACK-01.PMS"), "TRACK-01.PMS", 0), 0);
  Ticks(1);
  MusicSpeechStarts();
  EXPECT_EQ(Music().ramp_target, 32) << "half of 64 when not below half the speech volume";
  Ticks(40);
  EXPECT_FALSE(Music().ramp_down);
  EXPECT_EQ(MusicDb(), VolumeToDb(64));
  MusicSpeechEnds();
  Ticks(40);
  EXPECT_EQ(MusicDb(), VolumeToDb(128));

  shell::SetConfigWord(shell::kCfgMusicVol, 20);
  MusicSpeechStarts();
  EXPECT_EQ(Music().ramp_target, 20) << "quieter than half the speech volume: unchanged";
  shell::SetConfigWord(shell::kCfgMusDownOnOff, 0);
  // Cleared by hand so that the check sees only what the next call does, not a flag left by the
  // call before.
  Music().ramp_down = false;
  MusicSpeechStarts();
  EXPECT_FALSE(Music().ramp_down) << "option off";
}

TEST_F(MusicTest, EffectOverMusicIsHeard) {
  // What the platform would capture: a second of output with the worker
  // every 50 ms and the interface tick every 14 ms or so.
  ASSERT_EQ(StartTrack(MusicPath("TRACK-01.PMS"), "TRACK-01.PMS", 0), 0);
  ASSERT_EQ(PlayEffectSound(1, 0, Decoded(std::vector<int16_t>(11025, 12000)), 64, 0), 1);
  std::vector<int16_t> captured;
  // Twenty rounds of 2205 frames make the 44,100 frames examined below. The ticks come first
  // because the track starts silent and needs one to get its volume; the refill follows the mix to
  // replace what was played.
  for (int round = 0; round < 20; ++round) {
    Ticks(4);
    const auto out = Mix(2205);
    captured.insert(captured.end(), out.begin(), out.end());
    RefillRound();
  }
  // The first half second: the effect on the left over the music; then the
  // music alone, different on each side (200 Hz left, 400 Hz right).
  double left_early = 0, right_late = 0, left_late = 0;
  int crossings_l = 0, crossings_r = 0;
  // Summed with sign, so the music's 100 whole cycles cancel and about 12,000 from the effect
  // remains. The later sums need absolute values, or the music alone would average to nearly
  // nothing.
  for (size_t i = 0; i < 22050; ++i) left_early += captured[2 * i];
  for (size_t i = 22050 + 100; i < 44100; ++i) {
    left_late += std::abs(captured[2 * i]);
    right_late += std::abs(captured[2 * i + 1]);
    crossings_l += (captured[2 * i] >= 0) != (captured[2 * i - 2] >= 0);
    crossings_r += (captured[2 * i + 1] >= 0) != (captured[2 * i - 1] >= 0);
  }
  EXPECT_GT(left_early / 22050, 10000) << "the effect dominates the left";
  EXPECT_GT(left_late / 22000, 3000) << "music on the left";
  EXPECT_GT(right_late / 22000, 3000) << "music on the right";
  // A tone crosses zero twice a cycle, so half a second of 200 Hz gives 200 crossings and 400 Hz
  // gives 400. Swapped sides would fail both checks.
  EXPECT_NEAR(crossings_l, 2 * 200 / 2, 10);
  EXPECT_NEAR(crossings_r, 2 * 400 / 2, 10);
  EXPECT_FALSE(ChannelPlaying(1));
  EXPECT_TRUE(ChannelPlaying(kMusicChannel));
}

}  // namespace
}  // namespace vv::audio
