// Word reading over a loaded text file, and the game's decimal conversions.
#include "scene/words.h"

#include <cerrno>
#include <cstdlib>

#include "scene/fixed_name.h"

namespace vv::scene {

// Splits a byte buffer into words and converts words to numbers. Any byte up to 32 separates
// words, and each read goes through NextWord, which moves the single cursor. The number readers
// cut the word to a shorter limit and pass it to the free Parse functions, which other parsers can
// also call on a word they already hold.
void WordReader::SkipBlanks() {
  while (cursor_ < length_ && data_[cursor_] <= 32) ++cursor_;
}

bool WordReader::NextWord(std::string& word, size_t limit) {
  SkipBlanks();
  if (cursor_ >= length_) return false;
  const size_t start = cursor_;
  while (cursor_ < length_ && data_[cursor_] > 32) ++cursor_;
  // Only the copy is cut; the cursor has already passed the whole word, so the surplus is dropped
  // and not read as the next word.
  const size_t n = std::min(cursor_ - start, limit);
  word.assign(reinterpret_cast<const char*>(data_ + start), n);
  // Without this skip, a final line feed would keep AtEnd false after the last word and parsers
  // would start one more record.
  SkipBlanks();
  return true;
}

void WordReader::ReadToken(std::string& word) { NextWord(word, kMaxWordLength); }

void WordReader::ReadShort(int16_t& value) {
  std::string w;
  if (NextWord(w, kMaxNumberLength)) value = ParseShort(w);
}

void WordReader::ReadInt(int32_t& value) {
  std::string w;
  if (NextWord(w, kMaxNumberLength)) value = ParseInt(w);
}

void WordReader::ReadFloat(float& value) {
  std::string w;
  if (NextWord(w, kMaxNumberLength)) value = ParseFloat(w);
}

bool WordReader::FindSection(std::string_view header) {
  const std::string wanted = UpperCase(header);
  // Each search starts from the top, so sections can be sought in any order.
  cursor_ = 0;
  std::string word;
  bool matched = false;
  for (;;) {
    NextWord(word, kMaxWordLength);
    if (UpperCase(word) == wanted) {
      matched = true;
      break;
    }
    if (cursor_ >= length_) break;
  }
  return matched && cursor_ < length_;
}

int32_t ParseInt(std::string_view word) {
  const std::string w(word.substr(0, kMaxNumberLength));
  errno = 0;
  long v = std::strtol(w.c_str(), nullptr, 10);
  // These clamps matter where long is wider than 32 bits.
  if (v > INT32_MAX) v = INT32_MAX;
  if (v < INT32_MIN) v = INT32_MIN;
  return static_cast<int32_t>(v);
}

int16_t ParseShort(std::string_view word) {
  // Keeps the low 16 bits and does not clamp: "40000" becomes -25536.
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(ParseInt(word))));
}

float ParseFloat(std::string_view word) {
  // Only the decimal form: no "inf", "nan" or hexadecimal floats reach a table.
  const std::string_view w = word.substr(0, kMaxNumberLength);
  size_t i = 0;
  auto digits = [&] {
    const size_t from = i;
    while (i < w.size() && w[i] >= '0' && w[i] <= '9') ++i;
    return i - from;
  };
  if (i < w.size() && (w[i] == '+' || w[i] == '-')) ++i;
  size_t mantissa = digits();
  if (i < w.size() && w[i] == '.') {
    ++i;
    mantissa += digits();
  }
  // A lone sign or point has no digits and reads as 0.
  if (mantissa == 0) return 0.0f;
  size_t end = i;
  if (i < w.size() && (w[i] == 'e' || w[i] == 'E')) {
    ++i;
    if (i < w.size() && (w[i] == '+' || w[i] == '-')) ++i;
    // The exponent counts only when it has digits: "1.5e2" reads as 150, while "1.5e+" ends before
    // the "e" and reads as 1.5.
    if (digits() > 0) end = i;
  }
  const std::string number(w.substr(0, end));
  return std::strtof(number.c_str(), nullptr);
}

}  // namespace vv::scene
