// The archive reader: lookups, whole-member loads, slot limits, the known
// position rule and every report the handler receives.
#include <cstring>
#include <string>

#include "io/pak.h"
#include "io_test_util.h"

namespace vv::io::test {
namespace {

// Builds small archives as host files, opens them through the reader's calls and compares both the
// results and the reports with fixed expectations. Handles are indexes into the tables behind
// Paks(), so the tests expect exact numbers: the first archive opened in a test is 0, and the
// order of opens matters from then on. Reports to the default handler gather in Rec() in call
// order and are compared as a whole list, so one report too many fails as surely as a missing one.
// A test that compares the list more than once clears it in between or counts the earlier entries
// again.
class PakTest : public IoTest {
 protected:
  // The file is written anew under the same name, then opened. The result is the archive handle or
  // an error code, and it is not checked here.
  int Open(const std::vector<std::pair<std::string, std::string>>& members, const std::string& path = "T.PAK") {
    WriteHostFile(path, PakImage(members));
    return OpenPak(path.c_str());
  }
  // Allocates eight bytes more than the member's size and fills everything with '#', so the caller
  // sees exactly which bytes the load touched. Call it only for members that exist, since the size
  // is used without a check.
  std::string Load(int archive, const char* name, uint32_t maximum = 0) {
    std::string out(PakFileSize(archive, name) + 8, '#');
    EXPECT_EQ(LoadPakFile(archive, name, out.data(), maximum), 0);
    return out;
  }
  // Counts over the whole archive table, so a slot left behind by a failed open shows up wherever
  // it sits.
  int InUseArchives() {
    int n = 0;
    for (const auto& a : Paks().archives) n += a.InUse();
    return n;
  }
};

TEST_F(PakTest, LookupUpperCasesTheRequestOnlyAndFirstMatchWins) {
  // Stored names are compared as they are, while the request is upper-cased first. "lower.bm" is
  // therefore looked up as "LOWER.BM" and can't match the stored lower-case name, not even when
  // the request is spelled the same way.
  const int a = Open({{"INV_C.BM", "first"}, {"lower.bm", "low"}, {"INV_C.BM", "second"}});
  ASSERT_EQ(a, 0);
  struct Case { const char* request; int exists; } cases[] = {
      {"INV_C.BM", 1}, {"inv_c.bm", 1}, {"Inv_C.Bm", 1},
      {"lower.bm", 0}, {"LOWER.BM", 0}, {"INV_C", 0}, {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(PakFileExists(a, c.request), c.exists) << c.request;
  EXPECT_TRUE(Rec().reports.empty()) << "PakFileExists never reports";
  EXPECT_EQ(Load(a, "inv_c.bm").substr(0, 5), "first");
}

// A maximum of 0 means no maximum, and one of 10 or 100 changes nothing for a ten-byte member.
// With 4, four bytes arrive and the other 14 of the 18 in the buffer stay '#'.
TEST_F(PakTest, LoadPakFileReadsTheMaximumOnlyWhenItIsSmaller) {
  const int a = Open({{"M", "0123456789"}});
  EXPECT_EQ(Load(a, "M", 0), "0123456789########");
  EXPECT_EQ(Load(a, "M", 10), "0123456789########");
  EXPECT_EQ(Load(a, "M", 100), "0123456789########");
  EXPECT_EQ(Load(a, "M", 4), "0123##############");
  // A size of 0 marks a free member slot. That can't clash with an open member, because archives
  // holding an empty member are refused when they are opened.
  for (const auto& m : Paks().members) EXPECT_EQ(m.entry.size, 0u) << "every member slot is free again";
}

TEST_F(PakTest, LargeMemberLoadsInPiecesWithOneSeekAndFollowingMembersWithNone) {
  std::string big(3 * 65536 + 123, 0);
  // The i / 251 term breaks the 256-byte period of i * 7. Without it, bytes 65536 apart would be
  // equal, and a 64 KiB piece stored in the wrong place would go unnoticed.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 + i / 251);
  const int a = Open({{"BIG", big}, {"NEXT", "tail"}});
  std::string out(big.size(), 0);
  const uint64_t before = Paks().seeks;
  ASSERT_EQ(LoadPakFile(a, "BIG", out.data(), 0), 0);
  EXPECT_EQ(out, big);
  EXPECT_EQ(Paks().seeks - before, 1u);
  char tail[4];
  ASSERT_EQ(LoadPakFile(a, "NEXT", tail, 0), 0);
  EXPECT_EQ(std::string(tail, 4), "tail");
  EXPECT_EQ(Paks().seeks - before, 1u) << "the member right behind needs no seek";
  // BIG now lies before the current file position, so even a ten-byte load has to seek back.
  ASSERT_EQ(LoadPakFile(a, "BIG", out.data(), 10), 0);
  EXPECT_EQ(Paks().seeks - before, 2u);
}

TEST_F(PakTest, EleventhArchiveAndHundredAndFirstMemberAreRefused) {
  WriteHostFile("A.PAK", PakImage({{"X", "x"}}));
  // The same file may be open many times; each open takes a slot of its own, numbered upwards from
  // 0.
  for (int i = 0; i < kMaxArchives; ++i) ASSERT_EQ(OpenPak("A.PAK"), i);
  EXPECT_EQ(OpenPak("A.PAK"), kOpenPakError);
  // A full archive table is reported with the path, while a full member table below is reported
  // with the name of the operation.
  EXPECT_EQ(Rec().reports, (std::vector<Report>{{kOpenPakError, "A.PAK"}}));
  Rec().reports.clear();
  // All member slots are taken through archive 3, yet the table is shared by all archives. That is
  // why the open on archive 4 at the end gets slot 0 once archive 3 is closed.
  for (int i = 0; i < kMaxOpenMembers; ++i) ASSERT_EQ(OpenPakFile(3, "x"), i);
  EXPECT_EQ(OpenPakFile(3, "X"), kHandleError);
  EXPECT_EQ(Rec().reports, (std::vector<Report>{{kHandleError, "OpenPakFile"}}));
  // Closing an archive frees the member slots that belong to it.
  EXPECT_EQ(ClosePak(3), 0);
  EXPECT_EQ(OpenPakFile(4, "X"), 0);
}

TEST_F(PakTest, ReadingAtTheEndOfAMemberIsAnEofError) {
  const int a = Open({{"ONE", "abc"}, {"TWO", "def"}});
  const int m = OpenPakFile(a, "ONE");
  // The zeros behind the data serve as the terminator when the buffer is turned into a string
  // below.
  char buf[8] = {};
  EXPECT_EQ(ReadPakFile(m, buf, 2), 0);
  // Asking past the end would hand out the next member's bytes.
  EXPECT_EQ(ReadPakFile(m, nullptr, 2), kEofError);
  // A null destination continues behind the last byte stored. The refused read moved neither the
  // member position nor the destination, so this one still fetches 'c' and puts it at buf[2].
  EXPECT_EQ(ReadPakFile(m, nullptr, 1), 0);
  EXPECT_EQ(std::string(buf), "abc");
  EXPECT_EQ(ReadPakFile(m, nullptr, 1), kEofError);
  EXPECT_EQ(Rec().reports, (std::vector<Report>{{kEofError, "ONE"}, {kEofError, "ONE"}}));
  EXPECT_EQ(ReadPakFile(m, nullptr, 0), kEofError) << "at the end even a zero count reports";
}

// The rows run in order on one open member, and each starts where the one before stopped. Origin 0
// counts from the start, 1 forward and 2 backward from the current position, and an unknown origin
// such as 7 succeeds without moving. Traced: seek to 4, read to 5; plus 2 is 7, read to 8; minus 3
// is 5, read to 6; the unknown origin leaves 6, read to 7.
TEST_F(PakTest, SeekStaysInsideTheMember) {
  const int a = Open({{"M", "0123456789"}});
  const int m = OpenPakFile(a, "M");
  char c = 0;
  struct Case { uint32_t offset; int origin; int result; char next; } cases[] = {
      {4, 0, 0, '4'}, {2, 1, 0, '7'}, {3, 2, 0, '5'}, {99, 7, 0, '6'},
      {10, 0, 0, 0}, {11, 0, kSeekError, 0}, {1, 1, kSeekError, 0}, {11, 2, kSeekError, 0},
      {0xFFFFFFFFu, 1, kSeekError, 0},  // would wrap around to 9
  };
  for (const auto& k : cases) {
    EXPECT_EQ(SeekPakFile(m, k.offset, k.origin), k.result) << k.offset << "/" << k.origin;
    // Rows with no expected character skip the read, because position 10 is the end, where a read
    // would report an error of its own.
    if (k.next) {
      ASSERT_EQ(ReadPakFile(m, &c, 1), 0);
      EXPECT_EQ(c, k.next) << k.offset << "/" << k.origin;
    }
  }
  // Position 10 is a valid seek target, and the four refused seeks after it left it alone.
  EXPECT_EQ(Paks().members[m].position, 10u);
}

TEST_F(PakTest, BadHandlesGoToTheDefaultHandlerNamingTheOperation) {
  const int a = Open({{"M", "x"}});
  EXPECT_EQ(OpenPakFile(-1, "M"), kHandleError);
  EXPECT_EQ(OpenPakFile(5, "M"), kHandleError);
  // Slot 0 is within the table but holds no open member, while 100 lies beyond it. Both give the
  // same error.
  EXPECT_EQ(ReadPakFile(0, nullptr, 1), kHandleError);
  EXPECT_EQ(ReadPakFile(100, nullptr, 1), kHandleError);
  EXPECT_EQ(SeekPakFile(7, 0, 0), kHandleError);
  EXPECT_EQ(ClosePakFile(100), kHandleError);
  EXPECT_EQ(ClosePak(9), kHandleError);
  EXPECT_EQ(PakFileExists(10, "M"), kHandleError);
  // SeekPakFile and PakFileExists are expected under the name "OpenPakFile"; the other operations
  // report their own names.
  EXPECT_EQ(Rec().reports, (std::vector<Report>{{kHandleError, "OpenPakFile"},
                                                 {kHandleError, "OpenPakFile"},
                                                 {kHandleError, "ReadPakFile"},
                                                 {kHandleError, "ReadPakFile"},
                                                 {kHandleError, "OpenPakFile"},
                                                 {kHandleError, "ClosePakFile"},
                                                 {kHandleError, "ClosePak"},
                                                 {kHandleError, "OpenPakFile"}}));
  EXPECT_EQ(ClosePak(a), 0);
  EXPECT_EQ(ClosePak(a), kHandleError);
}

TEST_F(PakTest, MissingMembersReportOpenFileErrorThroughSizeAndLoad) {
  const int a = Open({{"M", "x"}});
  EXPECT_EQ(PakFileExists(a, "nope"), 0);
  // The returned code and the reported code differ here: the caller gets kOpenPakError, while the
  // handler is told kOpenFileError.
  EXPECT_EQ(PakFileSize(a, "nope"), kOpenPakError);
  char buf[4];
  EXPECT_EQ(LoadPakFile(a, "nope", buf, 0), kOpenPakError);
  // The report names the member as it was requested.
  EXPECT_EQ(Rec().reports, (std::vector<Report>{{kOpenFileError, "nope"}, {kOpenFileError, "nope"}}));
}

TEST_F(PakTest, ArchiveHandlerGetsItsOwnFailuresTheDefaultGetsHandleErrors) {
  // The handler below captures nothing, so it can reach only static data. Static data outlives one
  // run of the test, hence the clear that follows.
  static std::vector<Report> own;
  own.clear();
  WriteHostFile("T.PAK", PakImage({{"M", "x"}}));
  const int a = OpenPak("T.PAK", [](int code, const char* name) -> uint8_t {
    own.push_back({code, name});
    return 0;
  });
  EXPECT_EQ(OpenPakFile(a, "none"), kOpenFileError);
  // No archive is open under a + 1, so there is no handler of its own to ask and the report goes
  // to the default one.
  EXPECT_EQ(OpenPakFile(a + 1, "M"), kHandleError);
  EXPECT_EQ(own, (std::vector<Report>{{kOpenFileError, "none"}}));
  EXPECT_EQ(Rec().reports, (std::vector<Report>{{kHandleError, "OpenPakFile"}}));
}

TEST_F(PakTest, RetryAfterTheHandlerRepairsTheFile) {
  // An answer of 1 makes the reader try again. The callback creates the file while the first
  // failure is being reported, so the second attempt succeeds and the list holds one report.
  Rec().answers = {1};
  Rec().on_report = [](int, const char*) { WriteHostFile("LATE.PAK", PakImage({{"M", "ok"}})); };
  const int a = OpenPak("LATE.PAK");
  EXPECT_EQ(a, 0);
  EXPECT_EQ(Rec().reports, (std::vector<Report>{{kOpenPakError, "LATE.PAK"}}));
}

TEST_F(PakTest, ArchivePathsAreMatchedWithoutRegardToCase) {
  WriteHostFile("Action/Sc001.phk", PakImage({{"SC001.CCG", "data"}}));
  const int a = OpenPak("ACTION\\SC001.PHK");
  ASSERT_EQ(a, 0);
  // The slot keeps the path as it was requested, not the spelling found on the host.
  EXPECT_EQ(Paks().archives[a].path, "ACTION\\SC001.PHK");
  EXPECT_EQ(OpenPak("..\\Action\\Sc001.phk"), kOpenPakError);
}

TEST_F(PakTest, ResourceLoadsComeFromTheOpenResourceArchive) {
  std::vector<uint8_t> out;
  EXPECT_EQ(LoadResourceAlloc("A.BM", &out), kOpenPakError);
  WriteHostFile("RESOURCE/RESOURCE.PAK", PakImage({{"A.BM", "abc"}, {"B.BM", "abcd"}}));
  // This archive takes handle 0 and also holds an "A.BM", so a lookup that simply used the first
  // open archive would return the wrong data.
  Open({{"A.BM", "wrong archive"}});
  ASSERT_EQ(OpenPak("resource\\resource.pak"), 1);
  EXPECT_EQ(LoadResourceAlloc("a.bm", &out), 3);
  // The vector is longer than the returned size: 3 bytes become 4 and 4 become 6, filled up with
  // zeros. The result counts only the member's own bytes.
  EXPECT_EQ(out, (std::vector<uint8_t>{'a', 'b', 'c', 0}));
  EXPECT_EQ(LoadResourceAlloc("B.BM", &out), 4);
  EXPECT_EQ(out, (std::vector<uint8_t>{'a', 'b', 'c', 'd', 0, 0}));
  char buf[4];
  EXPECT_EQ(LoadResource("A.BM", buf), 0);
  EXPECT_EQ(std::string(buf, 3), "abc");
}

// Archives that are refused: the handler hears "Open Pak Error" for the
// path, the result is -1 and no slot stays in use.
TEST_F(PakTest, DamagedArchivesAreRefusedWithoutASlotInUse) {
  // Stores a 32-bit value with its lowest byte first, the order the directory fields use. All four
  // bytes from the given position on must exist already.
  auto le = [](std::vector<uint8_t>& v, size_t at, uint32_t x) {
    for (int i = 0; i < 4; ++i) v[at + i] = static_cast<uint8_t>(x >> (8 * i));
  };
  // The count sits at 4. Record 0 takes 12 bytes plus the three of "AB" and its terminator, so
  // record 1 starts at 31, and a cut to 36 bytes leaves five bytes of it.
  const std::vector<uint8_t> good = PakImage({{"AB", "hello"}, {"C", "world"}});
  // Record 0 at 16: offset 16, size 20, name length 24, name 28.
  struct Case { const char* what; std::function<void(std::vector<uint8_t>&)> damage; } cases[] = {
      {"wrong magic", [](auto& v) { v[2] = 'X'; }},
      {"short header", [](auto& v) { v.resize(10); }},
      {"empty file", [](auto& v) { v.clear(); }},
      {"directory past the end", [](auto& v) { v.resize(16 + 12 + 3 + 5); }},
      {"absurd count", [&](auto& v) { le(v, 4, 0xFFFFFFFFu); }},
      {"count one too many", [&](auto& v) { le(v, 4, 3); }},
      {"name length 0", [&](auto& v) { le(v, 24, 0); }},
      {"name length 261", [&](auto& v) { le(v, 24, 261); }},
      {"name without terminator", [](auto& v) { v[30] = 'Z'; }},
      {"zero inside the name", [](auto& v) { v[28] = 0; }},
      {"offset outside", [&](auto& v) { le(v, 16, static_cast<uint32_t>(v.size())); }},
      {"size outside", [&](auto& v) { le(v, 20, 1000); }},
      {"offset plus size wraps", [&](auto& v) { le(v, 16, 0xFFFFFFF0u); le(v, 20, 0x20); }},
      {"empty member", [&](auto& v) { le(v, 20, 0); }},
  };
  for (const auto& c : cases) {
    Rec().reports.clear();
    // Each row damages a fresh copy, so a refusal can be put down to that one change.
    std::vector<uint8_t> bad = good;
    c.damage(bad);
    WriteHostFile("BAD.PAK", bad);
    // A damaged archive returns kReadError, whereas a missing one returns kOpenPakError; the
    // handler is told kOpenPakError for the damaged ones.
    EXPECT_EQ(OpenPak("BAD.PAK"), kReadError) << c.what;
    EXPECT_EQ(Rec().reports, (std::vector<Report>{{kOpenPakError, "BAD.PAK"}})) << c.what;
    EXPECT_EQ(InUseArchives(), 0) << c.what;
  }
  WriteHostFile("GOOD.PAK", good);
  EXPECT_EQ(OpenPak("GOOD.PAK"), 0) << "the undamaged archive opens";
  EXPECT_EQ(OpenPak("MISSING.PAK"), kOpenPakError);
}

// With the terminator this makes a stored length of 260. The damaged-archive table refuses 261, so
// the two tests together fix the limit. The lower-case request also shows that the whole name is
// upper-cased, not just a part of it.
TEST_F(PakTest, NamesOfTwoHundredFiftyNineCharactersWork) {
  const std::string name(259, 'N');
  const int a = Open({{name, "long"}});
  ASSERT_EQ(a, 0);
  EXPECT_EQ(PakFileSize(a, std::string(259, 'n').c_str()), 4);
}

}  // namespace
}  // namespace vv::io::test
