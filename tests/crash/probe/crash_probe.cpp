// crash_probe KIND: installs the crash handler, device hooks that log their
// calls on standard error, and then faults as KIND says. The tests run it in
// a temporary working directory and read "vaskerror.log" and the hook log.
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "shell/app.h"
#include "shell/crash.h"
#include "shell/timing.h"

namespace {

void Say(const char* text) {
  ssize_t ignored = write(2, text, std::strlen(text));
  (void)ignored;
}

void InstallLoggingHooks() {
  auto& h = vv::shell::Hooks();
  h.shut_down_sound = [] { Say("hook: sound\n"); };
  h.shut_down_input = [] { Say("hook: input\n"); };
  h.close_all_paks = [] {
    Say(vv::shell::TimersRunning() ? "hook: paks (timers running)\n" : "hook: paks\n");
    Say(access(vv::shell::kCrashLogName, F_OK) == 0 ? "hook: log present\n" : "hook: no log\n");
  };
  h.close_all_files = [] { Say("hook: files\n"); };
  h.shut_down_display = [] { Say("hook: display\n"); };
}

volatile uintptr_t g_write_address = 0x20;

[[gnu::noinline]] int ProbeWriteLow() {
  *reinterpret_cast<volatile int*>(g_write_address) = 1;
  return 0;
}

[[gnu::noinline]] void ProbeBreakpoint() { __asm__ volatile("int3"); }

[[gnu::noinline]] void ProbeIllegal() { __builtin_trap(); }

std::atomic<int> g_ready{0};

// Two threads reach the fault together; only one report may come of it.
void FaultOnTwoThreads() {
  auto fault = [] {
    g_ready.fetch_add(1);
    while (g_ready.load() < 2) {
    }
    vv::shell::ProvokeCrash("read");
  };
  std::thread a(fault);
  std::thread b(fault);
  a.join();
  b.join();
}

void OverflowOnWorker() {
  std::thread worker([] {
    vv::shell::InstallCrashStackForThread();
    vv::shell::ProvokeCrash("stack");
  });
  worker.join();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: crash_probe KIND\n");
    return 1;
  }
  const std::string kind = argv[1];
  vv::shell::InstallCrashHandler();
  InstallLoggingHooks();
  vv::shell::StartTimers(nullptr);

  if (kind == "write") ProbeWriteLow();
  else if (kind == "breakpoint") ProbeBreakpoint();
  else if (kind == "illegal") ProbeIllegal();
  else if (kind == "two-threads") FaultOnTwoThreads();
  else if (kind == "worker-stack") OverflowOnWorker();
  else if (kind == "stuck-input") {
    // The input device never comes back from its shutdown.
    vv::shell::Hooks().shut_down_input = [] {
      for (;;) pause();
    };
    vv::shell::ProvokeCrash("read");
  }
  else vv::shell::ProvokeCrash(kind);
  return 0;
}
