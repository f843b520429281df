// "vvtool sound": decode ".SND"/".S16" sounds to WAV, describe them, and
// encode WAV files into any of the four compressed types or the ready form.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "audio/adpcm_encode.h"
#include "audio/decode_sound.h"
#include "audio/sound_format.h"
#include "audio/wav.h"
#include "tools/command.h"
#include "tools/gsm_wav49.h"

namespace vv::tools {
namespace {

using namespace vv::audio;

const char* kUsage =
    "usage: vvtool sound decode IN.SND|IN.S16 OUT.wav\n"
    "       vvtool sound info FILE [--json]\n"
    "       vvtool sound encode IN.wav OUT.SND --type 50|51|52|53 [--loop START:END]\n"
    "       vvtool sound encode IN.wav OUT.S16 --s16 [--loop START:END]\n"
    "\n"
    "Effects and speech are 22,050 Hz mono (types 50, 52, 53 and .S16); type 51\n"
    "is two-channel at 44,100 Hz. Input WAV files are converted to that form.\n"
    "Loop points are in samples (frames for type 51).\n";

// Looks at the last four characters of the name, in either case. The name alone picks the format;
// the contents are not examined.
bool IsS16(const std::string& path) {
  if (path.size() < 4) return false;
  std::string ext = path.substr(path.size() - 4);
  for (auto& c : ext) c = char(std::toupper(static_cast<unsigned char>(c)));
  return ext == ".S16";
}

bool ParseLoop(const std::string& text, LoopPoints* loop) {
  unsigned a = 0, b = 0;
  char tail = 0;
  // The extra %c catches trailing text: "100:200x" converts three fields, not two, and is refused.
  // An empty or reversed range is refused too, and *loop then keeps its old value.
  if (std::sscanf(text.c_str(), "%u:%u%c", &a, &b, &tail) != 2 || b <= a) return false;
  *loop = LoopPoints{a, b};
  return true;
}

std::vector<int16_t> Samples16(std::span<const uint8_t> pcm) {
  // Two little-endian bytes make a sample. An odd last byte is dropped: 5 bytes give 2 samples.
  std::vector<int16_t> s(pcm.size() / 2);
  for (size_t i = 0; i < s.size(); ++i) s[i] = ReadLe16s(pcm.data() + 2 * i);
  return s;
}

// A .S16 file is already decoded and just needs its header taken off; anything else goes through
// the .SND decoder first. Nothing is written unless all of the decoding succeeds.
int Decode(const Args& a) {
  if (a.size() != 2) return Fail("sound decode: expected IN and OUT.wav (see --help)");
  std::vector<uint8_t> file;
  if (!ReadAll(a[0], &file)) return Fail(a[0] + ": cannot read");
  std::vector<uint8_t> wav;
  if (IsS16(a[0])) {
    DecodedView v;
    if (!ViewDecodedSound(file, &v)) return Fail(a[0] + ": shorter than its 12-byte header");
    wav = MakeWav(WavData{1, kEffectRate, Samples16(v.pcm)});
  } else {
    SndHeader h;
    std::vector<uint8_t> out;
    const auto r = DecodeSoundToVector(file, &out);
    if (r.status != DecodeStatus::Ok) return Fail(a[0] + ": " + DecodeStatusText(r.status));
    ParseSndHeader(file, &h);
    // Type 51 decodes to bare two-channel samples. The other types decode to the ready form with a
    // header in front, which ViewDecodedSound separates from the samples.
    if (h.type == kTypeAdpcmStereo) {
      wav = MakeWav(WavData{2, 44100, Samples16(out)});
    } else {
      DecodedView v;
      ViewDecodedSound(out, &v);
      // Type kTypeGsm8 holds one byte a sample, so it gets an 8-bit WAV; reading it as 16-bit
      // would join neighbouring samples.
      wav = h.type == kTypeGsm8 ? MakeWav8(v.pcm, kEffectRate) : MakeWav(WavData{1, kEffectRate, Samples16(v.pcm)});
    }
  }
  if (!WriteAll(a[1], wav)) return Fail(a[1] + ": cannot write");
  return 0;
}

int Info(Args a) {
  const bool json = TakeFlag(a, "--json");
  if (a.size() != 1) return Fail("sound info: expected one FILE (see --help)");
  std::vector<uint8_t> file;
  if (!ReadAll(a[0], &file)) return Fail(a[0] + ": cannot read");
  // This JSON type sorts its keys by name, so both output forms list the fields alphabetically,
  // whatever the order they are set in.
  nlohmann::json j;
  j["file"] = a[0];
  j["bytes"] = file.size();
  if (IsS16(a[0])) {
    DecodedView v;
    if (!ViewDecodedSound(file, &v)) return Fail(a[0] + ": shorter than its 12-byte header");
    j["form"] = "s16";
    j["pcm_bytes"] = ReadLe32(file.data());
    // The bytes found after the header, next to the count the header claims, so a file cut short
    // shows up as a difference.
    j["pcm_present"] = v.pcm.size();
    j["loop_start"] = ReadLe32(file.data() + 4);
    j["loop_end"] = ReadLe32(file.data() + 8);
    // 22,050 samples a second of two bytes each make 44,100 bytes, so 88,200 bytes last 2 seconds.
    j["seconds"] = double(v.header.pcm_bytes) / 44100.0;
  } else {
    SndHeader h;
    if (!ParseSndHeader(file, &h)) return Fail(a[0] + ": shorter than its 24-byte header");
    j["form"] = "snd";
    j["type"] = h.type;
    j["compression"] = SoundTypeName(h.type);
    if (!IsKnownSoundType(h.type)) return Fail(a[0] + ": unknown sound type " + std::to_string(h.type));
    // One header field has two uses: the size of the data for the GSM types, and the loop end for
    // the ADPCM types.
    if (h.type == kTypeGsm8 || h.type == kTypeGsm16) {
      j["data_bytes"] = h.size_or_loop_end;
    } else {
      j["output_bytes"] = h.output_bytes;
      j["adpcm_loop_start"] = h.loop_start;
      j["adpcm_loop_end"] = h.size_or_loop_end;
    }
    // Except in type 51, the header of the ready form (length, loop start, loop end) follows the
    // 24-byte file header. The size test keeps these reads inside a short file.
    if (h.type != kTypeAdpcmStereo && file.size() >= kSndDataOffset) {
      j["pcm_bytes"] = ReadLe32(file.data() + 24);
      j["loop_start"] = ReadLe32(file.data() + 28);
      j["loop_end"] = ReadLe32(file.data() + 32);
    }
    const size_t decoded = DecodedSoundSize(file);
    j["decoded_bytes"] = decoded;
    // Bytes a second of the decoded sound: 44,100 frames of 4 bytes for type 51, one byte a sample
    // for kTypeGsm8, two bytes for the rest.
    const double rate_bytes = h.type == kTypeAdpcmStereo ? 44100.0 * 4 : h.type == kTypeGsm8 ? 22050.0 : 44100.0;
    // The 12-byte header is not sound and is taken off: 44,112 bytes of 16-bit output last 1
    // second. min() keeps the unsigned subtraction from wrapping when fewer than 12 bytes were
    // decoded.
    j["seconds"] = double(decoded - (h.type == kTypeAdpcmStereo ? 0 : std::min<size_t>(decoded, 12))) / rate_bytes;
  }
  if (json) {
    std::printf("%s\n", j.dump().c_str());
  } else {
    for (auto it = j.begin(); it != j.end(); ++it) {
      // Strings are printed without the quotes that dump() would add.
      std::printf("%s=%s\n", it.key().c_str(), it->is_string() ? it->get<std::string>().c_str() : it->dump().c_str());
    }
  }
  return 0;
}

// Builds a file of three parts: the .SND header, the header of the decoded form, and the GSM data.
// The samples must already be mono at the effect rate, as Encode converts them.
std::vector<uint8_t> EncodeGsm(const std::vector<int16_t>& samples, bool eight_bit, LoopPoints loop) {
  const std::vector<uint8_t> data = EncodeGsmWav49(samples);
  SndHeader h;
  h.type = eight_bit ? kTypeGsm8 : kTypeGsm16;
  h.size_or_loop_end = uint32_t(data.size());
  const uint32_t per = eight_bit ? 1 : 2;
  // Lengths and loop points here are in bytes of decoded sound, not of GSM data, so sample counts
  // are multiplied by per.
  DecodedHeader dh{uint32_t(samples.size()) * per, 0, 0};
  if (loop.end > loop.start) {
    // The end is cut to the sound's length, then the start to the end. For 16-bit sound, 100:200
    // becomes 200 and 400; with just 150 samples it becomes 200 and 300.
    dh.loop_end = std::min<uint32_t>(loop.end, uint32_t(samples.size())) * per;
    dh.loop_start = std::min(loop.start * per, dh.loop_end);
  }
  std::vector<uint8_t> file(kSndDataOffset);
  WriteSndHeader(h, file.data());
  WriteDecodedHeader(dh, file.data() + kSndHeaderSize);
  file.insert(file.end(), data.begin(), data.end());
  return file;
}

int Encode(Args a) {
  std::string type_text, loop_text;
  const bool s16 = TakeFlag(a, "--s16");
  const bool has_type = TakeOption(a, "--type", &type_text);
  LoopPoints loop;
  // Without --loop the points keep their defaults and are passed on as they are.
  if (TakeOption(a, "--loop", &loop_text) && !ParseLoop(loop_text, &loop))
    return Fail("sound encode: --loop wants START:END with START < END");
  if (a.size() != 2) return Fail("sound encode: expected IN.wav and OUT (see --help)");
  // Equal means both were given or neither was, and each is an error.
  if (s16 == has_type) return Fail("sound encode: give exactly one of --type 50|51|52|53 and --s16");
  const int type = has_type ? std::atoi(type_text.c_str()) : 0;
  if (has_type && !IsKnownSoundType(uint32_t(type))) return Fail("sound encode: --type must be 50, 51, 52 or 53");
  std::vector<uint8_t> bytes;
  if (!ReadAll(a[0], &bytes)) return Fail(a[0] + ": cannot read");
  WavData wav;
  std::string error;
  if (!ParseWav(bytes, &wav, &error)) return Fail(a[0] + ": " + error);
  std::vector<uint8_t> out;
  // With --s16 type is 0, so this test fails and the sound takes the mono path below.
  if (type == int(kTypeAdpcmStereo)) {
    out = EncodeAdpcmStereoFile(ConvertPcm(wav, 2, 44100), loop);
  } else {
    // Whatever the rate and channels of the input, it is brought to mono at the effect rate before
    // the format is chosen.
    const auto mono = ConvertPcm(wav, 1, kEffectRate);
    if (s16) out = MakeS16(mono, loop);
    else if (type == int(kTypeAdpcmMono)) out = EncodeAdpcmMonoSnd(mono, loop);
    else out = EncodeGsm(mono, type == int(kTypeGsm8), loop);
  }
  if (!WriteAll(a[1], out)) return Fail(a[1] + ": cannot write");
  return 0;
}

int Run(const Args& args) {
  Args a = args;
  if (a.empty() || TakeFlag(a, "--help") || TakeFlag(a, "-h")) {
    // TakeFlag has emptied a when --help stood alone, so args, the untouched list, decides. Asking
    // for help gives standard output and 0; giving nothing at all gives standard error and 2.
    std::fputs(kUsage, a.empty() && args.empty() ? stderr : stdout);
    return args.empty() ? 2 : 0;
  }
  const std::string verb = a[0];
  a.erase(a.begin());
  if (verb == "decode") return Decode(a);
  if (verb == "info") return Info(a);
  if (verb == "encode") return Encode(a);
  return Fail("sound: unknown subcommand '" + verb + "' (decode, info, encode)");
}

static RegisterCommand reg({"sound", "decode, describe and encode .SND and .S16 sounds", &Run});

}  // namespace
}  // namespace vv::tools
