// vvtool pak and text, run as a user would: round trips through the
// archive and scramble commands, and one clear line on every failure.

#include <cstdio>
#include <algorithm>
#include <filesystem>
#include <string>

#include "io/pak.h"
#include "io_test_util.h"
#include "support/run_command.h"

namespace vv::io::test {
namespace {

// Starts the built vvtool as a separate process and judges it by its exit status, its two output
// streams and the files it leaves behind. Tool gathers the first three into a ToolRun, and the
// file checks use paths relative to the directory the test runs in. Archives go both ways: the
// tool's output is opened with the reader under test, and images built by the test are given to
// the tool.
struct ToolRun {
  int status;
  std::string out;
  std::string err;
};

class VvtoolTest : public IoTest {
 protected:
  // Standard error goes into err.txt, which each call overwrites, and is read back once the
  // command has ended. The arguments are pasted into a command line, so names with blanks or shell
  // characters would need quoting by the caller.
  ToolRun Tool(const std::string& args) {
    const std::string tool = std::string(VV_BINARY_DIR) + "/bin/vvtool";
    const std::string cmd = tool + " " + args + " 2>err.txt";
    const vv::testing::CommandResult run = vv::testing::RunCommand(cmd);
    ToolRun r{run.status, run.out, {}};
    const auto err = ReadHostFile("err.txt");
    r.err.assign(err.begin(), err.end());
    return r;
  }
  // The base setup runs first. A skip raised here keeps the test body from running.
  void SetUp() override {
    IoTest::SetUp();
    if (!std::filesystem::exists(std::string(VV_BINARY_DIR) + "/bin/vvtool")) GTEST_SKIP() << "vvtool not built";
  }
};

TEST_F(VvtoolTest, CreateListExtractRoundTripThroughTheGameReader) {
  WriteHostFile("src/sc001.ccg", std::string("[grafiki]\n"));
  WriteHostFile("src/Inv_C.bm", std::string(70000, 'b'));
  ASSERT_EQ(Tool("pak create OUT.PAK src/sc001.ccg src/Inv_C.bm").status, 0);
  const ToolRun list = Tool("pak list OUT.PAK");
  EXPECT_EQ(list.status, 0);
  // The columns are name, size and offset. The data starts at 59: 16 for the header, 12 + 10 for
  // the first record and 12 + 9 for the second, terminators included. The second member follows
  // ten bytes later. Names are stored in upper case and without their directory.
  EXPECT_EQ(list.out, "SC001.CCG\t10\t59\nINV_C.BM\t70000\t69\n");
  const ToolRun json = Tool("pak list OUT.PAK --json");
  EXPECT_NE(json.out.find("\"name\": \"INV_C.BM\""), std::string::npos) << json.out;

  // The game's reader takes what the tool wrote.
  const int a = OpenPak("OUT.PAK");
  ASSERT_EQ(a, 0);
  EXPECT_EQ(PakFileSize(a, "inv_c.bm"), 70000);

  // The request may be in any case; the extracted file takes the stored name.
  ASSERT_EQ(Tool("pak extract OUT.PAK inv_c.bm -o x").status, 0);
  EXPECT_EQ(ReadHostFile("x/INV_C.BM"), ReadHostFile("src/Inv_C.bm"));
  ASSERT_EQ(Tool("pak extract OUT.PAK -o all").status, 0);
  EXPECT_EQ(ReadHostFile("all/SC001.CCG"), Bytes("[grafiki]\n"));
}

TEST_F(VvtoolTest, ExtractWritesOnlyPlainFileNamesAndTheReachableDuplicate) {
  WriteHostFile("D.PAK", PakImage({{"A.TXT", "first"}, {"A.TXT", "second"}, {"../ESC.TXT", "bad"}}));
  const ToolRun r = Tool("pak extract D.PAK -o out");
  // One refused name makes the whole run fail, yet the members with plain names are still written.
  EXPECT_NE(r.status, 0);
  EXPECT_EQ(ReadHostFile("out/A.TXT"), Bytes("first"));
  // Joined to the output directory, "../ESC.TXT" would land here, beside the archive.
  EXPECT_FALSE(std::filesystem::exists("ESC.TXT"));
  EXPECT_NE(r.err.find("../ESC.TXT"), std::string::npos) << r.err;
}

TEST_F(VvtoolTest, ScrambleFindKeyWordsAndBack) {
  const std::string plain = "[grafiki]\r\nTLO.BM+ 120\r\n\tSTOL 8\n";
  WriteHostFile("sc.txt", plain);
  // The key is given as 0xA7, 167 and 0xa7 in turn, which are the same byte, so the three
  // spellings have to agree for the round trip to work.
  ASSERT_EQ(Tool("text scramble sc.txt sc.ccg --key 0xA7").status, 0);
  EXPECT_NE(ReadHostFile("sc.ccg"), Bytes(plain));
  const ToolRun key = Tool("text find-key sc.ccg");
  EXPECT_EQ(key.status, 0);
  EXPECT_EQ(key.out, "0xA7\n");
  EXPECT_EQ(Tool("text words sc.ccg --key 167").out, "[grafiki]\nTLO.BM+\n120\nSTOL\n8\n");
  EXPECT_EQ(Tool("text words sc.txt --plain").out, "[grafiki]\nTLO.BM+\n120\nSTOL\n8\n");
  ASSERT_EQ(Tool("text unscramble sc.ccg back.txt --key 0xa7").status, 0);
  EXPECT_EQ(ReadHostFile("back.txt"), Bytes(plain));
}

TEST_F(VvtoolTest, FailuresExitNonZeroWithOneLine) {
  WriteHostFile("empty", std::string());
  WriteHostFile("a.bm", std::string("x"));
  const char* cases[] = {
      "pak list missing.pak",
      "pak list a.bm",
      "pak create X.PAK empty",
      "pak create X.PAK a.bm a.bm",
      "pak extract",
      "pak frobnicate",
      "text find-key a.bm",
      "text scramble a.bm out --key 300",
      "text words",
  };
  for (const char* c : cases) {
    const ToolRun r = Tool(c);
    EXPECT_NE(r.status, 0) << c;
    // Searching backwards from position 0 can match only at the start, which makes this a test for
    // the prefix.
    EXPECT_EQ(r.err.rfind("vvtool: ", 0), 0u) << c << ": " << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c << ": " << r.err;
  }
  // Both failing create commands name this file, so neither may leave a partial archive behind.
  EXPECT_FALSE(std::filesystem::exists("X.PAK"));
  EXPECT_EQ(Tool("pak --help").status, 0);
  EXPECT_EQ(Tool("text words --help").status, 0);
}

}  // namespace
}  // namespace vv::io::test
