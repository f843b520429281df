// "VaskVeltrix --headless --movie NAME" on the demo's movies: golden
// screenshots, subtitles shown and gone, the sound's sync marks against the
// presented frames (also across a lost and regained focus), the outro's
// overlays and fade, Esc, subtitles without sound, a missing movie, and the
// memory a 40 MB movie takes against the demo's.
//
// Golden pictures: see support/golden.h.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "audio/wav.h"
#include "movie/encode.h"
#include "platform/png.h"
#include "support/golden.h"
#include "support/run_command.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

const fs::path kData = fs::path(VV_BINARY_DIR) / "data";
// Start changes folder before it launches this path, so VV_BINARY_DIR has to be absolute.
const fs::path kGame = fs::path(VV_BINARY_DIR) / "bin" / "VaskVeltrix";
const fs::path kVvtool = fs::path(VV_BINARY_DIR) / "bin" / "vvtool";

struct Picture {
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  // The four RGBA bytes of one pixel, rows packed without padding: in a picture 640 wide, (20,
  // 250) begins at byte 4 * (250 * 640 + 20) = 640080. The position is not checked, so the caller
  // keeps it inside the picture.
  const uint8_t* At(int x, int y) const { return rgba.data() + 4 * (size_t(y) * w + x); }
};

Picture Load(const fs::path& p) {
  Picture pic;
  std::string error;
  // A failed read is recorded but does not stop the test, so callers can get an empty picture
  // back.
  EXPECT_TRUE(vv::platform::ReadPngRgba(p.string(), &pic.rgba, &pic.w, &pic.h, &error)) << error;
  return pic;
}

// The subtitle's light text colour somewhere in its band at the bottom.
bool SubtitleShown(const Picture& p) {
  // One matching pixel is enough. The check against the height makes an empty picture answer
  // false; the columns are not checked, so a picture must be at least 540 wide.
  for (int y = 440; y < 462 && y < p.h; ++y)
    for (int x = 100; x < 540; ++x) {
      const uint8_t* c = p.At(x, y);
      if (c[0] >= 240 && c[1] >= 232 && c[2] >= 192) return true;
    }
  return false;
}

// Loudest absolute value in [from, to), counted in single samples, not left-right pairs. The range
// is cut at the end of the sound, and an empty one gives 0. Widening to int first lets -32768
// count as 32768.
double Peak(const std::vector<int16_t>& s, size_t from, size_t to) {
  int peak = 0;
  for (size_t i = from; i < to && i < s.size(); ++i) peak = std::max(peak, std::abs(int(s[i])));
  return peak;
}

struct GameRun {
  // Stays -1 when the program did not exit by itself, for example when a signal ended it.
  int exit_code = -1;
  std::string err;
  long peak_kb = 0;  // the program's peak resident size
};

class DemoMovie : public ::testing::Test {
 protected:
  void SetUp() override {
    // The skip leaves SetUp at once, so neither the settings nor the test body runs.
    if (!fs::exists(kData / "MOVIES" / "DEMO16.AVX")) GTEST_SKIP() << "the demo data is not built (target demo_data)";
    // Set before the first Settings call, which passes this path to vvtool; Start hands the same
    // file to the game.
    registry_ = dir() / "registry.ini";
    Settings("settings create --directory '" + kData.string() + "'");
  }

  fs::path dir() const { return fs::path(scratch_.path()); }

  void Settings(const std::string& args) {
    const auto r = vv::testing::RunCommand("VASK_REGISTRY='" + registry_.string() + "' '" + kVvtool.string() + "' " +
                                           args + " 2>&1");
    // A failed assertion here returns from this helper only; the calling test is marked as failed
    // but goes on.
    ASSERT_EQ(r.status, 0) << r.out;
  }
  // The option block with one word changed (the defaults otherwise).
  void ConfigWord(int offset, int value) {
    std::string hex = "0000010001000100010023002000400000000100010001000000000000000000000000000000";
    char word[5];
    // Low byte first: 1 becomes "0100" and 300 (0x012C) becomes "2c01". Four digits and the
    // terminator fill the buffer.
    std::snprintf(word, sizeof word, "%02x%02x", value & 0xFF, (value >> 8) & 0xFF);
    // The offset counts bytes, and each byte is two digits: offset 4 replaces digits 8 to 11.
    hex.replace(size_t(offset) * 2, 4, word);
    Settings("settings set Config binary " + hex);
  }
  // The temporary stream closes at the end of the statement, so the text is on disk before a game
  // starts.
  void Write(const std::string& name, const std::string& text) { std::ofstream(dir() / name) << text; }

