// flock() on a file in the user's runtime directory; the kernel drops the
// lock when the process ends, however it ends.
#include "shell/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>

namespace vv::shell {
namespace {
struct InstanceLockState {
  int fd = -1;  // -1 while not held
};
InstanceLockState& LockState() {
  static InstanceLockState state;
  return state;
}
}  // namespace

std::string InstanceLockPath() {
  if (const char* env = std::getenv(kLockEnv); env && *env) return env;
  if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run) return std::string(run) + "/Vask Veltrix.lock";
  return "/tmp/Vask Veltrix-" + std::to_string(::getuid()) + ".lock";
}

bool AcquireInstanceLock() {
  if (LockState().fd >= 0) return true;
  int fd = ::open(InstanceLockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return true;  // no place for a lock: run rather than refuse
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  LockState().fd = fd;
  return true;
}

void ReleaseInstanceLock() {
  if (LockState().fd < 0) return;
  ::flock(LockState().fd, LOCK_UN);
  ::close(LockState().fd);
  LockState().fd = -1;
}

}  // namespace vv::shell
