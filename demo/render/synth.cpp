// The demo's synthesizer: a handful of envelopes over sine, saw and noise
// sources, and a tiny sequencer for the music loops. Deterministic.
#include "synth.h"

#include <algorithm>
#include <cmath>

namespace demo {
namespace {

// Computes effects, babble and music as float samples and turns them into 16-bit PCM in a last
// step that clips. Each sound is an oscillator or noise source multiplied by an envelope over
// time. Music adds its notes into separate left and right buffers and interleaves them at the end.
// No state survives a call, so equal arguments give equal samples.
constexpr float kPi = 3.14159265f;

struct Noise {
  // Must not be zero: the shifts and XORs would then return zero forever. The fixed seed makes
  // each run repeat.
  uint32_t state = 0x12345678u;
  float Next() {
    state ^= state << 13, state ^= state >> 17, state ^= state << 5;
    // The low 16 bits, scaled to the range from -1 up to just below 1.
    return (state & 0xFFFF) / 32768.f - 1.f;
  }
};

std::vector<int16_t> ToPcm(const std::vector<float>& v, float gain) {
  std::vector<int16_t> out(v.size());
  // Clamped before the cast, because converting a float outside the int16_t range is undefined.
  for (size_t i = 0; i < v.size(); ++i) out[i] = static_cast<int16_t>(std::clamp(v[i] * gain, -1.f, 1.f) * 32000);
  return out;
}

// Semitone 0 is 220 Hz, 12 is 440 Hz and -24 is 55 Hz.
float NoteHz(int semitone) { return 220.f * std::pow(2.f, semitone / 12.f); }

}  // namespace

std::vector<int16_t> SynthEffect(Effect e) {
  const int rate = kEffectRate;
  Noise noise;
  std::vector<float> s;
  // Has to run before a sample loop, since the loops take their count from s.size(). Half a second
  // gives 11,025 samples.
  auto length = [&](float seconds) { s.assign(static_cast<size_t>(seconds * rate), 0.f); };
  switch (e) {
    case Effect::Step1:
    case Effect::Step2: {
      length(0.12f);
      float lp = 0;
      const float cut = e == Effect::Step1 ? 0.25f : 0.18f;
      for (size_t i = 0; i < s.size(); ++i) {
        // A one-pole low-pass: lp moves a fraction of the way to each new noise value. The smaller
        // fraction of Step2 sounds duller.
        lp += cut * (noise.Next() - lp);
        s[i] = lp * std::exp(-static_cast<float>(i) / (rate * 0.025f)) * 3;
      }
      break;
    }
    case Effect::Door: {
      length(1.1f);
      for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / rate;
        const float f = 180 + 120 * std::sin(t * 5);
        const float saw = std::fmod(t * f, 1.f) * 2 - 1;
        // Three envelopes multiply the saw: a rise over 1/8 second, a linear fade that reaches
        // zero at the full 1.1 seconds, and a tremolo between 0.2 and 1.
        s[i] = saw * 0.3f * std::min(1.f, t * 8) * std::max(0.f, 1 - t / 1.1f) * (0.6f + 0.4f * std::sin(t * 40));
      }
      break;
    }
    case Effect::Shot: {
      length(0.5f);
      float lp = 0;
      for (size_t i = 0; i < s.size(); ++i) {
        lp += 0.5f * (noise.Next() - lp);
        s[i] = lp * std::exp(-static_cast<float>(i) / (rate * 0.06f)) * 2;
      }
      break;
    }
    case Effect::Glass: {
      length(0.8f);
      for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / rate;
        float v = 0;
        // Higher partials die away faster: 2100 Hz decays at 3.5 per second, 5210 Hz at about 8.7.
        for (float f : {2100.f, 3170.f, 4420.f, 5210.f}) v += std::sin(2 * kPi * f * t) * std::exp(-t * (f / 600));
        s[i] = v * 0.3f + noise.Next() * std::exp(-t * 40) * 0.5f;
      }
      break;
    }
    case Effect::Crate: {
      length(0.35f);
      for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / rate;
        s[i] = std::sin(2 * kPi * 90 * t) * std::exp(-t * 18) + noise.Next() * std::exp(-t * 60) * 0.4f;
      }
      break;
    }
    case Effect::Pick:
    case Effect::SliderSfx: {
      length(0.25f);
      for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / rate;
        // The comparison counts as 0 or 1, so Pick jumps from 660 to 1320 Hz after 0.08 seconds
        // while the slider stays at 990.
        const float f = e == Effect::Pick ? 660 + 660 * (t > 0.08f) : 990;
        s[i] = std::sin(2 * kPi * f * t) * std::exp(-t * 14) * 0.6f;
      }
      break;
    }
    case Effect::Gate: {
      length(1.4f);
      for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / rate;
        float v = 0;
        for (float f : {110.f, 237.f, 391.f, 523.f}) v += std::sin(2 * kPi * f * t) * std::exp(-t * (1 + f / 200));
        s[i] = v * 0.35f;
      }
      break;
    }
    case Effect::SliderTalk:
      // Returns at once, as the babble is already PCM and s is still empty.
      return SynthBabble("hallo hallo");
  }
  return ToPcm(s, 1.f);
}

