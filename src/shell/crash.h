// The crash handler: on a fault in any thread it releases the devices,
// writes the exception report to "vaskerror.log", shows it in a message box
// and ends the process. Also the developer's provoked faults (--crash-test).
#pragma once

#include <string>
#include <string_view>

namespace vv::shell {

inline constexpr const char* kCrashLogName = "vaskerror.log";
inline constexpr const char* kCrashCaption = "Vask Veltrix: Exception Error";

// Installs CrashFilter for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGTRAP, and
// gives the calling thread its alternate signal stack. Call once, early, on
// the main thread; a second call does nothing.
void InstallCrashHandler();

// Gives the calling thread an alternate signal stack, so that a stack
// overflow on it is reported too. Threads do not inherit one: every thread
// the program starts calls this first (a thread that does not still has its
// other faults reported, on its own stack). The stack is released when the
// thread ends. Safe to call more than once.
void InstallCrashStackForThread();

// "read" (a read from address 0x10), "divide" (an integer division by
// zero), "stack" (a stack overflow).
bool IsCrashTestKind(std::string_view kind);

// Provokes the fault of that kind. An unknown kind prints a line on
// standard error and ends the process with exit code 2.
[[noreturn]] void ProvokeCrash(const std::string& kind);

}  // namespace vv::shell
