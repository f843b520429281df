// The single-instance lock: a lock file held for the life of the process, so
// a second copy of the game ends at once.
#pragma once

#include <string>

namespace vv::shell {

// Environment variable that moves the lock file (tests run copies side by side).
inline constexpr const char* kLockEnv = "VASK_LOCK_FILE";

std::string InstanceLockPath();
// False when another process holds the lock.
bool AcquireInstanceLock();
void ReleaseInstanceLock();

}  // namespace vv::shell
