// vvtool script as a script author runs it, over an archive built here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "io/pak_format.h"
#include "io/text_reader.h"
#include "support/run_command.h"

namespace {

// Every test packs a small scene into a temporary directory, runs the built vvtool on it through
// the shell, and compares exit status and printed text. WriteScene scrambles the scene's texts
// with this key and writes both archives; Tool then runs there with the same key spelled out on
// the command line, so the two must change together. A second WriteScene in one test replaces the
// first scene.
constexpr uint8_t kKey = 0x5A;

using ToolRun = vv::testing::CommandResult;

class VvtoolScript : public ::testing::Test {
 protected:
  void SetUp() override {
    tool_ = std::string(VV_BINARY_DIR) + "/bin/vvtool";
    if (!std::filesystem::exists(tool_)) GTEST_SKIP() << "vvtool not built";
    // The process id keeps test processes running side by side out of each other's files.
    dir_ = std::filesystem::temp_directory_path() / ("vv_script_tool_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    // With an error code remove_all does not throw, so a failed clean-up, or a skipped test whose
    // dir_ is still empty, does not turn into a failure.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  static std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }
  static std::vector<uint8_t> Scrambled(const std::string& s) {
    std::vector<uint8_t> b = Bytes(s);
    vv::io::ScrambleBuffer(b.data(), b.size(), kKey);
    return b;
  }
  // A failed ASSERT here leaves this helper only; the calling test goes on. The stream is a
  // temporary, so the file is closed before the tool is started.
  void WritePak(const std::string& name, const std::vector<vv::io::PakMemberSource>& members) {
    std::vector<uint8_t> image;
    std::string error;
    ASSERT_TRUE(vv::io::BuildPakImage(members, &image, &error)) << error;
    std::ofstream((dir_ / name).string(), std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  }
  // A scene with one background, one element, three variables and `script`.
  void WriteScene(const std::string& script) {
    const std::vector<uint8_t> picture{2, 0, 1, 0, 1, 0, 2, 0};
    WritePak("SC001.PHK", {{"SC001.CCG", Scrambled("[grafiki] BG.BM [elementy] KEY 16 10 10 1 0 0 0 9 0 9 9 0 9\n")},
                           {"SC001.MCC", Scrambled(script)},
                           {"BG.BM", picture},
                           {"KEY", picture}});
    // This member is stored unscrambled. Z starts at 7, which the run test expects as the old
    // value in its first change.
    WritePak("RES.PAK", {{"VARIABLE.ALL", Bytes("X 0 Y 0 Z 7\n")}});
  }
  // The tool runs inside dir_, so archive names in args are relative. Standard error is dropped,
  // leaving r.out with the tool's standard output alone.
  ToolRun Tool(const std::string& args) {
    const std::string cmd = "cd " + dir_.string() + " && " + tool_ + " script " + args +
                            " --key 0x5A --resource RES.PAK 2>/dev/null";
    return vv::testing::RunCommand(cmd);
  }
  bool Has(const std::string& text, const std::string& line) { return text.find(line) != std::string::npos; }

  std::string tool_;
  std::filesystem::path dir_;
};

TEST_F(VvtoolScript, DumpShowsEveryRecord) {
  WriteScene("[A] LET Y *Z TAKE KEY [B] INC X");
  const ToolRun r = Tool("dump SC001.PHK SC001");
  ASSERT_EQ(r.status, 0) << r.out;
  // Has looks for the exact text, column spacing included, so a change of the dump's layout fails
  // here.
  EXPECT_TRUE(Has(r.out, "macro 0 [A] first=0 count=2")) << r.out;
  EXPECT_TRUE(Has(r.out, "1  34 TAKE             text1=\"KEY\" text2=\"\" args=0,0,0,0,0,0,0")) << r.out;
  EXPECT_TRUE(Has(r.out, "0  26 LET              text1=\"Y\" text2=\"\" args=2,1,0,0,1,0,0")) << r.out;
  const ToolRun j = Tool("dump SC001.PHK SC001 --json");
  ASSERT_EQ(j.status, 0);
  EXPECT_TRUE(Has(j.out, "\"name\": \"TAKE\"")) << j.out;
}

TEST_F(VvtoolScript, CheckListsFindingsAndFails) {
  WriteScene("[A] LET Y 1 INC X");
  EXPECT_EQ(Tool("check SC001.PHK SC001").status, 0);
  // One script raises all four kinds of finding. Commands are numbered through the whole scene,
  // not per macro: LET 0, BOGUS 1, IF 2, so ACTIVEMACRO in macro B is 3. The unclosed IF is
  // reported for its macro as a whole, with -1 as the command.
  WriteScene("[A] LET NOPE 1 BOGUS 1 IF X 1 [B] ACTIVEMACRO C");
  const ToolRun r = Tool("check SC001.PHK SC001");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            "unresolved macro=\"A\" command=0 LET \"NOPE\"\n"
            "unknown-keyword macro=\"A\" command=1 DONOTHING \"BOGUS\"\n"
            "open-if macro=\"A\" command=-1  \"A\"\n"
            "unknown-macro macro=\"B\" command=3 ACTIVEMACRO \"C\"\n");
}

TEST_F(VvtoolScript, RunPrintsStepsAndChanges) {
  WriteScene("[PRE] LET Z 1 [INIT] WALKTO VASK 5 5 - INC X [CLICK] INC Y");
  // Three frames are 0 to 2. INIT's WALKTO takes frame 1 and its INC follows in frame 2, the frame
  // in which the click starts CLICK. Each frame prints its steps first, then the variables that
  // changed with old and new value.
  const ToolRun r = Tool("run SC001.PHK SC001 --frames 3 --click CLICK@2");
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "frame 0 step PRE 0 LET\n"
            "frame 0 var Z 7 1\n"
            "frame 1 step INIT 1 WALKTO\n"
            "frame 2 step INIT 2 INC\n"
            "frame 2 step CLICK 3 INC\n"
            "frame 2 var X 0 1\n"
            "frame 2 var Y 0 1\n");
}

TEST_F(VvtoolScript, FailuresAreOneLine) {
  WriteScene("[A] ENDIF");
  // An ENDIF with no IF before it stops the compilation, so there is nothing to dump.
  EXPECT_EQ(Tool("dump SC001.PHK SC001").status, 1);
  EXPECT_EQ(Tool("dump MISSING.PHK SC001").status, 1);
  EXPECT_EQ(Tool("run SC001.PHK SC001").status, 1);  // no --frames
}

// A script over the tables' limits: the author learns which table ran over.
TEST_F(VvtoolScript, OverflowNamesTheCounts) {
  struct Case {
    int macros, commands_each;
    const char* expected;
  } cases[] = {
      {3, 500, "SC001.MCC: Macros Error: 1500 commands, 3 macros when the compiler stopped"},
      {151, 1, "SC001.MCC: Macros Error: 150 commands, 150 macros when the compiler stopped"},
  };
  for (const Case& c : cases) {
    std::string script;
    for (int m = 0; m < c.macros; ++m) {
      script += "[M" + std::to_string(m) + "]";
      for (int i = 0; i < c.commands_each; ++i) script += " INC X";
      script += "\n";
    }
    WriteScene(script);
    for (const char* verb : {"dump", "check"}) {
      // The order of the redirections matters: standard error is first pointed at the pipe, then
      // standard output is thrown away. The other way round both would be lost and r.out would be
      // empty.
      const ToolRun r = vv::testing::RunCommand("cd " + dir_.string() + " && " + tool_ + " script " + verb +
                                                " SC001.PHK SC001 --key 0x5A --resource RES.PAK 2>&1 >/dev/null");
      EXPECT_EQ(r.status, 1);
      EXPECT_NE(r.out.find(c.expected), std::string::npos) << verb << ": " << r.out;
      // One newline means the whole message is a single line.
      EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    }
  }
}

}  // namespace
