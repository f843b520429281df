// The crash handler in a real process: crash_probe, and the game program
// with --crash-test, fault in a temporary working directory; the tests read
// "vaskerror.log", the message box text on standard error and how the
// process ended.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "crash/map_capacity.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// Provokes real faults in child processes and checks what the crash handler leaves behind. Start
// runs a program inside the scratch directory, waits for it to end and returns its wait status,
// standard error and log as an Outcome. ExpectReport compares that with a FaultCase, taking the
// expected line number from the source text through LineOf. A location appears in the report only
// when a map was copied into the scratch directory first, so the tests choose between
// CopyMapBeside and no map.
const fs::path kProbe = VV_CRASH_PROBE;
const fs::path kGame = fs::path(VV_BINARY_DIR) / "bin" / "VaskVeltrix";
const char* const kCaption = "[Vask Veltrix: Exception Error] ";

// A file that cannot be opened gives an empty string, which is how a missing log shows up in
// Outcome.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Outcome {
  // The raw status from waitpid, to be read with WIFSIGNALED and WTERMSIG, not an exit code.
  int status = -1;
  std::string err;  // standard error: the message box and the probe's hooks
  std::string log;  // "vaskerror.log", empty when missing
};

class CrashRun : public ::testing::Test {
 protected:
  vv::testing::ScratchDir scratch_;
  fs::path dir_;

  void SetUp() override {
    dir_ = scratch_.path();
    ASSERT_FALSE(dir_.empty());
  }

  // Copies the map from beside the program into the child's working directory, where the handler
  // looks for it.
  void CopyMapBeside(const fs::path& program) {
    fs::copy_file(program.parent_path() / "vmap.map", dir_ / "vmap.map",
                  fs::copy_options::overwrite_existing);
  }

  // The first argument is the program's path. It should be absolute: execv does not search PATH,
  // and the child has already changed directory, so a relative path would start from the scratch
  // directory.
  Outcome Start(const std::vector<std::string>& args) {
    const fs::path err_path = dir_ / "stderr.txt";
    pid_t pid = fork();
    if (pid == 0) {
      if (chdir(dir_.c_str()) != 0) _exit(126);
      // Standard error goes to a file, not a pipe: the parent reads nothing until the child has
      // ended, and a full pipe would block the child.
      int fd = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      int null = open("/dev/null", O_RDWR);
      dup2(fd, 2);
      dup2(null, 1);
      dup2(null, 0);
      std::vector<char*> argv;
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      // Reached only when execv fails. _exit leaves without running the exit handlers or flushing
      // the buffers inherited from the test process.
      _exit(127);
    }
    Outcome r;
    // A handler that hangs is a fault too: give it a minute, then end it.
    for (int i = 0; i < 600; ++i) {
      if (waitpid(pid, &r.status, WNOHANG) == pid) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // Zero means the child is still running after the minute. If the loop already collected it,
    // this call returns -1 and the status stays as it was; if it ended during the last sleep, it
    // is collected here.
    if (waitpid(pid, &r.status, WNOHANG) == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, &r.status, 0);
      ADD_FAILURE() << "the process did not end";
    }
    r.err = ReadAll(err_path);
    r.log = ReadAll(dir_ / "vaskerror.log");
    return r;
  }
};

// The number of the first line of `file` that contains `text`.
int LineOf(const char* file, const char* text) {
  std::ifstream in(fs::path(VV_SOURCE_DIR) / file);
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    // The first match wins, so the text of a FaultCase must not occur earlier in its source file,
    // not even in a comment.
    if (line.find(text) != std::string::npos) return n;
  }
  // Never equal to a reported line, since the report's pattern accepts digits only.
  return -1;
}

