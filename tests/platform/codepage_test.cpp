// The game's code page: every national letter of the fonts maps both ways.
#include <gtest/gtest.h>

#include "platform/codepage.h"

namespace vv::platform {
namespace {

TEST(CodePage, NationalLettersMapBothWays) {
  struct Case {
    uint8_t code;
    const char* utf8;
  } cases[] = {
      {0x86, "ą"}, {0x8F, "Ą"}, {0x8D, "ć"}, {0x95, "Ć"}, {0x91, "ę"}, {0x90, "Ę"}, {0x92, "ł"},
      {0x9C, "Ł"}, {0xA4, "ń"}, {0xA5, "Ń"}, {0xA2, "ó"}, {0xA3, "Ó"}, {0x9E, "ś"}, {0x98, "Ś"},
      {0xA6, "ź"}, {0xA0, "Ź"}, {0xA7, "ż"}, {0xA1, "Ż"}, {0x84, "ä"}, {0x8E, "Ä"}, {0x94, "ö"},
      {0x99, "Ö"}, {0x81, "ü"}, {0x9A, "Ü"}, {0xE1, "ß"}, {0x82, "é"},
  };
  for (const auto& c : cases) {
    std::string game(1, static_cast<char>(c.code));
    EXPECT_EQ(GameToUtf8(game), c.utf8) << std::hex << int(c.code);
    EXPECT_EQ(Utf8ToGame(c.utf8), game) << c.utf8;
  }
}

TEST(CodePage, TextRoundTripsAndUnknownBecomesQuestionMark) {
  EXPECT_EQ(GameToUtf8(Utf8ToGame("Zażółć gęślą jaźń, Größe!")), "Zażółć gęślą jaźń, Größe!");
  EXPECT_EQ(Utf8ToGame("a€b"), "a?b");
  // Broken UTF-8 never reads past the end.
  EXPECT_EQ(Utf8ToGame(std::string("x\xC3")), "x?");
  EXPECT_EQ(Utf8ToGame(std::string("\xE2\x82")), "??");
}

}  // namespace
}  // namespace vv::platform
