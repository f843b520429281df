// The word reader: word boundaries, the end-of-data rules, sections and the
// decimal conversions.
#include <gtest/gtest.h>

#include <string>

#include "scene/words.h"

namespace vv::scene {
namespace {

// The size is passed along, so a zero byte inside the text does not end it. The tests keep the
// string in a named variable, so its bytes live as long as the reader.
WordReader Reader(const std::string& s) { return WordReader(reinterpret_cast<const uint8_t*>(s.data()), s.size()); }

TEST(WordReader, SplitsAtEveryControlByteAndSpace) {
  // The zero byte is added as a separate string because it would end a literal. The \xE9 bytes lie
  // above 127 and must count as letters, even where char is signed and they are negative.
  const std::string text = std::string("\t one\r\ntwo\x01three ") + std::string(1, '\0') + "\xE9t\xE9";
  WordReader r = Reader(text);
  std::string w;
  for (const char* expected : {"one", "two", "three", "\xE9t\xE9"}) {
    r.ReadToken(w);
    EXPECT_EQ(w, expected);
  }
  EXPECT_TRUE(r.AtEnd());
}

// The end is reached straight after the last word, although blanks follow. Reads past it leave the
// destination unchanged, so a caller's earlier value or default survives a short file.
TEST(WordReader, AtEndRightAfterTheLastWordAndDestinationsKeptAfterIt) {
  const std::string text = "7 last  \n";
  WordReader r = Reader(text);
  int16_t n = 0;
  std::string w = "old";
  r.ReadShort(n);
  EXPECT_FALSE(r.AtEnd());
  r.ReadToken(w);
  EXPECT_TRUE(r.AtEnd());
  r.ReadToken(w);
  r.ReadShort(n);
  EXPECT_EQ(w, "last");
  EXPECT_EQ(n, 7);
}

// The rest of an overlong word is skipped. If it came back as the next word, the fields after it
// would shift.
TEST(WordReader, LongWordsAreCutToTheLongestField) {
  const std::string text = std::string(300, 'x') + " next";
  WordReader r = Reader(text);
  std::string w;
  r.ReadToken(w);
  EXPECT_EQ(w.size(), kMaxWordLength);
  r.ReadToken(w);
  EXPECT_EQ(w, "next");
}

// A header is matched without regard to case, and the reader then stands behind it. A header with
// no word after it counts as absent.
TEST(WordReader, FindSection) {
  struct Case {
    const char* name;
    std::string text;
    const char* header;
    bool found;
    const char* next_word;
  };
  const Case cases[] = {
      {"header in capitals matches", "x [GRAFIKI] bg", "[grafiki]", true, "bg"},
      {"first occurrence counts", "[a] one [a] two", "[a]", true, "one"},
      {"header as the last word is absent", "x y [grafiki]", "[grafiki]", false, nullptr},
      {"header with trailing blanks at the end is absent", "x [grafiki] \r\n", "[grafiki]", false, nullptr},
      {"missing header", "x y z", "[grafiki]", false, nullptr},
      {"empty text", "", "[grafiki]", false, nullptr},
  };
  for (const Case& c : cases) {
    WordReader r = Reader(c.text);
    EXPECT_EQ(r.FindSection(c.header), c.found) << c.name;
    // Cases that are not found have a null next_word, which must not be compared with a string.
    if (c.found) {
      std::string w;
      r.ReadToken(w);
      EXPECT_EQ(w, c.next_word) << c.name;
    }
  }
}

TEST(WordReader, DecimalConversions) {
  struct Case {
    const char* word;
    int16_t short_value;
    float float_value;
  };
  // Conversion stops at the first character that does not fit, and a word without leading digits
  // gives 0. Shorts keep the low 16 bits: 70000 - 65536 = 4464. Special words and hexadecimal
  // forms are not recognised, so 0x10 is 0.
  const Case cases[] = {
      {"12", 12, 12.0f},       {"-5", -5, -5.0f},        {"+7", 7, 7.0f},         {"3abc", 3, 3.0f},
      {"abc", 0, 0.0f},        {"70000", 4464, 70000.0f}, {"0.75", 0, 0.75f},      {"-0.5e1", 0, -5.0f},
      {"inf", 0, 0.0f},        {"nan", 0, 0.0f},          {"0x10", 0, 0.0f},       {"1e", 1, 1.0f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseShort(c.word), c.short_value) << c.word;
    EXPECT_FLOAT_EQ(ParseFloat(c.word), c.float_value) << c.word;
  }
}

}  // namespace
}  // namespace vv::scene
