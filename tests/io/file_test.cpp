// The loose-file layer: slot limits, the rewind on a retried short read,
// whole-file loads and saves, and the handle checks of every operation.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "io/file.h"
#include "io_test_util.h"

namespace vv::io::test {
namespace {

// Exercises the slot-based file calls and the whole-file helpers on real files in the fixture's
// scratch directory. Errors go to the recording handler, so a test can check both the code a call
// returns and the reports left in Rec(). That handler gives up unless a test queues an answer. The
// tables are reset before each test, which is why slot numbers can be predicted.
class FileTest : public IoTest {};

// The lowest free slot is handed out: the opens fill 0 to kMaxFiles - 1, the next one fails with a
// single report, and closing slot 4 makes 4 the next result.
TEST_F(FileTest, EleventhFileReportsOpenFileError) {
  WriteHostFile("F.TXT", std::string("x"));
  for (int i = 0; i < kMaxFiles; ++i) ASSERT_EQ(OpenFile("F.TXT", "rb"), i);
  EXPECT_EQ(OpenFile("F.TXT", "rb"), kOpenFileError);
  EXPECT_EQ(Rec().reports, (std::vector<Report>{{kOpenFileError, "F.TXT"}}));
  EXPECT_EQ(CloseFile(4), 0);
  EXPECT_EQ(OpenFile("f.txt", "rb"), 4);
}

TEST_F(FileTest, RetriedShortReadRewindsToTheStartOfTheRequest) {
  WriteHostFile("GROW.BIN", std::string("0123456789"));
  const int f = OpenFile("GROW.BIN", "rb");
  char buf[16] = {};
  ASSERT_EQ(ReadFile(f, buf, 5), 0);
  // A queued 1 asks for one retry. The hook appends ten bytes before the answer is given, so the
  // second attempt finds the 5 unread bytes plus 10 new ones, just the 15 requested. Without going
  // back to offset 5, the retry would lose "56789".
  Rec().answers = {1};
  Rec().on_report = [](int, const char*) {
    std::ofstream("GROW.BIN", std::ios::app) << "ABCDEFGHIJ";
  };
  // The 15 bytes read leave buf[15] at zero, which ends the string compared below.
  std::memset(buf, 0, sizeof buf);
  EXPECT_EQ(ReadFile(f, buf, 15), 0);
  EXPECT_EQ(std::string(buf), "56789ABCDEFGHIJ");
  EXPECT_EQ(Rec().reports, (std::vector<Report>{{kReadError, "GROW.BIN"}}));
  // The hook still runs and appends again, but no answer is queued any more, so the handler
  // returns 0 and the read is not retried.
  EXPECT_EQ(ReadFile(f, buf, 1), kReadError) << "given up, the short read returns -1";
  EXPECT_EQ(ReadFile(f, buf, 0), 0);
  EXPECT_NE(EndOfFile(f), 0);
}

TEST_F(FileTest, LoadFileWithASmallMaximumReturnsTheFullLength) {
  std::string content(200000, 0);
  // A period of 253 does not line up with power-of-two blocks, so a block loaded to the wrong
  // place would show.
  for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i % 253);
  WriteHostFile("Movies/Intro.AVX", content);
  std::string buf(content.size() + 4, '#');
  // The maximum limits what is stored, not what is returned: 10 leaves buf[10] untouched, while 0
  // means no limit and loads all 200000 bytes. The '#' bytes show any write past the end.
  EXPECT_EQ(LoadFile("MOVIES\\INTRO.AVX", buf.data(), 10), 200000);
  EXPECT_EQ(buf.substr(0, 10), content.substr(0, 10));
  EXPECT_EQ(buf[10], '#');
  EXPECT_EQ(LoadFile("MOVIES\\INTRO.AVX", buf.data(), 0), 200000);
  EXPECT_EQ(buf.substr(0, content.size()), content);
  EXPECT_EQ(buf.substr(content.size()), "####");
  EXPECT_EQ(FileLength("movies\\intro.avx"), 200000);
  // The whole-file calls must give back any slot they took.
  for (const auto& s : Files().slots) EXPECT_FALSE(s.in_use);
}

TEST_F(FileTest, SaveFileWritesThroughTheCaseOfExistingDirectories) {
  std::filesystem::create_directories("SaveGame");
  EXPECT_EQ(SaveFile("SAVEGAME\\tempjs", "state", 5), 0);
  EXPECT_EQ(ReadHostFile("SaveGame/tempjs"), Bytes("state"));
  // TEMPJS has to find the existing tempjs; a second file beside it would leave "state" in the one
  // read back.
  EXPECT_EQ(SaveFile("SAVEGAME\\TEMPJS", "new", 3), 0) << "the existing file is replaced";
  EXPECT_EQ(ReadHostFile("SaveGame/tempjs"), Bytes("new"));
  // A path that climbs out of the current directory is refused, and nothing is created there.
  EXPECT_EQ(SaveFile("..\\escape", "x", 1), kOpenFileError);
  EXPECT_FALSE(std::filesystem::exists("../escape"));
}

TEST_F(FileTest, MissingFilesReportOnlyWhereTheLayerReports) {
  char buf[4];
  // FileExists is a silent query. The three calls after it leave one report each.
  EXPECT_EQ(FileExists("NONE.TXT"), 0);
  EXPECT_TRUE(Rec().reports.empty());
  EXPECT_EQ(FileLength("NONE.TXT"), kOpenFileError);
  EXPECT_EQ(LoadFile("NONE.TXT", buf, 0), kOpenFileError);
  EXPECT_EQ(OpenFile("NONE.TXT", "rb"), kOpenFileError);
  EXPECT_EQ(Rec().reports, (std::vector<Report>(3, Report{kOpenFileError, "NONE.TXT"})));
}

// Slots 0 and 3 are in range but not open, 10 and -1 are out of range, and both kinds give the
// same error. The report carries the operation's name where other errors carry the file's.
TEST_F(FileTest, BadSlotsAreHandleErrorsNamingTheOperation) {
  char buf[4];
  EXPECT_EQ(CloseFile(0), kHandleError);
  EXPECT_EQ(ReadFile(10, buf, 1), kHandleError);
  EXPECT_EQ(WriteFile(-1, buf, 1), kHandleError);
  EXPECT_EQ(WriteText(3, "%d", 1), kHandleError);
  EXPECT_EQ(SeekFile(0, 0, 0), kHandleError);
  EXPECT_EQ(EndOfFile(0), kHandleError);
  EXPECT_EQ(ReadText(0, "%s", buf), kHandleError);
  const std::vector<Report> want = {{kHandleError, "CloseFile"}, {kHandleError, "ReadFile"},
                                    {kHandleError, "WriteFile"}, {kHandleError, "WriteText"},
                                    {kHandleError, "SeekFile"},  {kHandleError, "End Of File"},
                                    {kHandleError, "ReadText"}};
  EXPECT_EQ(Rec().reports, want);
}

TEST_F(FileTest, WriteTextSeekAndReadBack) {
  const int f = OpenFile("LOG.TXT", "w");
  ASSERT_EQ(f, 0);
  EXPECT_EQ(WriteText(f, "line %d %s\n", 7, "ok"), 0);
  EXPECT_EQ(WriteFile(f, "tail", 4), 0);
  EXPECT_EQ(CloseFile(f), 0);
  EXPECT_EQ(ReadHostFile("LOG.TXT"), Bytes("line 7 ok\ntail"));
  const int r = OpenFile("log.txt", "rb");
  char c[3] = {};
  // The file is 14 bytes long, so -4 from the end is offset 10, the 't' of "tail".
  EXPECT_EQ(SeekFile(r, -4, SEEK_END), 0);
  EXPECT_EQ(ReadFile(r, c, 2), 0);
  EXPECT_STREQ(c, "ta");
  EXPECT_EQ(SeekFile(r, -100, SEEK_SET), kSeekError);
}

// ReadText follows the C stream scan: blanks before an item are skipped,
// %ls keeps the line feed, a mismatch is a Format Data Error.
TEST_F(FileTest, ReadTextScansLikeTheCStreams) {
  WriteHostFile("vmap.map", std::string("  word 12 0x1f\nrest of line\nnext\n"));
  const int f = OpenFile("VMAP.MAP", "rb");
  char word[kFileTextLimit], line[kFileTextLimit];
  int n = 0;
  unsigned x = 0;
  ASSERT_EQ(ReadText(f, "%s %d %x\n%ls", word, &n, &x, line), 0);
  EXPECT_STREQ(word, "word");
  EXPECT_EQ(n, 12);
  EXPECT_EQ(x, 0x1fu);
  EXPECT_STREQ(line, "rest of line\n") << "the line feed skipped what was left of the first line";
  ASSERT_EQ(ReadText(f, "%s", word), 0);
  EXPECT_STREQ(word, "next");
  // Only the last line feed is left: this scan starts before the end and returns 0 without a
  // number. The next one starts at the end, and that is reported as kEofError.
  EXPECT_EQ(ReadText(f, "%d", &n), 0) << "a scan that hits the end is no failure";
  EXPECT_EQ(ReadText(f, "%s", word), kEofError);
  EXPECT_EQ(Rec().reports, (std::vector<Report>{{kEofError, "VMAP.MAP"}}));

  WriteHostFile("bad.txt", std::string("abc"));
  const int g = OpenFile("BAD.TXT", "rb");
  EXPECT_EQ(ReadText(g, "%d", &n), kFormatError);
  EXPECT_EQ(Rec().reports.back(), (Report{kFormatError, "BAD.TXT"}));
}

TEST_F(FileTest, ReadTextCutsOverlongWords) {
  WriteHostFile("long.txt", std::string(10000, 'w') + " end");
  const int f = OpenFile("LONG.TXT", "rb");
  // ReadText is not told the buffer size, so a %s target needs kFileTextLimit bytes: at most
  // kFileTextLimit - 1 characters and the closing zero. The extra '#' bytes catch a write beyond
  // that.
  std::vector<char> word(kFileTextLimit + 16, '#');
  ASSERT_EQ(ReadText(f, "%s", word.data()), 0);
  EXPECT_EQ(std::strlen(word.data()), static_cast<size_t>(kFileTextLimit - 1));
  EXPECT_EQ(word[kFileTextLimit], '#');
}

}  // namespace
}  // namespace vv::io::test
