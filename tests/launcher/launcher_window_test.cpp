// The real launcher under Xvfb, driven by xdotool: ticking the windowed box
// stores the choice, the start button starts the game in its folder and the
// window closes. Skipped where Xvfb or xdotool is not installed.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "launcher/form_layout.h"
#include "launcher_fixture.h"

extern char** environ;

namespace vv::launcher::testing {
namespace {

std::optional<fs::path> FindInPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    fs::path candidate = fs::path(dirs.substr(start, end - start)) / program;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return std::nullopt;
}

// A child process run without a shell; killed (by its own id) if still alive
// when the test ends.
class Child {
 public:
  Child(const std::vector<std::string>& args, const std::vector<std::string>& extra_env,
        int keep_fd = -1, int stdout_fd = -1) {
    std::vector<std::string> env = extra_env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    std::vector<char*> argv, envp;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
      if (keep_fd >= 0) ::fcntl(keep_fd, F_SETFD, 0);
      if (stdout_fd >= 0) ::dup2(stdout_fd, STDOUT_FILENO);
      ::execve(argv[0], argv.data(), envp.data());
      ::_exit(127);
    }
  }
  ~Child() {
    if (pid_ > 0 && !exited_) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  // Exit status once the process has ended within `seconds`, else nullopt.
  std::optional<int> WaitExit(double seconds) {
    WaitFor([&] {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        status_ = status;
      }
      return exited_;
    }, seconds);
    if (!exited_) return std::nullopt;
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
  }

 private:
  pid_t pid_ = -1;
  bool exited_ = false;
  int status_ = 0;
};

// Runs a short command and returns what it printed.
std::string Output(const std::vector<std::string>& args, const std::vector<std::string>& env) {
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return {};
  std::string text;
  {
    Child child(args, env, -1, out[1]);
    ::close(out[1]);
    char buffer[256];
    ssize_t got;
    while ((got = ::read(out[0], buffer, sizeof buffer)) > 0) text.append(buffer, got);
    child.WaitExit(10);
  }
  ::close(out[0]);
  return text;
}

class LauncherWindow : public LauncherFixture {
 protected:
  void SetUp() override {
    LauncherFixture::SetUp();
    xvfb_ = FindInPath("Xvfb");
    xdotool_ = FindInPath("xdotool");
    if (!xvfb_ || !xdotool_) {
      GTEST_SKIP() << "Xvfb or xdotool is not installed (Debian packages xvfb, xdotool): "
                      "the end-to-end launcher test does not run here";
    }
    launcher_ = fs::path(VV_BINARY_DIR) / "bin" / "launcher";
    ASSERT_TRUE(fs::exists(launcher_)) << launcher_;
  }

  // Starts a private X server and returns its display name. Without
  // -noreset the server resets whenever its last client leaves, and each
  // xdotool poll is such a client: a launcher connecting during a reset is
  // refused and ends at once.
  std::string StartXvfb() {
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) return {};
    xserver_ = std::make_unique<Child>(
        std::vector<std::string>{xvfb_->string(), "-displayfd", std::to_string(ready[1]), "-screen",
                                 "0", "800x600x24", "-nolisten", "tcp", "-noreset"},
        std::vector<std::string>{}, ready[1]);
    ::close(ready[1]);
    std::string number;
    char c;
    while (::read(ready[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(ready[0]);
    return number.empty() ? std::string() : ":" + number;
  }

  void Click(const std::string& window, Control control) {
    const ControlRect& r = RectOf(control);
    const int x = control == Control::CheckBox1 ? r.x + 8 : r.x + r.w / 2;
    Output({xdotool_->string(), "mousemove", "--window", window, std::to_string(x),
            std::to_string(r.y + r.h / 2), "click", "1"},
           display_env_);
  }

  std::optional<fs::path> xvfb_, xdotool_;
  fs::path launcher_;
  std::unique_ptr<Child> xserver_;
  std::vector<std::string> display_env_;
};

TEST_F(LauncherWindow, WindowedBoxIsStoredAndStartButtonStartsTheGame) {
  StoreInstalled({{"InWindow", Number(0)}, {"EasyVer", Number(0)}});
  PutGameProgram();
  const std::string display = StartXvfb();
  ASSERT_FALSE(display.empty()) << "Xvfb did not start";
  display_env_ = {"DISPLAY=" + display, std::string(platform::kSettingsEnv) + "=" + registry_.string()};

  // Font configuration keeps its caches to the end; in sanitizer builds that
  // is not the launcher's leak.
  const fs::path suppressions = root_ / "lsan.supp";
  std::ofstream(suppressions) << "leak:libfontconfig.so\n";
  std::vector<std::string> launcher_env = display_env_;
  launcher_env.push_back("LSAN_OPTIONS=suppressions=" + suppressions.string());
  Child launcher({launcher_.string()}, launcher_env);
  std::string window;
  ASSERT_TRUE(WaitFor([&] {
    window = Output({xdotool_->string(), "search", "--onlyvisible", "--name", "^Vask Veltrix Demo$"},
                    display_env_);
    window = window.substr(0, window.find('\n'));
    return !window.empty();
  }, 15)) << "the launcher window did not appear";

  Click(window, Control::CheckBox1);
  EXPECT_TRUE(WaitFor([] { return StoredNumber("InWindow") == 1u; })) << "InWindow was not stored";
  EXPECT_EQ(StoredNumber("EasyVer"), 0u);

  Click(window, Control::Button1);
  const fs::path marker = install_ / "started.txt";
  ASSERT_TRUE(WaitFor([&] { return fs::exists(marker) && fs::file_size(marker) > 0; }))
      << "the game program was not started";
  std::string folder;
  std::getline(std::ifstream(marker), folder);
  EXPECT_EQ(folder, install_.string());
  EXPECT_EQ(launcher.WaitExit(5), 0) << "the launcher did not close after starting the game";
}

}  // namespace
}  // namespace vv::launcher::testing
