// The developer's provoked faults (--crash-test KIND): each in a function of
// its own, so that the report can be checked to name it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "shell/app.h"
#include "shell/crash.h"

namespace vv::shell {

namespace {
// Read through volatiles, so the compiler can neither see nor fold the fault.
volatile uintptr_t g_low_address = 0x10;
volatile int g_zero = 0;
volatile bool g_keep_recursing = true;
}  // namespace

[[gnu::noinline]] int CrashTestRead() {
  return *reinterpret_cast<volatile int*>(g_low_address);
}

// A sanitizer build would report the division itself instead of letting it trap.
[[gnu::noinline, gnu::no_sanitize_undefined]] int CrashTestDivide() {
  volatile int dividend = 1;
  return dividend / g_zero;
}

[[gnu::noinline]] int CrashTestRecurse(int depth) {
  volatile char frame[512];
  frame[0] = static_cast<char>(depth);
  if (!g_keep_recursing) return frame[0];
  return CrashTestRecurse(depth + 1) + frame[0];
}

bool IsCrashTestKind(std::string_view kind) {
  return kind == "read" || kind == "divide" || kind == "stack";
}

void ProvokeCrash(const std::string& kind) {
  if (kind == "read") {
    CrashTestRead();
  } else if (kind == "divide") {
    CrashTestDivide();
  } else if (kind == "stack") {
    CrashTestRecurse(0);
  }
  // Only an unknown kind (or a platform where the fault does not trap, as an
  // integer division on some processors) comes back here.
  std::fprintf(stderr, "--crash-test: no fault of kind \"%s\" (use read, divide or stack)\n",
               kind.c_str());
  EndProgram(2);
}

}  // namespace vv::shell
