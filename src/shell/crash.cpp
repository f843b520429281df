// CrashFilter and its installation: one report per process, made on the
// thread that faulted, on that thread's alternate signal stack.
//
// Signal safety: taking the report (claiming it, reading the map, formatting,
// writing "vaskerror.log") uses only atomics, read/write/open/close and fixed
// buffers. Releasing the devices and the message box call into the rest of
// the program and the platform, which may lock or allocate; a fault while
// such a lock is held can hang them, so a watchdog alarm bounds the device
// release, writes the log if it was not written yet and ends the process.
#include "shell/crash.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include "platform/platform.h"
#include "shell/app.h"
#include "shell/crash_report.h"
#include "shell/map_lookup.h"
#include "shell/timing.h"

namespace vv::shell {

namespace {

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP};
constexpr size_t kCrashStackSize = 256 * 1024;  // the filter, the device hooks, the message box
constexpr uintptr_t kStackGuardReach = 1024 * 1024;  // the kernel's gap below a growing stack
constexpr unsigned kReleaseWatchdogSeconds = 10;

struct CrashState {
  std::atomic<bool> installed{false};
  std::atomic<int> report_made{0};
  std::atomic<pid_t> reporter{0};
  std::atomic<int> signo{0};
  std::atomic<bool> log_written{false};
  size_t report_len = 0;
  char location[kLocationTextSize] = {};
  char report[kCrashReportSize] = {};
};

constinit CrashState g_crash;

// Per thread: its stack's bounds (to tell a stack overflow) and its
// alternate signal stack. Plain data, so the filter may read it.
struct ThreadStack {
  uintptr_t low = 0;
  void* alt = nullptr;
  size_t alt_size = 0;
};
constinit thread_local ThreadStack t_stack;

// Returns the alternate stack when the thread ends.
struct ThreadStackRelease {
  bool armed = false;
  ~ThreadStackRelease() {
    if (!armed || t_stack.alt == nullptr) return;
    stack_t off{};
    off.ss_flags = SS_DISABLE;
    sigaltstack(&off, nullptr);
    munmap(t_stack.alt, t_stack.alt_size);
    t_stack.alt = nullptr;
  }
};
thread_local ThreadStackRelease t_stack_release;

size_t PageSize() {
  long page = sysconf(_SC_PAGESIZE);
  return page > 0 ? static_cast<size_t>(page) : 4096;
}

bool IsStackOverflow(uintptr_t fault) {
  const ThreadStack& ts = t_stack;
  if (ts.low == 0) return false;
  uintptr_t reach_low = ts.low > kStackGuardReach ? ts.low - kStackGuardReach : 0;
  return fault >= reach_low && fault < ts.low + PageSize();
}

uint64_t InstructionAddress(int signo, const siginfo_t* info, const ucontext_t* uc) {
#if defined(__x86_64__)
  (void)signo;
  (void)info;
  return static_cast<uint64_t>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
  (void)signo;
  (void)info;
  return uc->uc_mcontext.pc;
#else
  (void)uc;
  // Elsewhere only the instruction faults carry their address.
  return signo == SIGSEGV || signo == SIGBUS ? 0 : reinterpret_cast<uintptr_t>(info->si_addr);
#endif
}

bool IsWriteAccess(const ucontext_t* uc) {
#if defined(__x86_64__)
  return (uc->uc_mcontext.gregs[REG_ERR] & 2) != 0;  // page-fault error code: W/R bit
#else
  (void)uc;
  return false;
#endif
}

CrashReport Describe(int signo, const siginfo_t* info, const void* context) {
  const auto* uc = static_cast<const ucontext_t*>(context);
  const auto fault = reinterpret_cast<uintptr_t>(info->si_addr);
  const bool memory_signal = signo == SIGSEGV || signo == SIGBUS;
  CrashReport r;
  r.code = ExceptionCodeForSignal(signo, info->si_code, memory_signal && IsStackOverflow(fault));
  r.instruction = InstructionAddress(signo, info, uc);
  if (IsMemoryFault(r.code)) {
    r.access_address = fault;
    r.write = IsWriteAccess(uc);
  }
  return r;
}

void WriteAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    p += w;
    n -= static_cast<size_t>(w);
  }
}

