// Exception names, the signal-to-exception mapping and the report text.
#include "shell/crash_report.h"

#include <csignal>

#include "shell/crash_text.h"

namespace vv::shell {

namespace {

// Turns a fault signal into an exception code, the code into a name, and both into the text that
// the crash filter logs and shows. The filter first maps the signal with ExceptionCodeForSignal,
// then asks IsMemoryFault whether to record the accessed address, and last calls
// FormatCrashReport. All of it runs inside a signal handler, so the names are constant literals
// and the text goes into the caller's buffer.
struct ExceptionEntry {
  uint32_t code;
  const char* name;
};

constexpr ExceptionEntry kExceptionNames[] = {
    {0xC0000005, "ACCESS VIOLATION"},
    {0x80000002, "DATATYPE MISALIGNMENT"},
    {0x80000003, "BREAKPOINT"},
    {0x80000004, "SINGLE STEP"},
    {0xC000008C, "ARRAY BOUNDS EXCEEDED"},
    {0xC000008D, "FLOAT DENORMAL OPERAND"},
    {0xC000008E, "FLOAT DIVIDE BY ZERO"},
    {0xC000008F, "FLOAT INEXACT RESULT"},
    {0xC0000090, "FLOAT INVALID OPERATION"},
    {0xC0000091, "FLOAT OVERFLOW"},
    {0xC0000092, "FLOAT STACK CHECK"},
    {0xC0000093, "FLOAT UNDERFLOW"},
    {0xC0000094, "INTEGER DIVIDE BY ZERO"},
    {0xC0000095, "INTEGER OVERFLOW"},
    {0xC0000096, "PRIVILEGED INSTRUCTION"},
    {0xC0000006, "IN PAGE ERROR"},
    {0xC000001D, "ILLEGAL INSTRUCTION"},
    {0xC0000025, "NONCONTINUABLE EXCEPTION"},
    {0xC00000FD, "STACK OVERFLOW"},
    {0xC0000026, "INVALID DISPOSITION"},
    {0x80000001, "GUARD PAGE VIOLATION"},
    {0xC0000008, "INVALID HANDLE"},
};

uint32_t MemoryFaultCode(int signo, int si_code) {
  if (signo == SIGSEGV) return kExceptionAccessViolation;
  // SIGBUS: a misaligned access, or a mapped page that cannot be brought in
  // (a file mapping cut short), which is what an in-page error is.
  return si_code == BUS_ADRALN ? kExceptionMisalignment : kExceptionInPageError;
}

// Integer faults come here too, since a trapped integer division by zero arrives as SIGFPE with
// FPE_INTDIV.
uint32_t FloatingCode(int si_code) {
  switch (si_code) {
    case FPE_INTDIV: return kExceptionIntegerDivideByZero;
    case FPE_INTOVF: return kExceptionIntegerOverflow;
    case FPE_FLTDIV: return kExceptionFloatDivideByZero;
    case FPE_FLTOVF: return kExceptionFloatOverflow;
    case FPE_FLTUND: return kExceptionFloatUnderflow;
    case FPE_FLTRES: return kExceptionFloatInexact;
    case FPE_FLTINV: return kExceptionFloatInvalid;
    case FPE_FLTSUB: return kExceptionArrayBounds;
    default: return kExceptionUnknown;
  }
}

}  // namespace

const char* ExceptionName(uint32_t code) {
  for (const ExceptionEntry& e : kExceptionNames) {
    if (e.code == code) return e.name;
  }
  return "UNKNOWN EXCEPTION";
}

// The caller works out `stack_overflow` from the fault address. It outranks the memory codes, so a
// SIGSEGV just below the thread's stack gives STACK OVERFLOW, not ACCESS VIOLATION.
uint32_t ExceptionCodeForSignal(int signo, int si_code, bool stack_overflow) {
  // si_code <= 0 comes from kill/raise/sigqueue; SI_KERNEL (x86 int3) is a
  // real trap and stays.
  if (si_code <= 0) return kExceptionUnknown;
  switch (signo) {
    case SIGSEGV:
    case SIGBUS:
      return stack_overflow ? kExceptionStackOverflow : MemoryFaultCode(signo, si_code);
    case SIGFPE:
      return FloatingCode(si_code);
    case SIGILL:
      return si_code == ILL_PRVOPC || si_code == ILL_PRVREG ? kExceptionPrivileged
                                                           : kExceptionIllegalInstruction;
    case SIGTRAP:
      // Everything but a single step counts as a breakpoint, including the SI_KERNEL code of int3.
      return si_code == TRAP_TRACE ? kExceptionSingleStep : kExceptionBreakpoint;
    default:
      return kExceptionUnknown;
  }
}

// Describe fills in the address and direction under this same test, so the report prints them only
// when they were set. Stack overflow and misalignment are left out.
bool IsMemoryFault(uint32_t code) {
  return code == kExceptionAccessViolation || code == kExceptionInPageError;
}

// Returns the text's length, which the filter uses for both the log and the message box. A read
// from 0x10 adds "while attempting to read memory at $" and the address after the location; other
// faults end after the location and a space.
size_t FormatCrashReport(const CrashReport& r, const char* location, char* out, size_t out_size) {
  TextOut text(out, out_size);
  text.Put("Exception at EIP=$");
  text.Hex(r.instruction, 8);
  text.Put(": * ");
  text.Put(ExceptionName(r.code));
  text.Put(" *\n");
  text.Put(location);
  text.Put(' ');
  if (IsMemoryFault(r.code)) {
    text.Put("while attempting to ");
    text.Put(r.write ? "write" : "read");
    text.Put(" memory at $");
    text.Hex(r.access_address, 8);
    text.Put('\n');
  }
  return text.size();
}

}  // namespace vv::shell