std::vector<int16_t> SynthBabble(const std::string& text) {
  const int rate = kEffectRate;
  int syllables = 0;
  // Plain vowels set the length, with a minimum of two syllables. "hallo hallo" has four, so it
  // lasts 0.64 seconds.
  for (char c : text) syllables += std::string("aeiouAEIOU").find(c) != std::string::npos;
  syllables = std::max(2, syllables);
  const float syllable = 0.16f;
  std::vector<float> s(static_cast<size_t>(syllables * syllable * rate), 0.f);
  const float formants[5][2] = {{730, 1090}, {530, 1840}, {270, 2290}, {570, 840}, {300, 870}};
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / rate;
    const int k = static_cast<int>(t / syllable);
    const float local = t - k * syllable;
    // Zero at both ends of a syllable, so the change of vowel makes no click.
    const float env = std::sin(kPi * local / syllable);
    const float pitch = 120 + 15 * std::sin(t * 3);
    // Multiplying by 7 moves two rows on each time modulo 5, so all five vowels come up before one
    // repeats. The text length picks the start: 11 characters give rows 1, 3, 0, 2.
    const float* f = formants[(k * 7 + static_cast<int>(text.size())) % 5];
    const float src = std::fmod(t * pitch, 1.f) * 2 - 1;
    // src + 1 runs from 0 to 2 and makes both formant sines pulse at the voice pitch.
    s[i] = env * (src * 0.2f + std::sin(2 * kPi * f[0] * t) * 0.3f * (src + 1) + std::sin(2 * kPi * f[1] * t) * 0.15f * (src + 1));
  }
  return ToPcm(s, 0.8f);
}

std::vector<int16_t> SynthMusic(Mood mood, float seconds_hint) {
  struct Style {
    int key;
    float bpm;
    bool minor;
    int progression[4];
  };
  Style st{};
  switch (mood) {
    case Mood::Menu: st = {0, 84, true, {0, 5, 3, 7}}; break;
    case Mood::Journey: st = {2, 100, false, {0, 7, 9, 5}}; break;
    case Mood::Courtyard: st = {5, 112, false, {0, 5, 7, 0}}; break;
    case Mood::Night: st = {-3, 76, true, {0, 8, 3, 7}}; break;
    case Mood::Movie: st = {0, 90, false, {0, 9, 5, 7}}; break;
  }
  const float beat = 60.f / st.bpm;
  // Rounds to whole bars so that the loop ends on a bar line. Menu has bars of about 2.86 seconds,
  // so 9.6 seconds gives 3.36 and thus 3 bars.
  const int bars = std::max(2, static_cast<int>(seconds_hint / (4 * beat) + 0.5f));
  const size_t frames = static_cast<size_t>(bars * 4 * beat * kMusicRate);
  std::vector<float> left(frames, 0.f), right(frames, 0.f);
  const int third = st.minor ? 3 : 4;
  auto add = [&](float start, float dur, float hz, float amp, float pan, int voice) {
    const size_t a = static_cast<size_t>(start * kMusicRate);
    const size_t n = static_cast<size_t>(dur * kMusicRate);
    // Notes are cut at the end of the track. The last pluck of a bar runs half a beat past it, so
    // the final one needs this bound.
    for (size_t i = 0; i < n && a + i < frames; ++i) {
      const float t = static_cast<float>(i) / kMusicRate;
      float v;
      if (voice == 0) v = std::sin(2 * kPi * hz * t) * std::exp(-t * 2);                       // bass
      else if (voice == 1) v = (std::sin(2 * kPi * hz * t) + 0.3f * std::sin(4 * kPi * hz * t)) * std::min(1.f, t * 4) * std::min(1.f, (dur - t) * 4);  // pad
      else v = (std::fabs(std::fmod(t * hz, 1.f) * 4 - 2) - 1) * std::exp(-t * 6);           // pluck
      // pan = 0.5 gives gains of 0.5 left and 1.5 right; 0 leaves both at 1.
      left[a + i] += v * amp * (1 - pan);
      right[a + i] += v * amp * (1 + pan);
    }
  };
  for (int bar = 0; bar < bars; ++bar) {
    const int root = st.key + st.progression[bar % 4];
    const float t0 = bar * 4 * beat;
    // The chord on step 7 takes a major third even in a minor key. Night then has root 4 and the
    // chord 4, 8, 11.
    const int chord[3] = {root, root + (st.progression[bar % 4] == 7 ? 4 : third), root + 7};
    add(t0, 2 * beat, NoteHz(root - 24), 0.35f, 0, 0);
    add(t0 + 2 * beat, 2 * beat, NoteHz(root - 24 + 7), 0.3f, 0, 0);
    for (int n : chord) add(t0, 4 * beat, NoteHz(n), 0.08f, 0, 1);
    for (int e = 0; e < 8; ++e) {
      // Walks the chord in the order 0, 2, 1, starting one note later each bar, and goes up an
      // octave for the second half.
      const int note = chord[(e * 2 + bar) % 3] + (e >= 4 ? 12 : 0);
      add(t0 + e * beat / 2, beat, NoteHz(note), 0.16f, e % 2 ? 0.5f : -0.5f, 2);
    }
  }
  std::vector<float> inter(frames * 2);
  for (size_t i = 0; i < frames; ++i) inter[2 * i] = left[i], inter[2 * i + 1] = right[i];
  return ToPcm(inter, 0.9f);
}

}  // namespace demo
