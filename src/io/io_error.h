// The error contract shared by archives, loose files and the text readers:
// the nine IoError codes, their dialog texts, the two handler settings and
// the default handler ShowIoError (the retry/cancel dialog).
#pragma once

#include <cstdint>
#include <string>

namespace vv::io {

// 0 is success; every failure is one of these negative codes.
inline constexpr int kIoOk = 0;
inline constexpr int kReadError = -1;
inline constexpr int kSeekError = -2;
inline constexpr int kOpenFileError = -3;
inline constexpr int kOpenPakError = -4;
inline constexpr int kCloseError = -5;
inline constexpr int kHandleError = -6;
inline constexpr int kEofError = -7;
inline constexpr int kWriteError = -8;
inline constexpr int kFormatError = -9;

inline constexpr const char* kIoErrorCaption = "Vask Veltrix: I/O Error";

// Answers a failure: nonzero asks the operation to retry, zero gives up.
// `name` is the file, archive or member name, or for kHandleError the name of
// the operation that got the bad handle.
using IoErrorHandler = uint8_t (*)(int code, const char* name);

// The dialog text for a code ("    >> > Read Error!  < <<    \n \nFile: "),
// or nullptr for a code outside -9..-1.
const char* IoErrorMessage(int code);
// Whether the dialog for this code offers Retry (else OK) beside Cancel.
bool IoErrorOffersRetry(int code);

// The default handler: pauses input and timers, shows the dialog, resumes.
// Retry answers 1, OK answers 0; Cancel closes every archive and file and
// ends the process with status 1.
uint8_t ShowIoError(int code, const char* name);

// Process-wide handlers; nullptr restores ShowIoError. Both start as it.
void SetPakErrorHandler(IoErrorHandler handler);
void SetFileErrorHandler(IoErrorHandler handler);
IoErrorHandler PakErrorHandler();
IoErrorHandler FileErrorHandler();

}  // namespace vv::io
