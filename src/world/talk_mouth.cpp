// The letter table of the mouth shapes and the two ways of building a
// line's mouth sequence.
#include "world/talk_mouth.h"

#include <algorithm>

namespace vv::world {
namespace {

// Turns a line's text into a list of mouth shapes and a duration into the ticks between them. The
// letter way looks each character up in a table built on first use; the pattern way needs only the
// text's length. Both cap the text at the same limit, and the count they store is what
// MouthInterval then spreads the line's seconds over.
constexpr uint8_t kPattern[] = {0, 2, 4, 3, 1, 2, 4, 3, 1, 3};

// The national letters above 127, as bytes of the game's code page.
struct HighLetters {
  // The list does not own its bytes, so it must not outlive the table-building function that sets
  // it up.
  std::initializer_list<uint8_t> bytes;
  MouthLetter mouth;
};

std::array<MouthLetter, 256> BuildTable() {
  // Characters not set below, such as digits, keep the default of shape 0 for one step.
  std::array<MouthLetter, 256> t{};
  auto set = [&](std::string_view letters, uint8_t shape, uint8_t count) {
    for (char c : letters) {
      t[static_cast<uint8_t>(c)] = {shape, count};
      if (c >= 'A' && c <= 'Z') t[static_cast<uint8_t>(c - 'A' + 'a')] = {shape, count};
    }
  };
  set("AEO", 4, 2);
  set("IY", 2, 2);
  set("U", 3, 2);
  set("DL", 2, 1);
  set("CFGHJKNQRSTXZ", 1, 1);
  set("BMPVW", 0, 1);
  set(" ,.=", 0, 2);
  const HighLetters high[] = {
      {{143, 144, 145, 163}, {4, 1}},
      {{162, 164, 165, 224}, {4, 2}},
      {{168, 169}, {0, 2}},
      {{136, 157}, {2, 1}},
      {{134, 141, 146, 151, 152, 156, 158, 160, 161, 166, 167, 171, 189, 190, 227, 228}, {1, 1}},
  };
  for (const HighLetters& h : high)
    for (uint8_t b : h.bytes) t[b] = h.mouth;
  return t;
}

const std::array<MouthLetter, 256>& Table() {
  static const std::array<MouthLetter, 256> table = BuildTable();
  return table;
}

std::string_view Bounded(std::string_view text) { return text.substr(0, scene::kTalkTextLength); }

}  // namespace

MouthLetter MouthOfCharacter(uint8_t c) { return Table()[c]; }

void BuildLetterMouth(std::string_view text, MouthSequence* out) {
  int n = 0;
  auto push = [&](uint8_t shape) {
    // Steps beyond the array are dropped, so count never passes its size.
    if (static_cast<size_t>(n) < kMaxMouthSteps) out->shapes[static_cast<size_t>(n++)] = shape;
  };
  for (int i = 0; i < kMouthLeadingZeros; ++i) push(0);
  for (char c : Bounded(text)) {
    const MouthLetter m = MouthOfCharacter(static_cast<uint8_t>(c));
    for (int k = 0; k < m.count; ++k) push(m.shape);
  }
  // "AB" gives 0 0, 4 4, 0 and these ten zeros, 15 steps in all.
  for (int i = 0; i < kMouthTrailingZeros; ++i) push(0);
  out->count = n;
}

void BuildPatternMouth(std::string_view text, MouthSequence* out) {
  const int n = static_cast<int>(Bounded(text).size());
  // No bound check is needed, as the capped length is below the array's size. Shapes past the
  // count keep old values, so readers must stop at count.
  for (int i = 0; i < n; ++i) out->shapes[static_cast<size_t>(i)] = kPattern[i % std::size(kPattern)];
  if (n > 0) out->shapes[static_cast<size_t>(n - 1)] = 0;
  out->count = n;
}

float MouthInterval(float seconds, int count) {
  // Written as a negation so that a NaN duration also gives 0.
  if (count <= 0 || !(seconds > 0.0f)) return 0.0f;
  // 2 seconds over 40 steps give 2 / (40 * 0.014), about 3.57 ticks.
  return seconds / (static_cast<float>(count) * kSecondsPerMouthTick);
}

}  // namespace vv::world
