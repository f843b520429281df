// StartProgram with real processes: the working directory, names a shell
// would have read as commands, and the failures it has to report.
#include "launcher/program_start.h"

#include <unistd.h>

#include "launcher_fixture.h"

namespace vv::launcher::testing {
namespace {

using ProgramStart = LauncherFixture;

// Starts small shell scripts through StartProgram and judges them by the files they leave behind.
// Each script writes its working directory to started.txt, so the tests wait for that file,
// because the program runs on its own after the call returns. ReadFile gives the first line, or an
// empty string when the file is missing, which lets it serve as the wait condition too.
std::string ReadFile(const fs::path& file) {
  std::ifstream in(file);
  std::string text;
  std::getline(in, text);
  return text;
}

TEST_F(ProgramStart, RunsInItsFolderWhateverTheNames) {
  const char* folders[] = {
      "plain",
      "with space",
      "quote ' and \" and `touch INJECTED`",
      "$(touch INJECTED); touch INJECTED",
  };
  for (const char* name : folders) {
    SCOPED_TRACE(name);
    const fs::path folder = root_ / name;
    fs::create_directories(folder);
    WriteExecutable(folder / "VaskVeltrix", "#!/bin/sh\npwd > started.txt\n");
    ASSERT_TRUE(StartProgram(folder / "VaskVeltrix"));
    // The shell creates started.txt before pwd fills it, so existence alone would be too early a
    // signal.
    ASSERT_TRUE(WaitFor([&] { return !ReadFile(folder / "started.txt").empty(); }));
    EXPECT_EQ(ReadFile(folder / "started.txt"), folder.string());
  }
  // A name run as a command would leave its file in a working directory, so both likely ones are
  // checked.
  EXPECT_FALSE(fs::exists(root_ / "INJECTED"));
  EXPECT_FALSE(fs::exists("INJECTED"));
}

TEST_F(ProgramStart, RelativePathIsTakenFromTheCallersFolder) {
  fs::create_directories(root_ / "sub");
  WriteExecutable(root_ / "sub" / "prog", "#!/bin/sh\npwd > started.txt\n");
  const fs::path previous = fs::current_path();
  fs::current_path(root_);
  const bool started = StartProgram("sub/prog");
  // Restored before the assertions, so a failure cannot leave later tests in root_.
  fs::current_path(previous);
  ASSERT_TRUE(started);
  ASSERT_TRUE(WaitFor([&] { return fs::exists(root_ / "sub" / "started.txt"); }));
}

TEST_F(ProgramStart, ReportsWhatCannotBeStarted) {
  std::ofstream(root_ / "not-executable") << "#!/bin/sh\n";
  WriteExecutable(root_ / "no-interpreter", "#!/nonexistent/shell\n");
  // The last two exist and have execute permission: one names a missing interpreter, the other is
  // a folder.
  const fs::path cases[] = {
      root_ / "missing",
      root_ / "missing-folder" / "prog",
      root_ / "not-executable",
      root_ / "no-interpreter",
      root_,
  };
  for (const fs::path& program : cases) {
    SCOPED_TRACE(program.string());
    EXPECT_FALSE(StartProgram(program));
  }
}

}  // namespace
}  // namespace vv::launcher::testing
