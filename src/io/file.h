// The loose-file layer: ten FileSlots over C streams for files outside the
// archives (music, movies, logs, saves), reporting through the loose-file
// handler (io_error.h). Names are data paths (see path.h).
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "io/io_error.h"

namespace vv::io {

inline constexpr int kMaxFiles = 10;
inline constexpr int kFileTextLimit = 4096;  // line or word of ReadText, terminator included

struct StreamCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

struct FileSlot {
  std::unique_ptr<std::FILE, StreamCloser> stream;
  int fd = -1;
  bool in_use = false;
  std::string name;  // as given
};

struct FileState {
  FileSlot slots[kMaxFiles];
  IoErrorHandler handler = nullptr;  // nullptr: ShowIoError
};

FileState& Files();
// Closes every stream and frees every slot (tests).
void ResetFiles();

// Slot index, or -3. Modes as for fopen ("rb", "wb", "w", ...).
int OpenFile(const char* name, const char* mode);
int CloseFile(int slot);
// Closes every stream without reporting; used on the way to process exit.
void CloseAllFiles();
int ReadFile(int slot, void* buffer, int64_t count);
int WriteFile(int slot, const void* buffer, int64_t count);
int WriteText(int slot, const char* format, ...) __attribute__((format(printf, 2, 3)));
int SeekFile(int slot, int64_t offset, int origin);
// Nonzero at end of file; -6 for a bad slot (which callers read as the end).
int EndOfFile(int slot);
// 1 when the file can be opened for reading; never reports.
int FileExists(const char* name);
// Length in bytes, or -3, -5.
int64_t FileLength(const char* name);
// Reads the file (or its first `maximum` bytes when 0 < maximum < length)
// into `buffer`, which must hold that many. Returns the file's full length,
// or -3, -1.
int64_t LoadFile(const char* name, void* buffer, uint32_t maximum);
// 0, -3, -8, -5.
int SaveFile(const char* name, const void* buffer, int64_t count);

// scanf-like reading of a loose file: "\n" skips a line, %c %s %ls %d %f
// %x %lx %ld. Word and line destinations need kFileTextLimit bytes; %ls
// keeps the line feed. 0, -6, -7 or -9.
int ReadText(int slot, const char* format, ...);

}  // namespace vv::io
