// The word reader the scene parsers share: whitespace-separated words over a
// loaded, de-scrambled text file, with the game's end-of-data rules.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vv::scene {

// Longest word any field keeps (a talk text); longer words are cut here.
inline constexpr size_t kMaxWordLength = 259;
// Numbers are converted from at most this many characters of their word.
inline constexpr size_t kMaxNumberLength = 13;

// Reads words from [data, data + length). The reader never owns the bytes.
//
// At the end of the data every Read leaves its destination unchanged, and
// after the last word the cursor equals the length: parsers use AtEnd() right
// after a read as "that was the last word".
class WordReader {
 public:
  WordReader(const uint8_t* data, size_t length) : data_(data), length_(length) {}

  bool AtEnd() const { return cursor_ >= length_; }
  size_t cursor() const { return cursor_; }
  size_t length() const { return length_; }

  void ReadToken(std::string& word);
  void ReadShort(int16_t& value);
  void ReadInt(int32_t& value);
  void ReadFloat(float& value);

  // Places the cursor just behind the first word equal to `header` (compared
  // upper-case); false when absent or when the header is the last word.
  bool FindSection(std::string_view header);

 private:
  void SkipBlanks();
  // The next word, cut to `limit` characters; false at the end of the data.
  bool NextWord(std::string& word, size_t limit);

  const uint8_t* data_;
  size_t length_;
  size_t cursor_ = 0;
};

// The decimal conversions of the game: optional sign and leading digits,
// stopping at the first byte that does not fit; no digits read as 0.
int32_t ParseInt(std::string_view word);
int16_t ParseShort(std::string_view word);
float ParseFloat(std::string_view word);

}  // namespace vv::scene
