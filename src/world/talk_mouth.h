// The mouth shapes a spoken line moves through: from its letters when its
// voice plays, from a fixed pattern when it has none, and the interval
// between two mouth steps in ticks of the talk clock.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "scene/talk_texts.h"

namespace vv::world {

inline constexpr int kMouthShapes = 5;
inline constexpr int kMouthLeadingZeros = 2;
inline constexpr int kMouthTrailingZeros = 10;
// A letter gives at most two values, and the zeros come on top.
inline constexpr size_t kMaxMouthSteps = 2 * scene::kTalkTextLength + kMouthLeadingZeros + kMouthTrailingZeros;
// Seconds of speech per mouth step at the nominal tick.
inline constexpr float kSecondsPerMouthTick = 0.014f;
// A line without a voice lasts this many characters per second.
inline constexpr float kCharactersPerSecond = 10.0f;
// Bytes of PCM per second of a voice (22,050 Hz, 16-bit mono).
inline constexpr float kVoiceBytesPerSecond = 44100.0f;

struct MouthSequence {
  std::array<uint8_t, kMaxMouthSteps> shapes{};
  int count = 0;
};

// A character's shape and how many steps it lasts.
struct MouthLetter {
  uint8_t shape = 0;
  uint8_t count = 1;
};
MouthLetter MouthOfCharacter(uint8_t c);

// Two 0 values, each character's shape as many times as its count, ten 0
// values. Characters past the longest talk text are not read.
void BuildLetterMouth(std::string_view text, MouthSequence* out);
// One value per character from the pattern 0 2 4 3 1 2 4 3 1 3, the last 0.
void BuildPatternMouth(std::string_view text, MouthSequence* out);
// Ticks between two mouth steps of a line lasting `seconds`; 0 for a
// sequence without steps (it ends at its first step).
float MouthInterval(float seconds, int count);

}  // namespace vv::world
