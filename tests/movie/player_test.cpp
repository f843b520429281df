// The movie player on small movies made here: the header check, frame
// periods, the lead steering, a stall and its recovery, the end after the
// last sequence, subtitles handed over on one frame, the outro's overlays
// and fade, the redraw, and what a missing movie does instead of a dialog.
#include <gtest/gtest.h>

#include <algorithm>

#include "audio/volume.h"
#include "io/io_error.h"
#include "player_fixture.h"

namespace vv::movie::test {
namespace {

TEST_F(PlayerTest, OnlyByte3Of16IsAMovie) {
  for (const uint8_t mark : {15, 17, 16}) {
    std::vector<uint8_t> bytes = EncodeMovie({MovingBar(3, 25)});
    bytes[3] = mark;
    Write("MOVIES/M16.AVX", bytes);
    ASSERT_EQ(Open("M"), 1);
    EXPECT_EQ(PlayMovieStep(), mark == 16 ? 1 : -1) << int(mark);
    EXPECT_EQ(CloseMovie(), 1);
  }
}

TEST_F(PlayerTest, FramePeriodIs200OverTheFrameRate) {
  const struct {
    int fps;
    int ticks;
  } cases[] = {{25, 8}, {15, 13}, {12, 16}, {200, 1}};
  for (const auto& c : cases) {
    Write("MOVIES/M16.AVX", EncodeMovie({MovingBar(2, c.fps)}));
    ASSERT_EQ(Open("M"), 1);
    EXPECT_EQ(Player().frame_period, 10) << "before the first sequence header";
    while (Player().decode.number == 0) ASSERT_EQ(Step(), 1);
    EXPECT_EQ(Player().frame_period, c.ticks) << c.fps << " fps";
    CloseMovie();
  }
}

TEST_F(PlayerTest, TheSoundsLeadSteersTheNextFrame) {
  WithSound();
  Write("MOVIES/M16.AVX", EncodeMovie({MovingBar(10, 25)}));
  ASSERT_EQ(Open("M"), 1);
  while (Player().setup != 0) ASSERT_EQ(PlayMovieStep(), 1);
  ASSERT_TRUE(Player().sound_playing);
  const struct {
    uint32_t lead;
    int change;
  } cases[] = {{420000, -10}, {438000, -1}, {440000, 0}, {441999, 0}, {442000, 1}, {500000, 30}};
  for (const auto& c : cases) {
    MovieState& s = Player();
    s.ring_write = (audio::ChannelPosition(kMovieChannel) + c.lead) % kSoundRingBytes;
    s.due = 0;
    FeedMovieAudio({});
    EXPECT_EQ(s.due, c.change) << "lead " << c.lead;
  }
}

TEST_F(PlayerTest, PicturesKeepToTheSoundTheyCameWith) {
  // Frame by frame the sound written stays about 2.5 seconds ahead of what
  // is heard, whatever the period rounding (12 fps: 16 ticks for 83 ms).
  WithSound();
  Write("MOVIES/M16.AVX", EncodeMovie({MovingBar(60, 12)}));
  ASSERT_EQ(Open("M"), 1);
  int shown = 0, r;
  do {
    r = Step();
    if (Player().decode.number != shown && Player().decode.number > 24) {
      const uint32_t heard = audio::ChannelPosition(kMovieChannel);
      const uint32_t lead = (Player().ring_write + kSoundRingBytes - heard) % kSoundRingBytes;
      EXPECT_NEAR(double(lead), 440000.0 + 14700.0, 14700.0) << "frame " << Player().decode.number;
    }
    shown = Player().decode.number;
  } while (r == 1);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(shown, 60);
}

TEST_F(PlayerTest, LateFrameStallsSilentlyThenResumesWhereTheSoundComesRound) {
  WithSound();
  Write("MOVIES/M16.AVX", EncodeMovie({MovingBar(100, 25)}));
  ASSERT_EQ(Open("M"), 1);
  while (Player().decode.number < 25) ASSERT_EQ(Step(), 1);
  const int before = Player().decode.number;
  const uint32_t shown = Player().shown_position;
  Freeze(3500);  // the player gets no turn for 3.5 seconds; the sound plays on

  auto& clock = platform::Get();
  const uint64_t stalled_at = clock.NowMicros();
  int64_t read_before = Player().bytes_read;
  bool stalled = false;
  for (;;) {
    ASSERT_EQ(Step(), 1);
    if (Player().stall == 0 && stalled) break;
    ASSERT_GT(Player().stall, 0) << "the first step after the freeze stalls";
    stalled = true;
    EXPECT_EQ(ChannelVolumeDb(), audio::kSilentDb);
    EXPECT_LE(Player().bytes_read - read_before, int64_t(kStallReadBytes)) << "a stall step reads 8,192 bytes at most";
    EXPECT_EQ(Player().decode.number, before) << "no frame while stalled";
    read_before = Player().bytes_read;
  }
  // Recovered once the ring came round to where the last frame was shown:
  // 5 s of ring, 3.5 s of it passed in the freeze.
  const uint32_t now = audio::ChannelPosition(kMovieChannel);
  EXPECT_LE(now > shown ? now - shown : shown - now, kRecoveryWindowBytes + 4000);
  EXPECT_NEAR(double(clock.NowMicros() - stalled_at), 1.45e6, 0.15e6);
  EXPECT_EQ(Player().decode.number, before + 1) << "and the next frame follows";
  EXPECT_EQ(ChannelVolumeDb(), audio::VolumeToDb(2 * 50)) << "2 x MusicVol again";
  EXPECT_EQ(PlayToEnd(), 0);
  EXPECT_EQ(Player().decode.number, 100);
}

TEST_F(PlayerTest, EndsAfterTheLastSequenceWithBlocksLeft) {
  std::vector<uint8_t> bytes = EncodeMovie({MovingBar(25, 25), MovingBar(50, 25)});
  bytes[0] = 1;  // the header counts one sequence; the second one's blocks follow
  Write("MOVIES/M16.AVX", bytes);
  ASSERT_EQ(Open("M"), 1);
  int frames = 0, last = 0;
  int r;
  do {
    r = Step();
    if (Player().decode.number != last) ++frames;
    last = Player().decode.number;
  } while (r == 1);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(frames, 25);
  EXPECT_LT(Player().bytes_read, Player().file_length);
}

TEST_F(PlayerTest, ASubtitleIsReplacedOnTheFrameThePreviousEnds) {
  Write("MOVIES/M16.AVX", EncodeMovie({MovingBar(12, 25, 640, 480)}));
  Write("MOVIES/M16.DLG", [] {
    std::vector<uint8_t> b = Subtitle(2, 5, 100, 400, 40, 10, 0xF81F);
    const std::vector<uint8_t> second = Subtitle(5, 8, 300, 400, 40, 10, 0x07FF);
    b.insert(b.end(), second.begin(), second.end());
    return b;
  }());
  ASSERT_EQ(Open("M"), 1);
  struct Seen {
    bool a, b;
  };
  std::vector<Seen> seen;
  int last = 0, r;
  do {
    r = Step();
    if (Player().decode.number != last) {
      last = Player().decode.number;
      seen.push_back({Pixel(110, 405) == 0xF81F, Pixel(310, 405) == 0x07FF});
    }
  } while (r == 1);
  ASSERT_EQ(seen.size(), 12u);
  for (int f = 1; f <= 12; ++f) {
    EXPECT_EQ(seen[f - 1].a, f >= 2 && f < 5) << "frame " << f;
    EXPECT_EQ(seen[f - 1].b, f >= 5 && f < 8) << "frame " << f;
  }
  // What the first one covered is the movie's picture again, not the subtitle.
  EXPECT_NE(Pixel(110, 405), 0xF81F);
}

TEST_F(PlayerTest, SubtitlesOnlyWithTheDialogOptionOrWithoutSound) {
  const struct {
    bool sound;
    int dialog;
    bool shown;
  } cases[] = {{true, 1, true}, {true, 0, false}, {false, 0, true}};
  for (const auto& c : cases) {
    audio::ResetSound();
    if (c.sound) WithSound();
    shell::SetConfigWord(shell::kCfgDialogOnOff, uint16_t(c.dialog));
    Write("MOVIES/M16.AVX", EncodeMovie({MovingBar(6, 25, 320, 240)}));
    Write("MOVIES/M16.DLG", Subtitle(1, 6, 10, 250, 20, 5, 0xF81F));
    ASSERT_EQ(Open("M"), 1);
    std::fill(gfx::Display().work.begin(), gfx::Display().work.end(), 0);
    while (Player().decode.number < 3) ASSERT_EQ(Step(), 1);
    EXPECT_EQ(Pixel(15, 252) == 0xF81F, c.shown) << "sound " << c.sound << ", option " << c.dialog;
    CloseMovie();
  }
}

TEST_F(PlayerTest, SubtitlesAreClippedToTheScreenAndConvertedFor555) {
  gfx::UseOffscreenWorkSurface(true);
  Write("MOVIES/M16.AVX", EncodeMovie({MovingBar(3, 25)}));
  Write("MOVIES/M16.DLG", Subtitle(1, 3, 620, 470, 60, 30, 0xFFFF));
  ASSERT_EQ(Open("M"), 1);
  std::fill(gfx::Display().work.begin(), gfx::Display().work.end(), 0);
  while (Player().decode.number < 1) ASSERT_EQ(Step(), 1);
  EXPECT_EQ(Pixel(639, 479), gfx::To555(0xFFFF));
  EXPECT_EQ(Pixel(640, 479), 0) << "nothing right of the screen";
  CloseMovie();
}

TEST_F(PlayerTest, RedrawShowsTheLastDecodedPictureAgain) {
  EXPECT_EQ(RedrawMovieFrame(), 1) << "no movie open: the game repaints itself";
  Write("MOVIES/M16.AVX", EncodeMovie({MovingBar(10, 25, 640, 480)}));
  ASSERT_EQ(Open("M"), 1);
  while (Player().decode.number < 6) ASSERT_EQ(Step(), 1);
  const std::vector<uint16_t> shown = gfx::Display().work;
  // The surface is lost for two frames: they still reach the index frame.
  gfx::DisplayState& d = gfx::Display();
  uint16_t* pixels = d.surface_pixels;
  d.surface_pixels = nullptr;
  d.surface_pitch = 0;
  while (Player().decode.number < 8) ASSERT_EQ(Step(), 1);
  d.surface_pixels = pixels;
  d.surface_pitch = gfx::kWorkWidth;
  std::fill(d.work.begin(), d.work.end(), 0x1234);
  EXPECT_EQ(RedrawMovieFrame(), 0);
  // The bar has moved on by two columns since `shown`.
  EXPECT_EQ(Pixel(7, 0), Pixel(7, 1));
  EXPECT_NE(Pixel(7, 0), shown[7]);
  EXPECT_EQ(Pixel(100, 300), shown[300 * gfx::kWorkWidth + 100]);
  EXPECT_EQ(Pixel(700, 0), 0x1234) << "only the screen is drawn";
  CloseMovie();
  EXPECT_EQ(RedrawMovieFrame(), 1);
}

// The outro: 20 short sequences; the credits go into the background after
// 4, the cycle pictures run from 7 to 18, the sound fades over the 20th.
TEST_F(PlayerTest, OutroOverlaysAndFadeFollowTheFinishedSequences) {
  WithSound();
  std::vector<MovieSequenceInput> sequences;
  for (int k = 0; k < 20; ++k) {
    MovieSequenceInput s = MovingBar(k == 7 ? 80 : 4, 25, 640, 480);
    for (auto& pic : s.frames) std::fill(pic.begin(), pic.begin() + 640 * 200, 0);  // the top is see-through
    sequences.push_back(std::move(s));
  }
  Write("MOVIES/OUTRO16.AVX", EncodeMovie(sequences));
  WriteOutroPictures("OUTRO");
  ASSERT_EQ(Open("OUTRO", MovieMode::Outro), 1);
  bool background = false, credits = false, cycle = false;
  uint16_t still = 0;
  int r, last = -1;
  do {
    r = Step();
    const MovieState& s = Player();
    if (s.decode.number == last) continue;
    last = s.decode.number;
    const int n = s.decode.number;
    if (s.finished < 4) background |= Pixel(500, 50) == 0x4208;
    if (s.finished >= 4 && s.finished < 7) credits |= Pixel(100, 50) == 0x07E0;
    if (s.finished >= 7 && s.finished <= 18) cycle |= Pixel(40, 5) == (n % 3 == 0 ? 0xF800 : n % 3 == 1 ? 0x001F : 0xFFE0);
    // While 7 are finished, frames 2-75 leave the picture as frame 1 drew
    // it: the bar reaches column 75 only when drawing resumes.
    if (s.finished == 7 && n == 1) still = Pixel(75, 300);
    if (s.finished == 7 && n == 75) { EXPECT_EQ(Pixel(75, 300), still); }
    if (s.finished == 7 && n == 76) { EXPECT_NE(Pixel(75, 300), still); }
  } while (r == 1);
  EXPECT_EQ(r, 0);
  EXPECT_TRUE(background) << "the see-through top shows the background picture";
  EXPECT_TRUE(credits) << "the credits show through after 4 sequences";
  EXPECT_TRUE(cycle) << "the cycle pictures follow the frame number";
  EXPECT_EQ(Player().finished, 20);
  EXPECT_EQ(ChannelVolumeDb(), audio::kSilentDb) << "volume 0 on the last frame";
  // Drawn again, index 0 is the background (with the first cycle picture in
  // it since 7 sequences), not palette entry 0.
  std::fill(gfx::Display().work.begin(), gfx::Display().work.end(), 0x1234);
  EXPECT_EQ(RedrawMovieFrame(), 0);
  EXPECT_EQ(Pixel(500, 50), 0x4208);
  EXPECT_EQ(Pixel(40, 5), 0xF800);
}

TEST_F(PlayerTest, MissingMovieIsSkippedWithOneLineAndNoDialog) {
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(Open("NONE"), -1);
  EXPECT_EQ(io::FileErrorHandler() == &io::ShowIoError, false) << "the movie's handler stays until closing";
  EXPECT_EQ(CloseMovie(), 1);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("MOVIES\\NONE16.AVX"), std::string::npos) << err;
  EXPECT_EQ(err.find("I/O Error"), std::string::npos) << "no dialog: " << err;
  EXPECT_TRUE(io::FileErrorHandler() == &io::ShowIoError) << "closing restores the default handler";
  EXPECT_EQ(RedrawMovieFrame(), 1);
}

TEST_F(PlayerTest, MissingOutroSideFileSkipsTheOutro) {
  Write("MOVIES/OUTRO16.AVX", EncodeMovie({MovingBar(3, 25)}));
  for (const char* missing : {"MOVIES/credits.pbm", "MOVIES/cykl2.bm", "MOVIES/OUTRO16.BM"}) {
    WriteOutroPictures("OUTRO");
    std::filesystem::remove(std::filesystem::path(dir_.path()) / missing);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Open("OUTRO", MovieMode::Outro), -1) << missing;
    EXPECT_EQ(CloseMovie(), 1);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(std::filesystem::path(missing).filename().string()), std::string::npos) << err;
    EXPECT_EQ(err.find("I/O Error"), std::string::npos) << err;
  }
  std::filesystem::remove(std::filesystem::path(dir_.path()) / "MOVIES/credits.pbm");
  EXPECT_EQ(Open("OUTRO", MovieMode::Plain), 1) << "the plain mode needs none of them";
}

}  // namespace
}  // namespace vv::movie::test
