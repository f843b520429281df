// "vvtool music": encode WAV files into ".PMS" music tracks (two-channel
// IMA ADPCM at 44,100 Hz with loop points) and decode them back.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "audio/adpcm_encode.h"
#include "audio/music_stream.h"
#include "audio/sound_format.h"
#include "audio/wav.h"
#include "tools/command.h"

namespace vv::tools {
namespace {

using namespace vv::audio;

const char* kUsage =
    "usage: vvtool music encode IN.wav OUT.PMS [--loop START:END]\n"
    "       vvtool music decode IN.PMS OUT.wav [--seconds N]\n"
    "       vvtool music info IN.PMS [--json]\n"
    "\n"
    "Tracks are 44,100 Hz stereo; loop points are in frames. decode plays the\n"
    "track as the game would (looping when it has a loop) for N seconds, or\n"
    "once through when it has no loop and N is not given.\n";

// Takes its arguments by value, so options can be removed from the copy until the two paths
// remain.
int Encode(Args a) {
  std::string loop_text;
  LoopPoints loop;
  if (TakeOption(a, "--loop", &loop_text)) {
    unsigned s = 0, e = 0;
    char tail = 0;
    // The extra %c catches trailing text: "100:200" converts two fields and passes, "100:200x"
    // converts three and "100" one, so both are refused.
    if (std::sscanf(loop_text.c_str(), "%u:%u%c", &s, &e, &tail) != 2 || e <= s)
      return Fail("music encode: --loop wants START:END with START < END");
    loop = LoopPoints{s, e};
  }
  if (a.size() != 2) return Fail("music encode: expected IN.wav and OUT.PMS (see --help)");
  std::vector<uint8_t> bytes;
  if (!ReadAll(a[0], &bytes)) return Fail(a[0] + ": cannot read");
  WavData wav;
  std::string error;
  if (!ParseWav(bytes, &wav, &error)) return Fail(a[0] + ": " + error);
  // The sound is converted to 44,100 Hz stereo before encoding, so loop points count converted
  // frames: one second into a 22,050 Hz WAV is frame 44,100, not 22,050.
  if (!WriteAll(a[1], EncodeAdpcmStereoFile(ConvertPcm(wav, 2, 44100), loop))) return Fail(a[1] + ": cannot write");
  return 0;
}

int Decode(Args a) {
  std::string seconds_text;
  const bool timed = TakeOption(a, "--seconds", &seconds_text);
  if (a.size() != 2) return Fail("music decode: expected IN.PMS and OUT.wav (see --help)");
  std::vector<uint8_t> bytes;
  if (!ReadAll(a[0], &bytes)) return Fail(a[0] + ": cannot read");
  std::string error;
  auto stream = MusicStream::Open(MemoryTrack(bytes), &error);
  if (!stream) return Fail(a[0] + ": " + error);
  const double seconds = timed ? std::atof(seconds_text.c_str()) : 0;
  // Written as a negated range so that a NaN fails it too; text without a number converts to 0 and
  // is refused. An hour is 158,760,000 frames, about 635 MB of samples in memory.
  if (timed && !(seconds > 0 && seconds <= 3600)) return Fail("music decode: --seconds wants 0 < N <= 3600");
  // A looping track has no end of its own, so a length must be given.
  if (!timed && stream->Loops()) return Fail(a[0] + ": the track loops forever; give --seconds N");
  // Rounded: the length "music info" prints, given back, is the whole track.
  const size_t frames = timed ? size_t(std::llround(seconds * 44100)) : stream->Header().output_bytes / 4;
  WavData wav{2, 44100, std::vector<int16_t>(frames * 2)};
  // Fill returns the frames it produced. The buffer is cut to that, so the WAV holds no unfilled
  // tail.
  wav.samples.resize(stream->Fill(wav.samples.data(), frames) * 2);
  if (!WriteAll(a[1], MakeWav(wav))) return Fail(a[1] + ": cannot write");
  return 0;
}

int Info(Args a) {
  const bool json = TakeFlag(a, "--json");
  if (a.size() != 1) return Fail("music info: expected one IN.PMS (see --help)");
  std::vector<uint8_t> bytes;
  if (!ReadAll(a[0], &bytes)) return Fail(a[0] + ": cannot read");
  std::string error;
  auto stream = MusicStream::Open(MemoryTrack(bytes), &error);
  if (!stream) return Fail(a[0] + ": " + error);
  const SndHeader& h = stream->Header();
  nlohmann::json j;
  j["file"] = a[0];
  // The subtraction is unsigned, so it depends on Open having turned away a file shorter than the
  // header.
  j["data_bytes"] = bytes.size() - kSndHeaderSize;
  j["output_bytes"] = h.output_bytes;
  // 4 bytes make a stereo frame: 1,764,000 bytes are 10 seconds.
  j["seconds"] = h.output_bytes / (44100.0 * 4);
  j["loops"] = stream->Loops();
  // Both loop fields are shown as the header has them; "loops" tells whether the track uses them.
  j["loop_start"] = h.loop_start;
  j["loop_end"] = h.size_or_loop_end;
  if (json) {
    std::printf("%s\n", j.dump().c_str());
  } else {
    // This JSON type sorts its keys, so the lines come out alphabetically, data_bytes first, not
    // in the order set above. Strings are fetched as text because dump would put quotes around
    // them.
    for (auto it = j.begin(); it != j.end(); ++it)
      std::printf("%s=%s\n", it.key().c_str(), it->is_string() ? it->get<std::string>().c_str() : it->dump().c_str());
  }
  return 0;
}

int Run(const Args& args) {
  Args a = args;
  // The flags are searched for in the whole list, so "music encode --help" prints the usage too.
  // args itself stays unchanged and still tells a bare call (stderr, status 2) from a request for
  // help (stdout, status 0).
  if (a.empty() || TakeFlag(a, "--help") || TakeFlag(a, "-h")) {
    std::fputs(kUsage, args.empty() ? stderr : stdout);
    return args.empty() ? 2 : 0;
  }
  // Copied, because the erase below removes the element.
  const std::string verb = a[0];
  a.erase(a.begin());
  if (verb == "encode") return Encode(a);
  if (verb == "decode") return Decode(a);
  if (verb == "info") return Info(a);
  return Fail("music: unknown subcommand '" + verb + "' (encode, decode, info)");
}

static RegisterCommand reg({"music", "encode, decode and describe .PMS music tracks", &Run});

}  // namespace
}  // namespace vv::tools
