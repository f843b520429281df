// vvtool movie sync: how far a played movie's pictures are from its sound.
// A movie with sync marks (a click in the sound and a white square on the
// same frame) is played headless with its sound, its presented frames and
// their times written out; this pairs each click with the first presented
// frame that shows the square.
#include "tools/movie_sync.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "audio/wav.h"
#include "platform/png.h"

namespace vv::tools {
namespace {

// The area of the picture that MarkShown averages, in pixels from the top left corner. Without
// --mark it is the 24 by 24 square at 0,0.
struct Rect {
  int x = 0, y = 0, w = 24, h = 24;
};

// Onsets in microseconds: the first sample at half the loudest, at least
// half a second after the previous onset.
std::vector<double> SoundOnsets(const audio::WavData& wav) {
  int peak = 0;
  // Samples are widened to int first, since the magnitude of -32768 does not fit in 16 bits.
  for (int16_t v : wav.samples) peak = std::max(peak, std::abs(int(v)));
  std::vector<double> onsets;
  // Without this return a silent sound would have a threshold of 0, and its zero samples would
  // count as loud.
  if (peak == 0) return onsets;
  const size_t channels = size_t(std::max(wav.channels, 1));
  const size_t frames = wav.samples.size() / channels;
  size_t last = 0;
  bool any = false;
  for (size_t f = 0; f < frames; ++f) {
    bool loud = false;
    // One loud channel is enough. Doubling the sample instead of halving the peak avoids rounding:
    // with a peak of 101, 50 is quiet and 51 is loud.
    for (size_t c = 0; c < channels; ++c) loud |= 2 * std::abs(int(wav.samples[f * channels + c])) >= peak;
    // The gap runs from the last accepted onset, not from the last loud sample: at 48000 Hz an
    // onset at frame 1000 blocks others until frame 25000. The flag lets the first onset through
    // however early it comes.
    if (!loud || (any && f - last < wav.rate / 2)) continue;
    onsets.push_back(double(f) * 1e6 / wav.rate);
    last = f;
    any = true;
  }
  return onsets;
}

// Takes the darkest channel of each pixel, so a pure red pixel adds 0 and only near-white areas
// reach the mean of 200. The rectangle is cut at the right and bottom edges of the picture; if
// nothing is left, the mark is not shown.
bool MarkShown(const std::vector<uint8_t>& rgba, int w, int h, const Rect& r) {
  long sum = 0, n = 0;
  for (int y = r.y; y < std::min(h, r.y + r.h); ++y)
    for (int x = r.x; x < std::min(w, r.x + r.w); ++x) {
      const uint8_t* p = rgba.data() + 4 * (size_t(y) * w + x);
      sum += std::min({p[0], p[1], p[2]});
      ++n;
    }
  return n > 0 && sum >= 200 * n;
}

}  // namespace

int MovieSync(Args& args) {
  const bool json = TakeFlag(args, "--json");
  std::string mark_text;
  Rect mark;
  if (TakeOption(args, "--mark", &mark_text) &&
      std::sscanf(mark_text.c_str(), "%d,%d,%d,%d", &mark.x, &mark.y, &mark.w, &mark.h) != 4)
    return Fail("movie sync: --mark takes X,Y,W,H");
  if (args.size() != 3) return Fail("movie sync takes SOUND.wav FRAMES_DIR FRAME_TIMES");
  std::vector<uint8_t> bytes;
  if (!ReadAll(args[0], &bytes)) return Fail("cannot read " + args[0]);
  audio::WavData wav;
  std::string error;
  if (!audio::ParseWav(bytes, &wav, &error)) return Fail(args[0] + ": " + error);
  const std::vector<double> sound = SoundOnsets(wav);

  std::ifstream times(args[2]);
  if (!times) return Fail("cannot read " + args[2]);
  struct Seen {
    unsigned long long frame;
    double us;
  };
  std::vector<Seen> pictures;
  bool shown_before = false;
  unsigned long long number, us;
  std::vector<uint8_t> rgba;
  while (times >> number >> us) {
    char name[32];
    std::snprintf(name, sizeof name, "/frame%06llu.png", number);
    int w = 0, h = 0;
    if (!platform::ReadPngRgba(args[1] + name, &rgba, &w, &h, &error)) return Fail(error);
    const bool shown = MarkShown(rgba, w, h, mark);
    // Only the change from hidden to shown counts, so a square that stays for several frames gives
    // one mark, with the time of its first frame. A square already there in the first frame counts
    // too.
    if (shown && !shown_before) pictures.push_back({number, double(us)});
    shown_before = shown;
  }

  // Marks are paired by position. Surplus ones on either side stay out of the list and the limits,
  // but make the command fail at the end.
  const size_t n = std::min(sound.size(), pictures.size());
  double low = 0, high = 0;
  nlohmann::json list = nlohmann::json::array();
  for (size_t i = 0; i < n; ++i) {
    // Positive when the picture comes after its sound: a click at 1000000 us and a frame at
    // 1016700 us give 16.7 ms.
    const double offset = (pictures[i].us - sound[i]) / 1000.0;
    // The first pair sets both limits, so offsets of 12 and 15 give a minimum of 12, not the
    // initial 0.
    low = i ? std::min(low, offset) : offset;
    high = i ? std::max(high, offset) : offset;
    if (json) {
      list.push_back({{"sound_ms", sound[i] / 1000.0}, {"frame", pictures[i].frame}, {"frame_ms", pictures[i].us / 1000.0},
                      {"offset_ms", offset}});
    } else {
      std::printf("mark %zu sound_ms %.1f frame %llu frame_ms %.1f offset_ms %.1f\n", i + 1, sound[i] / 1000.0,
                  pictures[i].frame, pictures[i].us / 1000.0, offset);
    }
  }
  if (json) {
    std::printf("%s\n", nlohmann::json{{"marks", list},
                                       {"sound_marks", sound.size()},
                                       {"picture_marks", pictures.size()},
                                       {"min_ms", low},
                                       {"max_ms", high},
                                       {"spread_ms", high - low}}
                            .dump(1)
                            .c_str());
  } else {
    std::printf("marks %zu sound_marks %zu picture_marks %zu min_ms %.1f max_ms %.1f spread_ms %.1f\n", n, sound.size(),
                pictures.size(), low, high, high - low);
  }
  // Checked after the summary is printed, so the counts are output even when the command fails.
  if (n == 0) return Fail("movie sync: no sync marks found");
  if (sound.size() != pictures.size()) return Fail("movie sync: the sound and the pictures have different numbers of marks");
  return 0;
}

}  // namespace vv::tools
