// Exception names, the signal each stands for, and the report text.
#include "shell/crash_report.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

namespace vv::shell {
namespace {

// Runs a table of code and name pairs through ExceptionName. The last two rows cover the fallback:
// a code with no name of its own, such as 0x12345678, gives the same text as kExceptionUnknown.
TEST(CrashReport, ExceptionNames) {
  const struct {
    uint32_t code;
    const char* name;
  } cases[] = {
      {0xC0000005, "ACCESS VIOLATION"},
      {0xC0000094, "INTEGER DIVIDE BY ZERO"},
      {0xC00000FD, "STACK OVERFLOW"},
      {0xC0000008, "INVALID HANDLE"},
      {0x80000002, "DATATYPE MISALIGNMENT"},
      {0x12345678, "UNKNOWN EXCEPTION"},
      {kExceptionUnknown, "UNKNOWN EXCEPTION"},
  };
  // The failing code is printed in hexadecimal so that it can be matched against the table above.
  for (const auto& c : cases) EXPECT_STREQ(ExceptionName(c.code), c.name) << std::hex << c.code;
}

// The result depends on all three inputs. SIGSEGV with SEGV_MAPERR appears twice: it is an access
// violation with stack_overflow false and a stack overflow with it true.
TEST(CrashReport, SignalsStandForExceptions) {
  const struct {
    int signo;
    int si_code;
    bool stack_overflow;
    uint32_t code;
  } cases[] = {
      {SIGSEGV, SEGV_MAPERR, false, kExceptionAccessViolation},
      {SIGSEGV, SEGV_ACCERR, false, kExceptionAccessViolation},
      {SIGSEGV, SI_KERNEL, false, kExceptionAccessViolation},  // x86 general protection
      {SIGSEGV, SEGV_MAPERR, true, kExceptionStackOverflow},
      {SIGBUS, BUS_ADRALN, false, kExceptionMisalignment},
      {SIGBUS, BUS_ADRERR, false, kExceptionInPageError},
      {SIGFPE, FPE_INTDIV, false, kExceptionIntegerDivideByZero},
      {SIGFPE, FPE_INTOVF, false, kExceptionIntegerOverflow},
      {SIGFPE, FPE_FLTDIV, false, kExceptionFloatDivideByZero},
      {SIGFPE, FPE_FLTINV, false, kExceptionFloatInvalid},
      {SIGFPE, FPE_FLTUND, false, kExceptionFloatUnderflow},
      {SIGILL, ILL_ILLOPN, false, kExceptionIllegalInstruction},
      {SIGILL, ILL_PRVOPC, false, kExceptionPrivileged},
      {SIGTRAP, TRAP_BRKPT, false, kExceptionBreakpoint},
      {SIGTRAP, SI_KERNEL, false, kExceptionBreakpoint},  // x86 int3
      {SIGTRAP, TRAP_TRACE, false, kExceptionSingleStep},
      {SIGSEGV, SI_USER, false, kExceptionUnknown},  // kill -SEGV is no fault
      {SIGFPE, SI_TKILL, false, kExceptionUnknown},
      {SIGFPE, 99, false, kExceptionUnknown},
  };
  // EXPECT rather than ASSERT lets one run report every row that disagrees.
  for (const auto& c : cases) {
    EXPECT_EQ(ExceptionCodeForSignal(c.signo, c.si_code, c.stack_overflow), c.code)
        << "signal " << c.signo << " code " << c.si_code;
  }
}

// Formats into a buffer of exactly `size` bytes and returns the text without its terminator, so
// the tests can compare whole strings and lengths.
std::string Format(const CrashReport& r, const char* location, size_t size = kCrashReportSize) {
  std::string out(size, '\0');
  size_t n = FormatCrashReport(r, location, out.data(), size);
  // The returned length leaves out the terminator, so it stays below the buffer size even for a
  // cut text: with 20 bytes it is at most 19.
  EXPECT_LT(n, size);
  EXPECT_EQ(out[n], '\0');
  return out.substr(0, n);
}

// Addresses are padded to eight digits and grow beyond that when needed: 0x10 prints as $00000010,
// 0x55d0c0de1234 with all twelve digits. The report's boolean picks "read" or "write". Without a
// memory line the text ends in a blank after the location, not in a newline.
TEST(CrashReport, Text) {
  const char* location = "At: a.o(a.cpp)\nIn Function:   Draw,  Line: 7";
  const struct {
    const char* what;
    CrashReport report;
    const char* location;
    const char* text;
  } cases[] = {
      {"read from 0x10",
       {kExceptionAccessViolation, 0x401234, false, 0x10},
       location,
       "Exception at EIP=$00401234: * ACCESS VIOLATION *\n"
       "At: a.o(a.cpp)\nIn Function:   Draw,  Line: 7 while attempting to read memory at $00000010\n"},
      {"64-bit addresses take the digits they need",
       {kExceptionAccessViolation, 0x55d0c0de1234, true, 0x7ffd12345678},
       "",
       "Exception at EIP=$55D0C0DE1234: * ACCESS VIOLATION *\n"
       " while attempting to write memory at $7FFD12345678\n"},
      {"in-page error names the access too",
       {kExceptionInPageError, 0x1000, false, 0x2000},
       "",
       "Exception at EIP=$00001000: * IN PAGE ERROR *\n"
       " while attempting to read memory at $00002000\n"},
      {"no memory line for other exceptions",
       {kExceptionIntegerDivideByZero, 0xABC, false, 0},
       location,
       "Exception at EIP=$00000ABC: * INTEGER DIVIDE BY ZERO *\n"
       "At: a.o(a.cpp)\nIn Function:   Draw,  Line: 7 "},
  };
  for (const auto& c : cases) EXPECT_EQ(Format(c.report, c.location), c.text) << c.what;
}

// A location longer than the report fills the buffer up to its terminator. In the 20-byte case 19
// characters remain, which ends the text after the first digit of $00000010.
TEST(CrashReport, TextIsCutToTheBuffer) {
  const std::string long_location(5000, 'L');
  std::string text = Format({kExceptionAccessViolation, 1, false, 2}, long_location.c_str());
  EXPECT_EQ(text.size(), kCrashReportSize - 1);
  EXPECT_EQ(Format({kExceptionBreakpoint, 0x10, false, 0}, "", 20), "Exception at EIP=$0");
}

}  // namespace
}  // namespace vv::shell