size_t Count(const std::string& s, const std::string& what) {
  size_t n = 0;
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

struct FaultCase {
  const char* kind;
  const char* name;        // exception name
  const char* function;    // as the map names it
  const char* source;      // source file, relative to the source tree
  const char* line_text;   // text of the faulting line; nullptr: any line of the function
  const char* memory;      // the memory line, or nullptr
  int signo;               // how the process ends
};

// A failed ASSERT here returns from this function only, so the caller's loop still goes on to the
// remaining faults.
void ExpectReport(const Outcome& r, const FaultCase& c) {
  SCOPED_TRACE(c.kind);
  EXPECT_TRUE(WIFSIGNALED(r.status) && WTERMSIG(r.status) == c.signo)
      << "status " << std::hex << r.status;
  std::smatch m;
  const std::regex header("^Exception at EIP=\\$[0-9A-F]{8,16}: \\* ([A-Z ]+) \\*\n");
  ASSERT_TRUE(std::regex_search(r.log, m, header)) << r.log;
  EXPECT_EQ(m[1].str(), c.name);

  const std::regex where("At: [^\n(]+\\(([^)]*)\\)\nIn Function:  ([^,]*),  Line: ([0-9]+) ");
  ASSERT_TRUE(std::regex_search(r.log, m, where)) << r.log;
  EXPECT_EQ(m[1].str(), c.source);
  // The pattern takes two of the spaces after the colon; a third falls into the captured group,
  // hence the leading space here.
  EXPECT_EQ(m[2].str(), std::string(" ") + c.function);
  if (c.line_text) {
    EXPECT_EQ(std::stoi(m[3].str()), LineOf(c.source, c.line_text));
  } else {
    // Recursion can run out of stack at different lines of the function, so only the presence of a
    // line number is checked.
    EXPECT_GT(std::stoi(m[3].str()), 0);
  }
  if (c.memory) {
    EXPECT_NE(r.log.find(std::string(" ") + c.memory + "\n"), std::string::npos) << r.log;
  } else {
    EXPECT_EQ(r.log.find("while attempting"), std::string::npos) << r.log;
  }
  // The message box (on standard error when headless) shows the same report.
  EXPECT_NE(r.err.find(kCaption + r.log), std::string::npos) << r.err;
}

constexpr const char* kProvoke = "src/shell/crash_provoke.cpp";
constexpr const char* kProbeSource = "tests/crash/probe/crash_probe.cpp";

TEST_F(CrashRun, ProbeReportsEachFault) {
  const FaultCase cases[] = {
      {"read", "ACCESS VIOLATION", "vv::shell::CrashTestRead", kProvoke, "(g_low_address)",
       "while attempting to read memory at $00000010", SIGSEGV},
      {"write", "ACCESS VIOLATION", "(anonymous_namespace)::ProbeWriteLow", kProbeSource,
       "(g_write_address) = 1", "while attempting to write memory at $00000020", SIGSEGV},
      {"divide", "INTEGER DIVIDE BY ZERO", "vv::shell::CrashTestDivide", kProvoke,
       "dividend / g_zero", nullptr, SIGFPE},
      {"stack", "STACK OVERFLOW", "vv::shell::CrashTestRecurse", kProvoke, nullptr, nullptr,
       SIGSEGV},
      {"worker-stack", "STACK OVERFLOW", "vv::shell::CrashTestRecurse", kProvoke, nullptr, nullptr,
       SIGSEGV},
      {"breakpoint", "BREAKPOINT", "(anonymous_namespace)::ProbeBreakpoint", kProbeSource,
       "int3", nullptr, SIGTRAP},
      {"illegal", "ILLEGAL INSTRUCTION", "(anonymous_namespace)::ProbeIllegal", kProbeSource,
       "__builtin_trap", nullptr, SIGILL},
  };
  CopyMapBeside(kProbe);
  for (const FaultCase& c : cases) {
    // Without this, the log of the previous fault could pass for the report of a run that wrote
    // none.
    fs::remove(dir_ / "vaskerror.log");
    ExpectReport(Start({kProbe.string(), c.kind}), c);
  }
}

// Each search begins behind the previous match, so the steps must appear in this order. The log
// already exists before files and display are released, and the message box comes last.
TEST_F(CrashRun, DevicesAreReleasedInOrderAroundTheLog) {
  Outcome r = Start({kProbe.string(), "read"});
  const char* order[] = {"hook: sound\n", "hook: input\n", "hook: paks\n", "hook: log present\n",
                         "hook: files\n", "hook: display\n", kCaption};
  size_t at = 0;
  for (const char* step : order) {
    size_t found = r.err.find(step, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << step << "\n" << r.err;
    at = found + 1;
  }
  EXPECT_EQ(r.err.find("timers running"), std::string::npos) << "timers still ran at release";
}

TEST_F(CrashRun, WithoutMapTheLocationIsEmpty) {
  // No map was copied, so the header line has nothing after the exception name. regex_match covers
  // the whole log, so any extra line fails too.
  Outcome r = Start({kProbe.string(), "read"});
  EXPECT_TRUE(std::regex_match(r.log, std::regex("Exception at EIP=\\$[0-9A-F]{8,16}: "
                                                 "\\* ACCESS VIOLATION \\*\n while attempting to "
                                                 "read memory at \\$00000010\n")))
      << r.log;
  EXPECT_TRUE(WIFSIGNALED(r.status) && WTERMSIG(r.status) == SIGSEGV);
}

TEST_F(CrashRun, TwoThreadsFaultingTogetherMakeOneReport) {
  CopyMapBeside(kProbe);
  // Which thread faults first varies, so the race is run several times. The log is not removed in
  // between: a single entry each time also shows that a run replaces the old log.
  for (int attempt = 0; attempt < 5; ++attempt) {
    Outcome r = Start({kProbe.string(), "two-threads"});
    EXPECT_EQ(Count(r.err, kCaption), 1u) << r.err;
    EXPECT_EQ(Count(r.err, "hook: sound\n"), 1u) << r.err;
    EXPECT_EQ(Count(r.log, "Exception at"), 1u) << r.log;
    EXPECT_TRUE(WIFSIGNALED(r.status) && WTERMSIG(r.status) == SIGSEGV);
  }
}

TEST_F(CrashRun, HungReleaseStillLeavesTheLog) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the thread checker holds the fault's signal back while the release hangs";
#endif
  const auto start = std::chrono::steady_clock::now();
  Outcome r = Start({kProbe.string(), "stuck-input"});
  // Tighter than the minute Start allows, so the handler has to give up on the hung release by
  // itself. The log must be complete enough to begin with its header, while no message box is
  // expected.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  EXPECT_EQ(r.log.rfind("Exception at EIP=$", 0), 0u) << r.log;
  EXPECT_EQ(r.err.find(kCaption), std::string::npos) << r.err;
  EXPECT_TRUE(WIFSIGNALED(r.status) && WTERMSIG(r.status) == SIGSEGV);
}

// A game that was not built, or a map too large for the report, skips the test; a game without its
// map fails it.
TEST_F(CrashRun, GameCrashTest) {
  if (!fs::exists(kGame)) GTEST_SKIP() << "no game program at " << kGame;
  ASSERT_TRUE(fs::exists(kGame.parent_path() / "vmap.map"))
      << "the build wrote no vmap.map beside the game (include cmake/vmap.cmake after the "
         "VaskVeltrix target)";
  if (!vv::shell::MapFitsTheReport(kGame.parent_path() / "vmap.map"))
    GTEST_SKIP() << "this build's map has more public symbols than a crash report reads";
  const FaultCase cases[] = {
      {"read", "ACCESS VIOLATION", "vv::shell::CrashTestRead", kProvoke, "(g_low_address)",
       "while attempting to read memory at $00000010", SIGSEGV},
      {"divide", "INTEGER DIVIDE BY ZERO", "vv::shell::CrashTestDivide", kProvoke,
       "dividend / g_zero", nullptr, SIGFPE},
      {"stack", "STACK OVERFLOW", "vv::shell::CrashTestRecurse", kProvoke, nullptr, nullptr,
       SIGSEGV},
  };
  CopyMapBeside(kGame);
  for (const FaultCase& c : cases) {
    fs::remove(dir_ / "vaskerror.log");
    ExpectReport(Start({kGame.string(), "--headless", "--crash-test", c.kind}), c);
  }

  // The map beside the game program is still there, so an empty location shows that the handler
  // reads the one in the working directory.
  fs::remove(dir_ / "vmap.map");
  Outcome r = Start({kGame.string(), "--headless", "--crash-test", "read"});
  EXPECT_TRUE(std::regex_match(r.log, std::regex("Exception at EIP=\\$[0-9A-F]{8,16}: "
                                                 "\\* ACCESS VIOLATION \\*\n while attempting to "
                                                 "read memory at \\$00000010\n")))
      << "without vmap.map: " << r.log;
}

}  // namespace
