// The loose-file slots over C streams with the retry contract: every failure
// goes to the loose-file handler, which may ask for the step again.
#include "io/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>

#include "io/pak.h"
#include "io/path.h"

namespace vv::io {
namespace {

// Keeps open C streams in a fixed table and gives callers the slot index as their handle. An
// operation on a slot first checks the handle, then tries its step and asks the handler after a
// failure; a nonzero answer tries again, zero returns the error code. LoadFile and SaveFile are
// built from the same open, read and close calls, so one call to them may reach the handler
// several times.
FileState g_files;

// For failures that are not tried again: the handler is told, and its answer is ignored.
int Report(int code, const char* name) {
  FileErrorHandler()(code, name);
  return code;
}

bool ValidSlot(int slot) { return slot >= 0 && slot < kMaxFiles && g_files.slots[slot].in_use; }

bool Retry(int code, const std::string& name) { return FileErrorHandler()(code, name.c_str()) != 0; }

// Modes starting with "r", "r+" among them, need a file that is already there, so they resolve as
// Existing, as does a null mode.
PathUse UseForMode(const char* mode) {
  return (mode && (mode[0] == 'w' || mode[0] == 'a')) ? PathUse::Create : PathUse::Existing;
}

std::FILE* OpenStream(const char* name, const char* mode) {
  const auto host = ResolveDataPath(name, UseForMode(mode));
  if (!host) return nullptr;
  return std::fopen(host->c_str(), mode);
}

}  // namespace

FileState& Files() { return g_files; }

void ResetFiles() {
  for (auto& slot : g_files.slots) {
    slot.stream.reset();
    slot.fd = -1;
    slot.in_use = false;
    slot.name.clear();
  }
}

int OpenFile(const char* name, const char* mode) {
  if (!name) name = "";
  int index = -1;
  // With every slot taken, a retry can succeed only if a file was closed in the meantime, for
  // instance by the handler. The slot found is filled only after the open succeeds, so a failed
  // open leaves it free.
  for (;;) {
    for (int i = 0; i < kMaxFiles; ++i) {
      if (!g_files.slots[i].in_use) {
        index = i;
        break;
      }
    }
    if (index >= 0) break;
    if (!Retry(kOpenFileError, name)) return kOpenFileError;
  }
  for (;;) {
    std::FILE* f = OpenStream(name, mode ? mode : "rb");
    if (f) {
      FileSlot& slot = g_files.slots[index];
      slot.stream.reset(f);
      slot.fd = ::fileno(f);
      slot.in_use = true;
      slot.name = name;
      return index;
    }
    if (!Retry(kOpenFileError, name)) return kOpenFileError;
  }
}

int CloseFile(int slot) {
  if (!ValidSlot(slot)) return Report(kHandleError, "CloseFile");
  FileSlot& s = g_files.slots[slot];
  // Copied because the slot's name is cleared before the handler is given it.
  const std::string name = s.name;
  // fclose releases the stream even when it fails; closing it again would
  // touch freed memory, so a failure is reported once and the slot freed.
  const int r = std::fclose(s.stream.release());
  s.fd = -1;
  s.in_use = false;
  s.name.clear();
  if (r != 0) return Report(kCloseError, name.c_str());
  return 0;
}

void CloseAllFiles() {
  for (auto& slot : g_files.slots) {
    if (slot.in_use) slot.stream.reset();
    slot.in_use = false;
    slot.fd = -1;
  }
}

int ReadFile(int slot, void* buffer, int64_t count) {
  if (!ValidSlot(slot)) return Report(kHandleError, "ReadFile");
  if (count < 1) return 0;
  FileSlot& s = g_files.slots[slot];
  const size_t n = static_cast<size_t>(count);
  for (;;) {
    // A request reaching past the end is a short read too, so it goes to the handler as
    // kReadError, not kEofError. If 60 of 100 bytes came and a retry is wanted, the stream steps
    // back 60 and all 100 are asked for again.
    const size_t got = std::fread(buffer, 1, n, s.stream.get());
    if (got == n) return 0;
    if (!Retry(kReadError, s.name)) return kReadError;
    // Read the whole request again from where it started.
    if (std::fseek(s.stream.get(), -static_cast<long>(got), SEEK_CUR) != 0) return kSeekError;
  }
}

int WriteFile(int slot, const void* buffer, int64_t count) {
  if (!ValidSlot(slot)) return Report(kHandleError, "WriteFile");
  if (count < 1) return 0;
  FileSlot& s = g_files.slots[slot];
  const size_t n = static_cast<size_t>(count);
  for (;;) {
    // Success means that the stream took the bytes. Some may still be buffered, and a failure to
    // write those can first show in CloseFile.
    if (std::fwrite(buffer, 1, n, s.stream.get()) == n) return 0;
    if (!Retry(kWriteError, s.name)) return kWriteError;
  }
}

int WriteText(int slot, const char* format, ...) {
  if (!ValidSlot(slot)) return Report(kHandleError, "WriteText");
  FileSlot& s = g_files.slots[slot];
  for (;;) {
    // vfprintf uses up the argument list, so each try has to start it afresh.
    va_list args;
    va_start(args, format);
    const int r = std::vfprintf(s.stream.get(), format, args);
    va_end(args);
    if (r >= 0) return 0;
    if (!Retry(kWriteError, s.name)) return kWriteError;
  }
}

int SeekFile(int slot, int64_t offset, int origin) {
  if (!ValidSlot(slot)) return Report(kHandleError, "SeekFile");
  FileSlot& s = g_files.slots[slot];
  for (;;) {
    if (::fseeko(s.stream.get(), static_cast<off_t>(offset), origin) == 0) return 0;
    if (!Retry(kSeekError, s.name)) return kSeekError;
  }
}

int EndOfFile(int slot) {
  if (!ValidSlot(slot)) return Report(kHandleError, "End Of File");
  // feof turns true only after a read has run into the end; a file read exactly to its last byte
  // still answers 0 here.
  return std::feof(g_files.slots[slot].stream.get()) ? 1 : 0;
}

int FileExists(const char* name) {
  std::FILE* f = OpenStream(name ? name : "", "rb");
  if (!f) return 0;
  std::fclose(f);
  return 1;
}

int64_t FileLength(const char* name) {
  if (!name) name = "";
  for (;;) {
    const auto host = ResolveDataPath(name);
    const int fd = host ? ::open(host->c_str(), O_RDONLY | O_CLOEXEC) : -1;
    if (fd < 0) {
      if (Retry(kOpenFileError, name)) continue;
      return kOpenFileError;
    }
    struct stat st;
    // A failed fstat counts as length 0 and is not reported.
    const int64_t length = ::fstat(fd, &st) == 0 ? static_cast<int64_t>(st.st_size) : 0;
    if (::close(fd) != 0) return Report(kCloseError, name);
    return length;
  }
}

int64_t LoadFile(const char* name, void* buffer, uint32_t maximum) {
  const int slot = OpenFile(name, "rb");
  if (slot < 0) return kOpenFileError;
  struct stat st;
  const int64_t length = ::fstat(g_files.slots[slot].fd, &st) == 0 ? static_cast<int64_t>(st.st_size) : 0;
  // For a file of 1000 bytes, a maximum of 300 reads 300, while 0 or 5000 reads all 1000. The
  // result is 1000 in each case, so a caller can tell that the data was cut.
  const int64_t wanted = (maximum != 0 && maximum <= length) ? maximum : length;
  auto* out = static_cast<uint8_t*>(buffer);
  for (int64_t done = 0; done < wanted;) {
    // A retry inside ReadFile repeats just the current piece, not the whole file.
    const int64_t piece = std::min<int64_t>(kLoadPiece, wanted - done);
    if (ReadFile(slot, out + done, piece) != 0) {
      CloseFile(slot);
      return kReadError;
    }
    done += piece;
  }
  CloseFile(slot);
  return length;
}

int SaveFile(const char* name, const void* buffer, int64_t count) {
  if (!name) name = "";
  for (;;) {
    const int slot = OpenFile(name, "wb");
    if (slot < 0) return kOpenFileError;
    FileSlot& s = g_files.slots[slot];
    const size_t n = count > 0 ? static_cast<size_t>(count) : 0;
    // A count of zero or less leaves an empty file. The close result is returned because buffered
    // bytes may fail only there. After a failed write the file is closed and a retry opens it
    // again with "wb", which empties it, so no part of the first try remains.
    if (n == 0 || std::fwrite(buffer, 1, n, s.stream.get()) == n) return CloseFile(slot);
    CloseFile(slot);
    if (!Retry(kWriteError, name)) return kWriteError;
  }
}

}  // namespace vv::io