  // Runs the game in `data` with the test's settings; the child's own peak
  // resident size comes from wait4.
  GameRun Start(const std::string& args, const fs::path& data = kData) {
    // With exec the shell, then env, is replaced by the game under the same process id. Without it
    // wait4 would report on the shell, and the peak size would not be the game's.
    const std::string cmd = "cd '" + data.string() + "' && exec env VASK_REGISTRY='" + registry_.string() +
                            "' VASK_LOCK_FILE='" + (dir() / "lock").string() + "' '" + kGame.string() + "' --headless " +
                            args + " > '" + (dir() / "out.txt").string() + "' 2> '" + (dir() / "err.txt").string() + "'";
    GameRun r;
    // From here two processes run: the child turns into the shell and leaves with _exit if that
    // fails, so it never runs the test program's exit handlers or flushes its copied output
    // buffers.
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    int status = 0;
    struct rusage usage {};
    ::wait4(pid, &status, 0, &usage);
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Linux gives this value in kilobytes.
    r.peak_kb = usage.ru_maxrss;
    // Read only after the wait, when the output is complete. The next Start overwrites the file,
    // so the text is kept in the result.
    std::ifstream in(dir() / "err.txt");
    std::stringstream s;
    s << in.rdbuf();
    r.err = s.str();
    return r;
  }

  void ExpectGolden(const std::string& shot, const std::string& golden) {
    vv::testing::ExpectGoldenPicture(dir() / shot, golden);
  }

  // `vvtool movie sync` over the run's sound, frames and frame times: the
  // offsets of the marks, in milliseconds.
  std::vector<double> SyncOffsets(int* sound_marks) {
    // Needs an earlier Start that wrote a.wav, frames and times.txt into the scratch folder under
    // just these names.
    const auto r = vv::testing::RunCommand("'" + kVvtool.string() + "' movie sync '" + (dir() / "a.wav").string() + "' '" +
                                           (dir() / "frames").string() + "' '" + (dir() / "times.txt").string() + "'");
    EXPECT_EQ(r.status, 0) << r.out;
    std::vector<double> offsets;
    std::istringstream lines(r.out);
    std::string line;
    while (std::getline(lines, line)) {
      // The offset is the last field of a "mark " line. The space in the prefix keeps the closing
      // "marks " line out of the list.
      if (line.rfind("mark ", 0) == 0) offsets.push_back(std::stod(line.substr(line.rfind(' ') + 1)));
      // Skips the first count and stores the second. Without such a line the caller's value stays,
      // so it should start at 0.
      if (line.rfind("marks ", 0) == 0) std::sscanf(line.c_str(), "marks %*d sound_marks %d", sound_marks);
    }
    return offsets;
  }

