// Formatted reading of archive members: ReadPakToken's delimiter rules and
// ReadPakText's conversions.
#include <cstring>

#include "io/pak.h"
#include "io_test_util.h"

namespace vv::io::test {
namespace {

// Reads words, lines and numbers out of a single archive member and checks what reaches the
// destinations and where the next read begins. Member supplies the open member, and successive
// calls on its handle continue from its current position, so the order of reads within a test
// matters. ReadPakText picks conversions from a format and stores through the pointers given,
// while ReadPakToken takes its limit and delimiter bounds directly. Failures are checked through
// the result and the reports in Rec().
class PakTextTest : public IoTest {
 protected:
  // A second member of "zzzz" lies right behind the text, so a read that ran over the end would
  // bring in z's instead of stopping.
  int Member(const std::string& content) {
    WriteHostFile("T.PAK", PakImage({{"M.TXT", content}, {"NEXT", "zzzz"}}));
    const int a = OpenPak("T.PAK");
    return OpenPakFile(a, "M.TXT");
  }
  char a_[kTextTokenLimit + 1];
  char b_[kTextTokenLimit + 1];
};

TEST_F(PakTextTest, TwoWordsSeparatedByTwoBlanks) {
  const int m = Member("one  two");
  ASSERT_EQ(ReadPakText(m, "%s%s", a_, b_), 0);
  EXPECT_STREQ(a_, "one");
  EXPECT_STREQ(b_, "two");
  EXPECT_EQ(ReadPakText(m, "%s", a_), 1) << "nothing left";
  EXPECT_EQ(Rec().reports, (std::vector<Report>{{kEofError, "M.TXT"}}));
}

// The first blank already ends a word, here an empty one, and the blanks after it are skipped as
// part of the same gap. The next conversion therefore starts at "word".
TEST_F(PakTextTest, LeadingBlanksGiveAnEmptyFirstWord) {
  const int m = Member("  word");
  ASSERT_EQ(ReadPakText(m, "%s%s", a_, b_), 0);
  EXPECT_STREQ(a_, "");
  EXPECT_STREQ(b_, "word");
}

TEST_F(PakTextTest, LineFeedInTheFormatSkipsTheLineAndEmptyLinesAfterIt) {
  const int m = Member("key value\r\n\r\n\r\nnext line\r\nlast");
  // After "key" the position is at "value". The line feed drops the rest of that line and the two
  // empty ones, and %ls then takes a whole line with its inner blank.
  ASSERT_EQ(ReadPakText(m, "%s\n%ls", a_, b_), 0);
  EXPECT_STREQ(a_, "key");
  EXPECT_STREQ(b_, "next line") << "%ls drops the line end";
  ASSERT_EQ(ReadPakText(m, "%LS", a_), 0);
  EXPECT_STREQ(a_, "last");
}

TEST_F(PakTextTest, NumbersAndCharacters) {
  const int m = Member("-12 1.5 ff 7fffffff 99 Q");
  int d = 0;
  float f = 0;
  unsigned x = 0;
  unsigned long lx = 0;
  long ld = 0;
  char c = 0;
  // The pointer types must fit the conversions, since the variable arguments carry no type: %lx
  // stores an unsigned long and %LD a long.
  ASSERT_EQ(ReadPakText(m, "%d %F %x %lx %LD%c", &d, &f, &x, &lx, &ld, &c), 0);
  EXPECT_EQ(d, -12);
  EXPECT_FLOAT_EQ(f, 1.5f);
  EXPECT_EQ(x, 0xffu);
  EXPECT_EQ(lx, 0x7fffffffUL);
  EXPECT_EQ(ld, 99);
  EXPECT_EQ(c, 'Q') << "the word reader already skipped the blank";
  EXPECT_EQ(ReadPakText(m, "%c", &c), 1);
}

TEST_F(PakTextTest, UnconvertibleNumberIsAFormatDataError) {
  const int m = Member("abc 5");
  int d = 7;
  EXPECT_EQ(ReadPakText(m, "%d", &d), kFormatError);
  EXPECT_EQ(d, 7);
  EXPECT_EQ(Rec().reports, (std::vector<Report>{{kFormatError, "M.TXT"}}));
  // The failed conversion consumed "abc", so the next one begins at 5.
  EXPECT_EQ(ReadPakText(m, "%d", &d), 0);
  EXPECT_EQ(d, 5);
  EXPECT_EQ(ReadPakText(m + 1, "%d", &d), kHandleError);
  EXPECT_EQ(Rec().reports.back(), (Report{kHandleError, "ReadPakText"}));
}

TEST_F(PakTextTest, TokensPackBehindEachOtherWithANullDestination) {
  const int m = Member("ab cd\nef");
  char out[32];
  std::memset(out, '#', sizeof out);
  ASSERT_EQ(ReadPakToken(m, out, 8, 0, 0x20), 0);
  ASSERT_EQ(ReadPakToken(m, nullptr, 8, 0, 0x20), 0);
  ASSERT_EQ(ReadPakToken(m, nullptr, 8, 0, 0x20), 0);
  // Each token follows the terminator of the one before: "ab" at 0, "cd" at 3, "ef" at 6. The
  // explicit length of 9 is needed because the text contains zeros.
  EXPECT_EQ(std::string(out, 9), std::string("ab\0cd\0ef\0", 9));
  EXPECT_EQ(ReadPakToken(m, nullptr, 8, 0, 0x20), kEofError);
}

TEST_F(PakTextTest, TokenNeverReadsPastTheMemberOrTheLimit) {
  const int m = Member("abcdefghij");
  char out[8];
  std::memset(out, '#', sizeof out);
  ASSERT_EQ(ReadPakToken(m, out, 4, 0, 0x20), 0);
  // The limit counts characters without the terminator, which lands at index 4, so a destination
  // needs limit + 1 bytes. Index 5 is still '#'.
  EXPECT_EQ(std::string(out, 6), std::string("abcd\0#", 6));
  ASSERT_EQ(ReadPakToken(m, out, 100, 0, 0x20), 0);
  EXPECT_STREQ(out, "efghij") << "the member's end, not the next member's bytes";
}

}  // namespace
}  // namespace vv::io::test
