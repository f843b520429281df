// The text layer: scrambling and key finding, the word tokenizer, the number
// readers, FindSection, and loading a text member into TextBuffer.
#include <cstdlib>
#include <string>

#include "io/text_reader.h"
#include "io_test_util.h"
#include "platform/settings.h"

namespace vv::io::test {
namespace {

// Fills the one shared text buffer, either directly with SetTextData or from an archive member
// with LoadTextFile, and then reads it through a cursor. FindSection places that cursor behind a
// header and the token readers move it on, so each read depends on the calls before it. Scrambling
// works on bytes in place and comes before any of this; the key in force is shared state too,
// which ResetText makes the layer determine anew.
class TextTest : public IoTest {};

// Works on a copy, so the plain text stays available for comparison.
std::string Scrambled(const std::string& plain, uint8_t key) {
  std::string s = plain;
  ScrambleBuffer(reinterpret_cast<uint8_t*>(s.data()), s.size(), key);
  return s;
}

TEST_F(TextTest, UnscrambleInvertsScrambleForEveryByteAndKey) {
  std::vector<uint8_t> all(256);
  for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8_t>(i);
  for (int key = 0; key < 256; ++key) {
    std::vector<uint8_t> v = all;
    ScrambleBuffer(v.data(), v.size(), static_cast<uint8_t>(key));
    UnscrambleBuffer(v.data(), v.size(), static_cast<uint8_t>(key));
    ASSERT_EQ(v, all) << key;
  }
  // The transform itself: subtract the key, then complement.
  uint8_t b[] = {0x00, 0x10, 0xFF};
  // With key 0x10, 0x00 becomes 0xF0 and then 0x0F, 0x10 becomes 0x00 and then 0xFF, and 0xFF
  // becomes 0xEF and then 0x10. The subtraction wraps within a byte.
  UnscrambleBuffer(b, 3, 0x10);
  EXPECT_EQ(b[0], static_cast<uint8_t>(~0xF0));
  EXPECT_EQ(b[1], 0xFF);
  EXPECT_EQ(b[2], static_cast<uint8_t>(~0xEF));
}

// The key is found from the scrambled word "[grafiki]" alone, in upper, lower or mixed case and at
// any place in the text. A near miss such as "[grafik]" gives no key. Key 0 is a real result as
// well, so callers must test for a value rather than for non-zero.
TEST_F(TextTest, FindScrambleKeyRecoversTheKeyFromTheSectionWord) {
  for (int key : {0, 1, 0x5C, 0x80, 0xA7, 0xFF}) {
    for (const char* text : {"[grafiki]\nTLO.BM\n", "xx [GRAFIKI] yy", "  [Grafiki]"}) {
      const std::string s = Scrambled(text, static_cast<uint8_t>(key));
      auto found = FindScrambleKey(Bytes(s));
      ASSERT_TRUE(found.has_value()) << text << " " << key;
      EXPECT_EQ(*found, key) << text;
    }
  }
  EXPECT_FALSE(FindScrambleKey(Bytes(Scrambled("[grafik]", 9))).has_value());
  EXPECT_FALSE(FindScrambleKey(Bytes("")).has_value());
}

TEST_F(TextTest, ParseScrambleKeyAcceptsDecimalAndHexadecimalBytes) {
  struct Case { const char* text; int want; } cases[] = {
      {"0", 0}, {"92", 92}, {"255", 255}, {"0x5c", 0x5C}, {"0XFF", 255},
      {"256", -1}, {"-1", -1}, {"", -1}, {"x", -1}, {"12z", -1}, {"0x", -1}, {"0x100", -1},
  };
  for (const auto& c : cases) {
    auto k = ParseScrambleKey(c.text);
    // -1 stands for no value, which keeps a refused text apart from the valid key 0.
    EXPECT_EQ(k ? *k : -1, c.want) << c.text;
  }
}

TEST_F(TextTest, ReadTokenSplitsOnEveryByteUpToSpace) {
  // Every byte up to 0x20 separates words, control characters such as 0x01 included. Bytes from
  // 0x7F up belong to words, so the comparison has to be unsigned: as signed characters 0xE9 and
  // 0xFF would be negative and split the last word.
  ASSERT_TRUE(SetTextData(std::string("\r\n alpha\tbeta\x01gamma\x7f\xe9\xff  \x1f\x20")));
  char w[32] = "unchanged";
  const char* want[] = {"alpha", "beta", "gamma\x7f\xe9\xff"};
  for (const char* expected : want) {
    ReadToken(w);
    EXPECT_STREQ(w, expected);
  }
  EXPECT_TRUE(TextAtEnd()) << "the cursor skips the white space behind the last word";
  ReadToken(w);
  EXPECT_STREQ(w, "gamma\x7f\xe9\xff") << "at the end the destination is left as it was";
}

TEST_F(TextTest, ReadTokenCutsLongWordsToTheDestination) {
  ASSERT_TRUE(SetTextData(std::string("abcdefghij next")));
  // The size of the array sets the limit: five bytes hold four characters and the terminator.
  char small[5];
  ReadToken(small);
  EXPECT_STREQ(small, "abcd");
  ReadToken(small);
  EXPECT_STREQ(small, "next") << "the rest of the long word is skipped";
}

TEST_F(TextTest, NumberTokensConvertLikeTheStandardLibrary) {
  ASSERT_TRUE(SetTextData(std::string("123 -5 70000 abc 12abc +7 -32769 0x10")));
  // Values outside 16 bits wrap: 70000 - 65536 is 4464, and -32769 + 65536 is 32767. Conversion
  // stops at the first character that doesn't fit, so "12abc" gives 12 and "0x10" gives 0.
  const int16_t want[] = {123, -5, 4464, 0, 12, 7, 32767, 0};
  for (int16_t expected : want) {
    // The starting value shows that a word without a number stores 0, whereas the end of the text
    // stores nothing.
    int16_t v = 999;
    ReadShortToken(v);
    EXPECT_EQ(v, expected);
  }
  int16_t v = 42;
  ReadShortToken(v);
  EXPECT_EQ(v, 42) << "unchanged at the end";

  ASSERT_TRUE(SetTextData(std::string("1.5 -2e1 .25 x 3")));
  const float fwant[] = {1.5f, -20.0f, 0.25f, 0.0f, 3.0f};
  for (float expected : fwant) {
    float f = 99;
    ReadFloatToken(f);
    EXPECT_FLOAT_EQ(f, expected);
  }
  float f = 8;
  ReadFloatToken(f);
  EXPECT_FLOAT_EQ(f, 8);
}

TEST_F(TextTest, FindSectionIgnoresCaseTakesTheFirstAndRefusesTheLastWord) {
  ASSERT_TRUE(SetTextData(std::string("x [Grafiki] 1 [elementy] 2 [GRAFIKI] 3 [swiatlo]")));
  char w[16];
  struct Case { const char* header; bool found; const char* next; } cases[] = {
      {"[grafiki]", true, "1"},
      {"[GRAFIKI]", true, "1"},
      {"[elementy]", true, "2"},
      {"[swiatlo]", false, nullptr},  // the last word of the file counts as absent
      {"[perspektywa]", false, nullptr},
      {"[grafik", false, nullptr},
  };
  // Each search starts at the beginning of the text, not at the cursor. "[GRAFIKI]" therefore
  // leads to 1 again, although the cursor has already passed that header and a later one is
  // followed by 3.
  for (const auto& c : cases) {
    EXPECT_EQ(FindSection(c.header), c.found) << c.header;
    if (c.next) {
      ReadToken(w);
      EXPECT_STREQ(w, c.next) << c.header;
    }
  }
  ASSERT_TRUE(SetTextData(std::string("")));
  EXPECT_FALSE(FindSection("[grafiki]"));
}

TEST_F(TextTest, SetTextDataRefusesMoreThanTheBuffer) {
  EXPECT_TRUE(SetTextData(std::vector<uint8_t>(kTextBufferSize, 'a')));
  EXPECT_EQ(Text().length, kTextBufferSize);
  // A refused text also drops the one before it, so the length is 0 rather than the old size.
  EXPECT_FALSE(SetTextData(std::vector<uint8_t>(kTextBufferSize + 1, 'a')));
  EXPECT_EQ(Text().length, 0u);
}

TEST_F(TextTest, LoadTextFileUnscramblesTheMember) {
  SetScrambleKey(0x21);
  WriteHostFile("S.PHK", PakImage({{"SC.CCG", Scrambled("[grafiki]\r\nTLO.BM 5\r\n", 0x21)},
                                   {"VARIABLE.ALL", "PLAIN 1"}}));
  const int a = OpenPak("S.PHK");
  // The result is the member's length: 11 bytes for the first line and 10 for the second, line
  // ends included.
  EXPECT_EQ(LoadTextFile(a, "sc.ccg"), 21);
  char w[16];
  ASSERT_TRUE(FindSection("[grafiki]"));
  ReadToken(w);
  EXPECT_STREQ(w, "TLO.BM");
  // The false argument loads the member as it is; unscrambling would ruin this plain text.
  EXPECT_EQ(LoadTextFile(a, "VARIABLE.ALL", false), 7);
  ReadToken(w);
  EXPECT_STREQ(w, "PLAIN");
  // A missing member leaves an empty text after the handler was told.
  EXPECT_EQ(LoadTextFile(a, "NONE.CCG"), kOpenPakError);
  EXPECT_EQ(Text().length, 0u);
  EXPECT_TRUE(TextAtEnd());
}

TEST_F(TextTest, OversizedTextMemberIsAFatalDataError) {
  WriteHostFile("S.PHK", PakImage({{"BIG.MCC", std::string(kTextBufferSize + 1, 'a')}}));
  const int a = OpenPak("S.PHK");
  // The load ends the process, so it runs in a child process. SetTextData, by contrast, only
  // returns false for the same amount of data.
  EXPECT_EXIT(LoadTextFile(a, "BIG.MCC"), ::testing::ExitedWithCode(1), "");
}

// The key's sources: the build, the setting "ScrambleKey" (a number, or
// "auto" to take it from the first scene description loaded).
TEST_F(TextTest, KeyComesFromTheSettingOrFromTheFirstSceneDescription) {
  // Points the settings at a store in the test's own directory, so neither the user's settings nor
  // other tests are affected.
  const std::string store = dir_ + "/registry.ini";
  ::setenv(platform::kSettingsEnv, store.c_str(), 1);
  // The key is kept once it has been determined, so the reset has to follow the write for the new
  // setting to count.
  auto with_setting = [&](const platform::SettingValue& v) {
    ASSERT_TRUE(platform::WriteSettingsKey({{"ScrambleKey", v}}));
    ResetText();
  };
  platform::SettingValue number;
  number.type = platform::SettingValue::Type::Int32;
  number.number = 0x77;
  with_setting(number);
  EXPECT_EQ(ScrambleKey(), 0x77);
  EXPECT_EQ(ScrambleKeySource(), KeySource::Setting);

  // The type is left at its default here, which is read as text. A text may hold the number in the
  // same form that ParseScrambleKey takes.
  platform::SettingValue text;
  text.text = "0x31";
  with_setting(text);
  EXPECT_EQ(ScrambleKey(), 0x31);

  text.text = "auto";
  with_setting(text);
  EXPECT_EQ(ScrambleKeySource(), KeySource::Pending);
  WriteHostFile("S.PHK", PakImage({{"SC.MCC", Scrambled("MACRO INIT", 0xA5)},
                                   {"SC.CCG", Scrambled("[grafiki] TLO.BM", 0xA5)}}));
  const int a = OpenPak("S.PHK");
  LoadTextFile(a, "SC.MCC");
  EXPECT_EQ(ScrambleKeySource(), KeySource::Pending) << "a file without the word does not decide";
  LoadTextFile(a, "SC.CCG");
  EXPECT_EQ(ScrambleKeySource(), KeySource::Found);
  EXPECT_EQ(ScrambleKey(), 0xA5);
  // This member could not settle the key earlier; now that SC.CCG has given 0xA5, loading it again
  // yields readable words.
  LoadTextFile(a, "SC.MCC");
  char w[16];
  ReadToken(w);
  EXPECT_STREQ(w, "MACRO");

  // With no setting left, the key falls back to the one from the build.
  ASSERT_TRUE(platform::RemoveSettingsKey());
  ResetText();
  EXPECT_EQ(ScrambleKey(), BuildScrambleKey());
  EXPECT_EQ(ScrambleKeySource(), KeySource::Build);
  ::unsetenv(platform::kSettingsEnv);
}

}  // namespace
}  // namespace vv::io::test
