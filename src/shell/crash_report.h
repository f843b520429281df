// The exception report: exception codes and names, the signal that stands
// for each, and the report text written to "vaskerror.log". Pure functions
// over fixed buffers, callable from the fault handler.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vv::shell {

inline constexpr size_t kCrashReportSize = 3072;

inline constexpr uint32_t kExceptionAccessViolation = 0xC0000005;
inline constexpr uint32_t kExceptionInPageError = 0xC0000006;
inline constexpr uint32_t kExceptionMisalignment = 0x80000002;
inline constexpr uint32_t kExceptionBreakpoint = 0x80000003;
inline constexpr uint32_t kExceptionSingleStep = 0x80000004;
inline constexpr uint32_t kExceptionArrayBounds = 0xC000008C;
inline constexpr uint32_t kExceptionFloatDivideByZero = 0xC000008E;
inline constexpr uint32_t kExceptionFloatInexact = 0xC000008F;
inline constexpr uint32_t kExceptionFloatInvalid = 0xC0000090;
inline constexpr uint32_t kExceptionFloatOverflow = 0xC0000091;
inline constexpr uint32_t kExceptionFloatUnderflow = 0xC0000093;
inline constexpr uint32_t kExceptionIntegerDivideByZero = 0xC0000094;
inline constexpr uint32_t kExceptionIntegerOverflow = 0xC0000095;
inline constexpr uint32_t kExceptionPrivileged = 0xC0000096;
inline constexpr uint32_t kExceptionIllegalInstruction = 0xC000001D;
inline constexpr uint32_t kExceptionStackOverflow = 0xC00000FD;
inline constexpr uint32_t kExceptionUnknown = 0xFFFFFFFF;  // no code of the table

// "ACCESS VIOLATION" ... ; "UNKNOWN EXCEPTION" for a code not in the table.
const char* ExceptionName(uint32_t code);

// The exception code a fault signal stands for, from its signal number and
// si_code. `stack_overflow`: the memory fault hit the thread's stack guard.
// A signal sent by a process (si_code <= 0) is no fault: kExceptionUnknown.
uint32_t ExceptionCodeForSignal(int signo, int si_code, bool stack_overflow);

struct CrashReport {
  uint32_t code = kExceptionUnknown;
  uint64_t instruction = 0;     // where the fault happened
  bool write = false;           // memory faults: a write, else a read
  uint64_t access_address = 0;  // memory faults: the address accessed
};

// Memory faults carry the access and its address in the report.
bool IsMemoryFault(uint32_t code);

// Writes the report for `r` with the location text of MapLookup into `out`;
// returns its length.
size_t FormatCrashReport(const CrashReport& r, const char* location, char* out, size_t out_size);

}  // namespace vv::shell
