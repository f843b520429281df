// Sound effects and music loops synthesized from oscillators and noise:
// effects are 22,050 Hz mono, music 44,100 Hz stereo (interleaved).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace demo {

constexpr int kEffectRate = 22050;
constexpr int kMusicRate = 44100;

enum class Effect { Step1, Step2, Door, Shot, Glass, Crate, Pick, Gate, SliderSfx, SliderTalk };
std::vector<int16_t> SynthEffect(Effect effect);

// A looping track; `mood` picks key, tempo and progression.
enum class Mood { Menu, Journey, Courtyard, Night, Movie };
std::vector<int16_t> SynthMusic(Mood mood, float seconds_hint = 9.6f);

// Vowel-like babble standing in for speech when no speech synthesizer exists.
std::vector<int16_t> SynthBabble(const std::string& text);

}  // namespace demo