void WriteLog() {
  if (g_crash.log_written.exchange(true)) return;
  int fd = open(kCrashLogName, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;  // the message box still shows the report
  WriteAll(fd, g_crash.report, g_crash.report_len);
  close(fd);
}

// Ends the process by the signal that faulted, with its default action, so
// that the parent sees how it ended.
[[noreturn]] void EndProcess(int signo) {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(signo, &dfl, nullptr);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, signo);
  pthread_sigmask(SIG_UNBLOCK, &unblock, nullptr);
  raise(signo);
  _exit(128 + signo);
}

void WatchdogExpired(int) {
  WriteLog();
  EndProcess(g_crash.signo.load());
}

// Blocked while a handler runs: a second fault in it ends the process at
// once. SIGALRM stays open, as the watchdog must reach the reporting thread.
void FillCrashMask(sigset_t* set) {
  sigemptyset(set);
  for (int sig : kCrashSignals) sigaddset(set, sig);
}

void ArmWatchdog() {
  struct sigaction sa {};
  sa.sa_handler = WatchdogExpired;
  sa.sa_flags = SA_ONSTACK;
  FillCrashMask(&sa.sa_mask);
  sigaction(SIGALRM, &sa, nullptr);
  alarm(kReleaseWatchdogSeconds);
}

// A hook that throws (a worker joining itself, say) must not stop the rest
// of the release.
template <typename Fn>
void Release(Fn fn) {
  if (fn == nullptr) return;
  try {
    fn();
  } catch (...) {
  }
}

void CrashFilter(int signo, siginfo_t* info, void* context) {
  CrashState& s = g_crash;
  const pid_t self = gettid();
  int expected = 0;
  if (!s.report_made.compare_exchange_strong(expected, 1)) {
    // A fault in the report itself ends the process; a fault on another
    // thread waits for the reporting thread to end it.
    if (s.reporter.load() == self) EndProcess(signo);
    for (;;) pause();
  }
  s.reporter.store(self);
  s.signo.store(signo);

  // The report is taken before anything is released: it reads only the map.
  const CrashReport report = Describe(signo, info, context);
  MapLookup(report.instruction, s.location, sizeof s.location);
  s.report_len = FormatCrashReport(report, s.location, s.report, sizeof s.report);

  ArmWatchdog();
  DeviceHooks& hooks = Hooks();
  Release(hooks.shut_down_sound);
  Release(hooks.shut_down_input);
  Release(&StopTimers);
  WriteLog();
  Release(hooks.close_all_paks);
  Release(hooks.close_all_files);
  Release(hooks.shut_down_display);
  alarm(0);

  try {
    platform::Get().MessageBox(kCrashCaption, std::string(s.report, s.report_len),
                               platform::MsgBoxButtons::Ok, platform::MsgBoxIcon::Warning);
  } catch (...) {
  }
  EndProcess(signo);
}

}  // namespace

void InstallCrashStackForThread() {
  if (t_stack.alt != nullptr) return;
  const size_t page = PageSize();
  // One page below the alternate stack stays inaccessible, so that a filter
  // that overruns it faults instead of writing over other memory.
  const size_t total = kCrashStackSize + page;
  void* mem = mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK,
                   -1, 0);
  if (mem == MAP_FAILED) return;
  mprotect(mem, page, PROT_NONE);
  stack_t ss{};
  ss.ss_sp = static_cast<char*>(mem) + page;
  ss.ss_size = kCrashStackSize;
  if (sigaltstack(&ss, nullptr) != 0) {
    munmap(mem, total);
    return;
  }
  t_stack.alt = mem;
  t_stack.alt_size = total;
  t_stack_release.armed = true;

  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) == 0) {
    void* addr = nullptr;
    size_t size = 0;
    if (pthread_attr_getstack(&attr, &addr, &size) == 0) {
      t_stack.low = reinterpret_cast<uintptr_t>(addr);
    }
    pthread_attr_destroy(&attr);
  }
}

void InstallCrashHandler() {
  if (g_crash.installed.exchange(true)) return;
  InstallCrashStackForThread();
  struct sigaction sa {};
  sa.sa_sigaction = CrashFilter;
  sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
  FillCrashMask(&sa.sa_mask);
  for (int sig : kCrashSignals) sigaction(sig, &sa, nullptr);
}

}  // namespace vv::shell
