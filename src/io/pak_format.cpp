// PAK header and directory parsing with bounds settled against the file size,
// the first-match lookup, and the archive writer.
#include "io/pak_format.h"

#include <cstring>

namespace vv::io {
namespace {

// Each byte is widened to uint32_t before its shift; a plain `p[3] << 24` would work on a signed
// int and reach its sign bit. Building the value from bytes also makes the result independent of
// the host's byte order.
uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// The smallest record: 12 fixed bytes and a one-byte (empty) name.
constexpr size_t kMinRecord = kPakRecordFixedSize + 1;

}  // namespace

// The count is the little-endian word at bytes 4 to 7; bytes 8 to 15 are not looked at. On failure
// *count keeps its old value.
bool ParsePakHeader(std::span<const uint8_t> header, uint32_t* count) {
  if (header.size() < kPakHeaderSize) return false;
  if (std::memcmp(header.data(), kPakMagic, 4) != 0) return false;
  *count = Le32(header.data() + 4);
  return true;
}

// Works as one forward pass: `source` must stand at the first record, and each name can only be
// fetched once the fixed part has given its length. On failure *out still holds the records
// accepted so far, so callers must go by the return value.
bool ParsePakDirectory(const PakByteSource& source, uint32_t count, uint64_t file_size,
                       std::vector<PakDirEntry>* out, std::string* error) {
  out->clear();
  const uint64_t room = file_size > kPakHeaderSize ? file_size - kPakHeaderSize : 0;
  // A file of 146 bytes leaves 130 behind the header, room for 10 records of 13 bytes; a count of
  // 11 needs 143 and is refused. The product is formed in 64 bits so that a huge count cannot
  // wrap.
  if (static_cast<uint64_t>(count) * kMinRecord > room) {
    *error = "directory of " + std::to_string(count) + " records cannot fit in the file";
    return false;
  }
  uint8_t fixed[kPakRecordFixedSize];
  char name[kPakMaxNameField];
  for (uint32_t i = 0; i < count; ++i) {
    PakDirEntry e;
    if (!source(fixed, sizeof fixed)) {
      *error = "directory record " + std::to_string(i) + " runs past the end of the file";
      return false;
    }
    e.offset = Le32(fixed);
    e.size = Le32(fixed + 4);
    e.name_length = Le32(fixed + 8);
    // Must come before the name is read, because the length decides how much goes into the fixed
    // `name` array.
    if (e.name_length < 1 || e.name_length > kPakMaxNameField) {
      *error = "directory record " + std::to_string(i) + " has a name length of " +
               std::to_string(e.name_length);
      return false;
    }
    if (!source(reinterpret_cast<uint8_t*>(name), e.name_length)) {
      *error = "name of directory record " + std::to_string(i) + " runs past the end of the file";
      return false;
    }
    if (name[e.name_length - 1] != 0 || std::memchr(name, 0, e.name_length - 1) != nullptr) {
      *error = "name of directory record " + std::to_string(i) + " is not terminated where its length says";
      return false;
    }
    e.name.assign(name, e.name_length - 1);
    // The sum needs 64 bits: offset 0xFFFFFFF0 with size 0x20 would wrap to 0x10 and pass. Size 0
    // is refused because a MemberSlot with entry.size 0 counts as free.
    if (e.size == 0 || static_cast<uint64_t>(e.offset) + e.size > file_size) {
      *error = "member " + e.name + " lies outside the file";
      return false;
    }
    out->push_back(std::move(e));
  }
  return true;
}

bool ParsePakImage(std::span<const uint8_t> image, std::vector<PakDirEntry>* out, std::string* error) {
  uint32_t count = 0;
  if (!ParsePakHeader(image, &count)) {
    *error = image.size() < kPakHeaderSize ? "file is shorter than a PAK header" : "not a PAK archive (bad magic)";
    return false;
  }
  size_t pos = kPakHeaderSize;
  PakByteSource source = [&](uint8_t* dst, size_t n) {
    // `pos` starts at 16, which the header check has shown to be within the image, and grows only
    // after this test, so the subtraction cannot underflow.
    if (image.size() - pos < n) return false;
    std::memcpy(dst, image.data() + pos, n);
    pos += n;
    return true;
  };
  return ParsePakDirectory(source, count, image.size(), out, error);
}

void UpperAscii(std::string* text) {
  for (char& c : *text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
}

// Only the request is folded, so a name stored with lower-case letters is never found, and of two
// equal names the later one is unreachable. `name` must not be null.
int FindPakMember(const std::vector<PakDirEntry>& directory, const char* name) {
  std::string wanted(name);
  UpperAscii(&wanted);
  for (size_t i = 0; i < directory.size(); ++i) {
    if (directory[i].name == wanted) return static_cast<int>(i);
  }
  return -1;
}

// Validates and sums everything first, so the image is allocated once and `out` can run through it
// without further checks. One member "A.TXT" of 10 bytes takes a record of 12 + 5 + 1 = 18 bytes,
// so its data starts at 16 + 18 = 34 and the image is 44 bytes long.
bool BuildPakImage(const std::vector<PakMemberSource>& members, std::vector<uint8_t>* image,
                   std::string* error) {
  uint64_t dir_size = 0;
  for (const auto& m : members) {
    if (m.name.empty() || m.name.size() >= kPakMaxNameField || m.name.find('\0') != std::string::npos) {
      *error = "member name '" + m.name + "' must be 1 to 259 characters without zero bytes";
      return false;
    }
    if (m.data.empty()) {
      *error = "member " + m.name + " is empty (an archive cannot hold empty members)";
      return false;
    }
    dir_size += kPakRecordFixedSize + m.name.size() + 1;
  }
  uint64_t offset = kPakHeaderSize + dir_size;
  uint64_t total = offset;
  for (const auto& m : members) total += m.data.size();
  // Has to precede the casts to uint32_t below; with the total in range, each offset and size fits
  // its field.
  if (total > 0xFFFFFFFFull) {
    *error = "archive would be larger than 4 GiB";
    return false;
  }
  image->assign(static_cast<size_t>(total), 0);
  uint8_t* out = image->data();
  auto put32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) *out++ = static_cast<uint8_t>(v >> (8 * i));
  };
  std::memcpy(out, kPakMagic, 4);
  out += 4;
  put32(static_cast<uint32_t>(members.size()));
  out += 8;  // reserved
  for (const auto& m : members) {
    std::string upper = m.name;
    UpperAscii(&upper);
    put32(static_cast<uint32_t>(offset));
    put32(static_cast<uint32_t>(m.data.size()));
    put32(static_cast<uint32_t>(upper.size() + 1));
    std::memcpy(out, upper.data(), upper.size());
    // The extra byte is the name's terminator, already zero from the assign above, as are the
    // reserved header bytes.
    out += upper.size() + 1;
    offset += m.data.size();
  }
  // Must follow the same member order as the directory loop, since the offsets written there
  // assume it.
  for (const auto& m : members) {
    std::memcpy(out, m.data.data(), m.data.size());
    out += m.data.size();
  }
  return true;
}

}  // namespace vv::io
