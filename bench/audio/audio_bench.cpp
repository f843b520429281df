// Decoder and mixer speed: our GSM decoder beside libgsm's, our IMA ADPCM
// decoder beside a plain reference decoder, and the mixer's CPU time per
// second of six-channel output (the callback plus the refill rounds).
#include <benchmark/benchmark.h>
#include <gsm.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "audio/adpcm.h"
#include "audio/adpcm_encode.h"
#include "audio/gsm.h"
#include "audio/music_stream.h"
#include "audio/sound_device.h"
#include "shell/config.h"
#include "tools/gsm_wav49.h"

namespace {

using namespace vv::audio;

// The generator has a fixed seed, so every call with the same length gives the same samples and
// runs stay comparable. The sine product stays within 8000 and the noise runs from -300 to 299, so
// the sum always fits int16_t.
std::vector<int16_t> Signal(size_t n) {
  std::mt19937 rng(1);
  std::vector<int16_t> s(n);
  for (size_t i = 0; i < n; ++i)
    s[i] = int16_t(8000 * std::sin(i * 0.05) * std::sin(i * 0.0007) + int(rng() % 600) - 300);
  return s;
}

// Encoded once, on the first call, and shared by both GSM benchmarks, which call this before their
// timed loops so that the encoder's cost is not measured.
const std::vector<uint8_t>& GsmBlocks() {
  static const std::vector<uint8_t> blocks = [] {
    return vv::tools::EncodeGsmWav49(Signal(320 * 500));
  }();
  return blocks;
}

void BM_GsmOurs(benchmark::State& state) {
  const auto& blocks = GsmBlocks();
  // A 65-byte block decodes to 320 samples, or 640 bytes. Dividing first leaves out an incomplete
  // block at the end.
  std::vector<uint8_t> out(blocks.size() / 65 * 640);
  for (auto _ : state) {
    benchmark::DoNotOptimize(DecodeGsm16(blocks.data(), blocks.size(), out.data(), out.size()));
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(blocks.size() / 65 * 320));
}
BENCHMARK(BM_GsmOurs);

void BM_GsmLibgsm(benchmark::State& state) {
  const auto& blocks = GsmBlocks();
  std::vector<gsm_signal> out(blocks.size() / 65 * 320);
  // gsm_decode takes a non-const pointer, so the shared blocks cannot be passed to it directly.
  std::vector<uint8_t> copy = blocks;
  for (auto _ : state) {
    // A new handle for each pass starts the decoder's history from zero. Creating and destroying
    // it is part of the measured time.
    gsm g = gsm_create();
    int one = 1;
    // This must be set before the first decode, since it changes how the handle reads its frames.
    gsm_option(g, GSM_OPT_WAV49, &one);
    for (size_t b = 0; b < copy.size() / 65; ++b) {
      // Two 260-bit frames fill the 65 bytes, so they meet in the middle of a byte. The handle
      // carries the spare half byte from the first call to the second, which is why the order
      // matters. Block 1 reads from bytes 65 and 98 and writes from samples 320 and 480.
      gsm_decode(g, copy.data() + b * 65, out.data() + b * 320);
      gsm_decode(g, copy.data() + b * 65 + 33, out.data() + b * 320 + 160);
    }
    gsm_destroy(g);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(out.size()));
}
BENCHMARK(BM_GsmLibgsm);

// The published algorithm as plainly as it reads: one code at a time.
void ReferenceAdpcm(const uint8_t* data, size_t n, int16_t* out) {
  int sample = 0, index = 0;
  for (size_t k = 0; k < n * 2; ++k) {
    // The low half of a byte comes first: 0x4B gives code 11, then code 4.
    const int code = k % 2 ? data[k / 2] >> 4 : data[k / 2] & 15;
    const int step = kImaStepTable[index];
    // The low three bits add fractions of the step to a base of one eighth, and bit 3 is the sign.
    // With a step of 16, code 5 gives 2 + 16 + 4 = 22 and code 13 gives -22.
    int diff = step >> 3;
    if (code & 4) diff += step;
    if (code & 2) diff += step >> 1;
    if (code & 1) diff += step >> 2;
    sample += (code & 8) ? -diff : diff;
    // The clamped value is what the next code builds on, so clamping only the stored output would
    // give different samples.
    sample = sample > 32767 ? 32767 : sample < -32768 ? -32768 : sample;
    index += kImaIndexTable[code];
    index = index < 0 ? 0 : index > 88 ? 88 : index;
    out[k] = int16_t(sample);
  }
}

// Ten seconds of mono sound, encoded once and shared by the three ADPCM benchmarks. The first 36
// bytes of the encoded file are dropped, so the reference decoder can read codes from byte 0.
const std::vector<uint8_t>& AdpcmData() {
  static const std::vector<uint8_t> data = [] {
    auto file = EncodeAdpcmMonoSnd(Signal(22050 * 10), LoopPoints{});
    return std::vector<uint8_t>(file.begin() + 36, file.end());
  }();
  return data;
}

void BM_AdpcmOurs(benchmark::State& state) {
  const auto& data = AdpcmData();
  std::vector<int16_t> out(data.size() * 2);
  for (auto _ : state) {
    // A new decoder for each pass starts again at the first code, so its setup is timed too.
    AdpcmDecoder d;
    InitAdpcm(d, SndHeader{}, data, 1);
    benchmark::DoNotOptimize(DecodeAdpcm(d, false, out.data(), out.size()));
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(out.size()));
}
BENCHMARK(BM_AdpcmOurs);

void BM_AdpcmStereoOurs(benchmark::State& state) {
  const auto& data = AdpcmData();
  std::vector<int16_t> out(data.size() * 2);
  for (auto _ : state) {
    AdpcmDecoder d;
    // The mono codes are simply read as two-channel data, since only the speed matters here. Items
    // are still single 16-bit values, not stereo pairs.
    InitAdpcm(d, SndHeader{}, data, 2);
    benchmark::DoNotOptimize(DecodeAdpcmStereo(d, false, out.data(), out.size()));
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(out.size()));
}
BENCHMARK(BM_AdpcmStereoOurs);

void BM_AdpcmReference(benchmark::State& state) {
  const auto& data = AdpcmData();
  std::vector<int16_t> out(data.size() * 2);
  for (auto _ : state) {
    ReferenceAdpcm(data.data(), data.size(), out.data());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(out.size()));
}
BENCHMARK(BM_AdpcmReference);

// One second of output with all six channels busy: four effects at
// 22,050 Hz, music streaming at 44,100 Hz stereo, one more mono sound;
// the callback in 1024-frame pieces and a refill round every 50 ms.
// The CPU time per iteration is the CPU per second of sound: 10 ms is 1%.
void BM_MixerSecondOfSixChannels(benchmark::State& state) {
  ResetSound();
  vv::shell::SetConfigWord(vv::shell::kCfgSFXVol, 64);
  AudioPort port;
  // The port accepts the device but drops the callback, so the only mixing is what the timed loop
  // below asks for.
  port.open = [](int, vv::platform::AudioCallback) { return true; };
  port.timers_running = [] { return true; };
  if (OpenSoundDeviceOn(port, nullptr) != 0) {
    state.SkipWithError("device");
    return;
  }
  const auto pcm = Signal(22050 * 30);
  std::vector<uint8_t> bytes(pcm.size() * 2);
  std::memcpy(bytes.data(), pcm.data(), bytes.size());
  for (int c = 1; c <= 4; ++c) PlayOnChannel(c, bytes, 0, uint32_t(bytes.size()), kEffectFlags, 22050, 100, c * 60);
  PlayOnChannel(6, bytes, 0, uint32_t(bytes.size()), kEffectFlags, 44100, 90, 128);
  // Four seconds of interleaved stereo, matching the loop end of 44100 * 4 frames given to the
  // stream.
  std::vector<int16_t> lr(44100 * 2 * 4);
  for (size_t i = 0; i < lr.size(); ++i) lr[i] = pcm[i % pcm.size()];
  std::string error;
  PlayStreamOnChannel(5, MusicStream::Open(MemoryTrack(EncodeAdpcmStereoFile(lr, LoopPoints{0, 44100 * 4})), &error),
                      kStreamFlags, 44100, 110, 128);
  std::vector<int16_t> out(1024 * 2);
  for (auto _ : state) {
    int since_refill = 0;
    // 44 calls are needed to cover the second, which makes 45,056 frames.
    for (int done = 0; done < 44100; done += 1024) {
      MixAudio(out.data(), 1024);
      since_refill += 1024;
      // 2205 frames are 50 ms. The first refill comes after the third call, at 3072 frames, and
      // the 867 left over count towards the next, so the average spacing holds. That makes 20
      // refills per iteration.
      if (since_refill >= 2205) {
        RefillRound();
        since_refill -= 2205;
      }
    }
    benchmark::DoNotOptimize(out.data());
  }
  ResetSound();
}
BENCHMARK(BM_MixerSecondOfSixChannels)->Unit(benchmark::kMillisecond);

}  // namespace
