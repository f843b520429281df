// The PAK archive format as plain data: header and directory parsing with
// every bound checked against the file size, the game's member lookup, and
// the writer used by vvtool and the tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace vv::io {

inline constexpr size_t kPakHeaderSize = 16;
inline constexpr size_t kPakRecordFixedSize = 12;
// Name field length including its terminating zero.
inline constexpr uint32_t kPakMaxNameField = 260;
inline constexpr uint8_t kPakMagic[4] = {'P', 'A', 'K', 0};

struct PakDirEntry {
  uint32_t offset = 0;       // absolute position of the member's first byte
  uint32_t size = 0;         // never 0 in a valid archive
  uint32_t name_length = 0;  // bytes of the name field, terminator included
  std::string name;          // without the terminator
};

// Supplies the next n bytes of the directory; false when they are not there.
using PakByteSource = std::function<bool(uint8_t* out, size_t n)>;

// Checks the magic; on success stores the entry count.
bool ParsePakHeader(std::span<const uint8_t> header, uint32_t* count);

// Parses `count` records read from `source` (the bytes behind the header) in
// a file of `file_size` bytes. A count that cannot fit in the file is refused
// before anything is allocated; every name must be 1..260 bytes ending in its
// only zero; every member must lie inside the file and not be empty. On
// failure returns false with the reason in *error. Memory grows only with
// records actually read.
bool ParsePakDirectory(const PakByteSource& source, uint32_t count, uint64_t file_size,
                       std::vector<PakDirEntry>* out, std::string* error);

// Header and directory of a whole archive image held in memory.
bool ParsePakImage(std::span<const uint8_t> image, std::vector<PakDirEntry>* out, std::string* error);

// The game's lookup: the request upper-cased (ASCII a-z only), compared
// exactly with each stored name in directory order; the first equal one.
// Returns its index or -1.
int FindPakMember(const std::vector<PakDirEntry>& directory, const char* name);

// Upper-cases ASCII a-z in place.
void UpperAscii(std::string* text);

struct PakMemberSource {
  std::string name;            // stored upper-cased
  std::vector<uint8_t> data;   // must not be empty
};

// An archive image: header, directory in the given order, then the data.
// False with *error for an empty member, a name of 0 or more than 259
// characters or a name with a zero byte, or an image over 4 GiB.
bool BuildPakImage(const std::vector<PakMemberSource>& members, std::vector<uint8_t>* image,
                   std::string* error);

}  // namespace vv::io