  // Left and right samples alternate in the result, so one second is 2 * 44100 entries.
  std::vector<int16_t> Sound() {
    std::ifstream in(dir() / "a.wav", std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    vv::audio::WavData wav;
    std::string error;
    EXPECT_TRUE(vv::audio::ParseWav(bytes, &wav, &error)) << error;
    return wav.samples;
  }

  vv::testing::ScratchDir scratch_;
  fs::path registry_;
};

TEST_F(DemoMovie, PlaysWithSubtitlesShownAndGoneThenEnds) {
  const std::string d = dir().string();
  // At 12 frames a second these times fall near frames 2, 30, 42 and 60; frame 40, where the first
  // subtitle goes, comes at 3.33 s.
  Write("r.txt", "200 shot " + d + "/early.png\n2500 shot " + d + "/first.png\n3500 shot " + d +
                     "/between.png\n5000 shot " + d + "/second.png\n");
  const GameRun r = Start("--replay '" + d + "/r.txt' --movie DEMO.AVX --audio-out '" + d + "/a.wav'");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_FALSE(SubtitleShown(Load(dir() / "early.png")));
  EXPECT_TRUE(SubtitleShown(Load(dir() / "first.png")));
  EXPECT_FALSE(SubtitleShown(Load(dir() / "between.png"))) << "the first subtitle is gone at frame 40";
  EXPECT_TRUE(SubtitleShown(Load(dir() / "second.png")));
  ExpectGolden("early.png", "demo_movie_0200.png");
  ExpectGolden("first.png", "demo_movie_2500.png");
  ExpectGolden("between.png", "demo_movie_3500.png");
  ExpectGolden("second.png", "demo_movie_5000.png");
  // 96 frames at 12 a second, the last one's sound heard to its end.
  const std::vector<int16_t> sound = Sound();
  EXPECT_NEAR(double(sound.size()) / 2 / 44100, 8.0, 0.2);
  EXPECT_GT(Peak(sound, 0, sound.size()), 3000);
}

TEST_F(DemoMovie, PicturesKeepToTheSoundAlsoAcrossALostFocus) {
  double ended_ms[2] = {0, 0};
  for (const std::string replay : {"", "2500 deactivate\n3600 activate\n"}) {
    const std::string d = dir().string();
    // Pictures left by the first run would otherwise be measured against the second run's times.
    fs::remove_all(dir() / "frames");
    fs::create_directories(dir() / "frames");
    Write("r.txt", replay + "1 move 1 1\n");
    const GameRun r = Start("--replay '" + d + "/r.txt' --movie DEMO.AVX --audio-out '" + d + "/a.wav' --frames-dir '" + d +
                        "/frames' --frame-times '" + d + "/times.txt'");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    int sound_marks = 0;
    const std::vector<double> offsets = SyncOffsets(&sound_marks);
    EXPECT_EQ(sound_marks, 8) << replay;
    // Must stop the test here: the spread below dereferences the largest and smallest offset,
    // which an empty list does not have.
    ASSERT_EQ(offsets.size(), 8u) << replay;
    for (double o : offsets) EXPECT_NEAR(o, 0.0, 45.0) << replay;
    // A steady offset may reach 45 ms, but the marks may differ among themselves by less than 25
    // ms, which catches drift. One frame lasts 83 ms.
    EXPECT_LT(*std::max_element(offsets.begin(), offsets.end()) - *std::min_element(offsets.begin(), offsets.end()), 25.0);
    std::ifstream times(dir() / "times.txt");
    // Each line holds a number and a time in microseconds; the loop leaves the last frame's time,
    // in milliseconds, in the slot of this run.
    unsigned long long n = 0, us = 0;
    while (times >> n >> us) ended_ms[replay.empty() ? 0 : 1] = us / 1000.0;
  }
  // Picture, sound and clock stood still together for the 1.1 s away.
  EXPECT_NEAR(ended_ms[1] - ended_ms[0], 1100.0, 60.0);
}

TEST_F(DemoMovie, OutroShowsCreditsAndCyclesAndFadesToSilence) {
  const std::string d = dir().string();
  Write("r.txt", "2000 shot " + d + "/sky.png\n8000 shot " + d + "/credits.png\n14000 shot " + d + "/cycle.png\n");
  const GameRun r = Start("--replay '" + d + "/r.txt' --movie OUTRO.AVX --audio-out '" + d + "/a.wav'");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  ExpectGolden("sky.png", "outro_2000.png");
  ExpectGolden("credits.png", "outro_8000.png");
  ExpectGolden("cycle.png", "outro_14000.png");
  // The credits panel (its colour) in the see-through sky, then a cycle
  // picture over it at (35, 0).
  const Picture credits = Load(dir() / "credits.png"), cycle = Load(dir() / "cycle.png");
  EXPECT_LE(std::abs(credits.At(20, 250)[0] - 15) + std::abs(credits.At(20, 250)[2] - 35), 16);
  // The three colour bytes are copied into vectors because At returns pointers, and comparing
  // those would compare addresses.
  EXPECT_NE(std::vector<uint8_t>(credits.At(195, 120), credits.At(195, 120) + 3),
            std::vector<uint8_t>(cycle.At(195, 120), cycle.At(195, 120) + 3));
  // The sound fades out over the last sequence (2 s) and ends silent.
  const std::vector<int16_t> sound = Sound();
  // Both channels are counted, so a second is 88200 samples.
  const size_t end = sound.size(), second = 2 * 44100;
  // Guards the subtractions below, which are unsigned and would wrap on a short sound.
  ASSERT_GT(end, 10 * second);
  // This window, 5 s to 3 s before the end, lies wholly ahead of the 2 s fade.
  const double before = Peak(sound, end - 5 * second, end - 3 * second);
  EXPECT_GT(before, 1000);
  // A straight 2 s fade has 0.5 / 2 = 1/4 of its level left half a second before the end, and 0.05
  // / 2 = 1/40 at the last twentieth.
  EXPECT_LT(Peak(sound, end - second / 2, end), before / 4);
  EXPECT_LT(Peak(sound, end - second / 20, end), before / 40);
}

TEST_F(DemoMovie, EscapeEndsTheMovie) {
  const std::string d = dir().string();
  Write("r.txt", "1500 keydown ESCAPE\n");
  const GameRun r = Start("--replay '" + d + "/r.txt' --movie DEMO.AVX --frame-times '" + d + "/times.txt'");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  std::ifstream times(dir() / "times.txt");
  unsigned long long n = 0, us = 0, last = 0;
  while (times >> n >> us) last = us;
  // Shows that the movie was running before the key; an empty times file leaves 0 and fails here.
  EXPECT_GT(last, 1000000u);
  EXPECT_LT(last, 1700000u) << "ended within a key poll of Esc, not after 8 s";
}

TEST_F(DemoMovie, WithoutSoundSubtitlesShowWhateverTheOption) {
  ConfigWord(4, 0);  // DialogOnOff off
  const std::string d = dir().string();
  Write("r.txt", "2500 shot " + d + "/a.png\n");
  for (const bool sound : {true, false}) {
    const GameRun r = Start("--replay '" + d + "/r.txt' --movie DEMO.AVX" + std::string(sound ? "" : " --no-sound"));
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // With the option off, sound hides the subtitle and --no-sound brings it back.
    EXPECT_EQ(SubtitleShown(Load(dir() / "a.png")), !sound) << (sound ? "with sound" : "without sound");
  }
}

TEST_F(DemoMovie, MissingMovieIsSkippedWithoutADialog) {
  const fs::path empty = dir() / "data";
  fs::create_directories(empty);
  const GameRun r = Start("--movie DEMO.AVX", empty);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  // The game was asked for DEMO.AVX but names DEMO16.AVX, which is why the large movie below is
  // stored as BIG16.AVX and started as BIG.AVX.
  EXPECT_NE(r.err.find("MOVIES\\DEMO16.AVX"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("I/O Error"), std::string::npos) << r.err;
}

// The player streams: a 40 MB movie takes no more memory than the demo's.
TEST_F(DemoMovie, LargeMovieStreamsInTheSameMemory) {
  const fs::path big = dir() / "big";
  fs::create_directories(big / "MOVIES");
  std::vector<vv::movie::MovieSequenceInput> sequences(1);
  vv::movie::MovieSequenceInput& s = sequences[0];
  s.width = 640;
  s.height = 480;
  s.fps = 25;
  // The casts wrap at 256: entry 100 is (100, 44, 188).
  for (int i = 0; i < 256; ++i) s.palette.push_back({uint8_t(i), uint8_t(i * 3), uint8_t(i * 7)});
  // A fixed seed gives the same noise, and so the same movie, in each run.
  std::mt19937 rng(5);
  std::vector<uint8_t> movie;
  std::string error;
  // Noise does not compress: each frame is a whole picture of 300 KB.
  for (int f = 0; f < 136; ++f) {
    std::vector<uint8_t> pic(640 * 480);
    for (auto& p : pic) p = uint8_t(rng());
    s.frames.push_back(std::move(pic));
  }
  ASSERT_TRUE(vv::movie::EncodeAvx(sequences, {}, &movie, &error)) << error;
  // The pixels alone are 136 * 307200 = 41779200 bytes, just under the 41943040 asked for, so the
  // bytes added by the encoding count too. Mind this when changing the frame count.
  ASSERT_GE(movie.size(), 40u << 20);
  std::ofstream(big / "MOVIES" / "BIG16.AVX", std::ios::binary)
      .write(reinterpret_cast<const char*>(movie.data()), std::streamsize(movie.size()));
  // Taken now because s refers into sequences, which is emptied below.
  const size_t frames = s.frames.size();
  // The buffers are released before the forks: on Linux the peak size survives exec, so a child
  // forked from a large test process would start with that size as its own peak.
  movie.clear();
  movie.shrink_to_fit();
  sequences.clear();

  const std::string d = dir().string();
  const GameRun small = Start("--movie DEMO.AVX --frame-times '" + d + "/demo_times.txt'");
  const GameRun large = Start("--movie BIG.AVX --frame-times '" + d + "/big_times.txt'", big);
  ASSERT_EQ(small.exit_code, 0) << small.err;
  ASSERT_EQ(large.exit_code, 0) << large.err;
  // The exit code alone would not prove this, since a missing movie also ends with 0 but prints a
  // line.
  EXPECT_EQ(large.err, "") << "the whole 40 MB movie played";
  EXPECT_GT(frames, 100u);
  // The margin is 2 MB, a twentieth of the file, so holding the whole movie in memory would fail.
  EXPECT_NEAR(double(large.peak_kb), double(small.peak_kb), 2048.0)
      << "peak resident size: " << large.peak_kb << " KB for 40 MB, " << small.peak_kb << " KB for the demo";
  std::printf("peak resident size of --movie: demo %ld KB, 40 MB movie %ld KB\n", small.peak_kb, large.peak_kb);
}

}  // namespace
