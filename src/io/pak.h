// The PAK archive reader: ten archive slots, a hundred open-member slots, all
// failures reported through the IoErrorHandler of the archive (io_error.h).
// Archive paths are data paths (backslashes, any case; see path.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "io/io_error.h"
#include "io/pak_format.h"

namespace vv::io {

inline constexpr int kMaxArchives = 10;
inline constexpr int kMaxOpenMembers = 100;
// Whole members are read in pieces of this size.
inline constexpr uint32_t kLoadPiece = 65536;
inline constexpr const char* kResourceArchive = "RESOURCE\\RESOURCE.PAK";

struct ArchiveSlot {
  uint8_t header[kPakHeaderSize] = {};  // in use while it reads "PAK\0"
  int fd = -1;
  int64_t known_position = -1;          // descriptor position, -1 unknown
  std::string path;                     // as given by the caller
  IoErrorHandler handler = nullptr;
  std::vector<PakDirEntry> directory;
  bool InUse() const;
};

struct MemberSlot {
  PakDirEntry entry;          // entry.size == 0: the slot is free
  uint32_t position = 0;      // 0..entry.size
  int archive = 0;
  uint8_t* destination = nullptr;  // where the next read stores its bytes
};

struct PakState {
  ArchiveSlot archives[kMaxArchives];
  MemberSlot members[kMaxOpenMembers];
  IoErrorHandler default_handler = nullptr;  // nullptr: ShowIoError
  // Counts descriptor seeks; lets tests and benchmarks see skipped seeks.
  uint64_t seeks = 0;
  // Why the last OpenPak refused its file, with the path (for logs, tools).
  std::string last_error;
};

PakState& Paks();
// Closes every archive silently and clears both tables (tests).
void ResetPaks();

// Archive index 0..9, or -4 (cannot open, no free slot), -1 (not a valid
// archive). A null handler takes the default current at this call.
int OpenPak(const char* path, IoErrorHandler handler = nullptr);
int ClosePak(int archive);
void CloseAllPaks();

// Member handle 0..99, -3 no such member, -6 bad archive or no free slot.
int OpenPakFile(int archive, const char* name);
// 0, -1, -2, -6 or -7. A null destination continues behind the last read;
// a count of 0 only sets the destination. A count beyond the member's end is
// an EOF Error (it would hand out the next member's bytes).
int ReadPakFile(int member, void* destination, uint32_t count);
// origin 0 from the start, 1 forward, 2 backward. 0, -2 or -6.
int SeekPakFile(int member, uint32_t offset, int origin);
int ClosePakFile(int member);

// 1 found, 0 not found (never reported), -6 bad archive.
int PakFileExists(int archive, const char* name);
// The member's size, or -4.
int64_t PakFileSize(int archive, const char* name);
// Reads the member (or its first `maximum` bytes when 0 < maximum < size)
// into `destination`, which must hold that many bytes. 0, -1 or -4.
int LoadPakFile(int archive, const char* name, void* destination, uint32_t maximum);

// The member from the open "RESOURCE\RESOURCE.PAK"; as LoadPakFile, -4 when
// that archive is not open.
int LoadResource(const char* name, void* destination);
// The member's size (negative on failure); `out` gets (size & ~1) + 2 bytes
// holding the member followed by zeros.
int64_t LoadResourceAlloc(const char* name, std::vector<uint8_t>* out);
// The member of any open archive into a buffer of (size & ~1) + 2 bytes;
// returns the size or a negative code.
int64_t LoadPakFileAlloc(int archive, const char* name, std::vector<uint8_t>* out);

// Formatted readers of archive members (text_format.cpp).
// Reads one token ending at a byte in [lo, hi] (as signed char); the
// destination needs limit + 1 bytes. 0, -1, -2, -6 or -7.
int ReadPakToken(int member, char* destination, uint32_t limit, int lo, int hi);
// scanf-like: "\n" skips a line, %c %s %ls %d %f %x %lx %ld. Word and line
// destinations need kTextTokenLimit + 1 bytes. 0 done, 1 a token could not
// be read, -6 bad handle, -9 a number did not convert.
inline constexpr uint32_t kTextTokenLimit = 4096;
inline constexpr uint32_t kNumberTokenLimit = 32;
int ReadPakText(int member, const char* format, ...);

}  // namespace vv::io
