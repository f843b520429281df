// Program start by fork and exec. A close-on-exec pipe tells the caller
// whether the exec went through; a second fork detaches the program.
#include "launcher/program_start.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace vv::launcher {

namespace {

void CloseFd(int fd) {
  if (fd >= 0) ::close(fd);
}

}  // namespace

bool StartProgram(const std::filesystem::path& program) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(program, error);
  if (error || !absolute.has_filename()) return false;
  // Everything the children need is prepared here: after fork only
  // async-signal-safe calls are allowed.
  const std::string file = absolute.string();
  const std::string folder = absolute.parent_path().string();
  std::string argv0 = file;
  char* argv[] = {argv0.data(), nullptr};

  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return false;

  const pid_t middle = ::fork();
  if (middle < 0) {
    CloseFd(report[0]);
    CloseFd(report[1]);
    return false;
  }
  if (middle == 0) {
    const pid_t worker = ::fork();
    if (worker != 0) ::_exit(worker < 0 ? 1 : 0);
    int failure = 0;
    if (::chdir(folder.c_str()) != 0) {
      failure = errno;
    } else {
      ::execv(file.c_str(), argv);
      failure = errno;
    }
    ssize_t ignored = ::write(report[1], &failure, sizeof failure);
    (void)ignored;
    ::_exit(127);
  }

  CloseFd(report[1]);
  int status = 0;
  while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
  }
  bool started = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (started) {
    // End of file without a word: the exec closed the pipe, the program runs.
    int failure = 0;
    ssize_t got;
    while ((got = ::read(report[0], &failure, sizeof failure)) < 0 && errno == EINTR) {
    }
    started = got == 0;
  }
  CloseFd(report[0]);
  return started;
}

}  // namespace vv::launcher
