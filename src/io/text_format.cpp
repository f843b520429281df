// The scanf-like readers: ReadPakToken and ReadPakText over archive members,
// ReadText over loose files. Every destination write is bounded by the limits
// in pak.h and file.h.
#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>

#include <unistd.h>

#include "io/file.h"
#include "io/pak.h"

namespace vv::io {
namespace {

// The range test comes first because the handle indexes the table. An entry size of 0 marks a free
// slot, and a member whose archive is no longer in use is refused as well.
bool ValidMember(int member) {
  if (member < 0 || member >= kMaxOpenMembers) return false;
  const MemberSlot& m = Paks().members[member];
  return m.entry.size != 0 && m.archive >= 0 && m.archive < kMaxArchives && Paks().archives[m.archive].InUse();
}

IoErrorHandler HandlerOf(int archive) {
  IoErrorHandler h = Paks().archives[archive].handler;
  return h ? h : PakErrorHandler();
}

// Bytes from 0x80 up turn negative, for example 0xE9 becomes -23, so they lie outside ranges such
// as 0x00..0x20 and count as text.
bool IsDelimiter(uint8_t byte, int lo, int hi) {
  const int v = static_cast<signed char>(byte);
  return v >= lo && v <= hi;
}

// One read() may deliver fewer bytes than asked, hence the loop. End of file and errors both show
// up as a count below n.
size_t ReadAll(int fd, uint8_t* out, size_t n) {
  size_t got = 0;
  while (got < n) {
    const ssize_t r = ::read(fd, out + got, n - got);
    if (r <= 0) break;
    got += static_cast<size_t>(r);
  }
  return got;
}

// The conversion at `*f` (just behind '%'): 'c', 's', 'd', 'f', 'x', or 'S'
// for %ls, 'X' for %lx, 'D' for %ld; 0 for anything else. Advances *f.
char Conversion(const char** f) {
  bool is_long = false;
  if (std::tolower(static_cast<unsigned char>(**f)) == 'l') {
    is_long = true;
    ++*f;
  }
  const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(**f)));
  // The terminating zero is not stepped over, so the caller's loop still sees the end of the
  // format. An unknown letter is consumed, and the callers then take no argument for it.
  if (c == 0) return 0;
  ++*f;
  if (is_long) return c == 's' ? 'S' : c == 'x' ? 'X' : c == 'd' ? 'D' : 0;
  return (c == 'c' || c == 's' || c == 'd' || c == 'f' || c == 'x') ? c : 0;
}

}  // namespace

// Reads a whole block straight into the destination, looks for the delimiter there, then advances
// the member only past the token and the delimiters behind it. With "AB  CD", limit 4096 and
// delimiters 0x00..0x20, n is 6, end 2 and skip 4: the result is "AB" and the next call starts at
// "CD". A delimiter at the very start yields an empty token and still returns 0.
int ReadPakToken(int member, char* destination, uint32_t limit, int lo, int hi) {
  if (!ValidMember(member)) {
    PakErrorHandler()(kHandleError, "ReadPakText");
    return kHandleError;
  }
  MemberSlot& m = Paks().members[member];
  ArchiveSlot& slot = Paks().archives[m.archive];
  const IoErrorHandler h = HandlerOf(m.archive);
  if (destination) m.destination = reinterpret_cast<uint8_t*>(destination);
  if (limit == 0) return 0;
  if (m.position >= m.entry.size) {
    PakErrorHandler()(kEofError, m.entry.name.c_str());
    return kEofError;
  }
  // Capping at the member's end keeps the block from running into the bytes of the next member.
  const uint32_t n = std::min(limit, m.entry.size - m.position);
  // A nonzero answer from the handler means retry. Setting known_position to -1 first forces a
  // fresh seek, so the retry reads the block again from its beginning.
  for (;;) {
    const int64_t offset = static_cast<int64_t>(m.entry.offset) + m.position;
    if (slot.known_position != offset) {
      ++Paks().seeks;
      if (::lseek(slot.fd, offset, SEEK_SET) != offset) {
        slot.known_position = -1;
        if (h(kSeekError, m.entry.name.c_str())) continue;
        return kSeekError;
      }
      slot.known_position = offset;
    }
    if (ReadAll(slot.fd, m.destination, n) == n) break;
    slot.known_position = -1;
    if (h(kReadError, m.entry.name.c_str())) continue;
    return kReadError;
  }
  // This follows the descriptor, which has moved by the whole block, whereas m.position moves only
  // by `skip`. When the two differ, the next read sees the mismatch and seeks back.
  slot.known_position += n;
  uint8_t* d = m.destination;
  uint32_t end = 0;
  while (end < n && !IsDelimiter(d[end], lo, hi)) ++end;
  uint32_t skip = end;
  while (skip < n && IsDelimiter(d[skip], lo, hi)) ++skip;
  // If no delimiter was found, end equals n and this writes one byte past the block, which is why
  // the destination needs limit + 1 bytes. The rest of a longer token is left for the next call.
  d[end] = 0;
  // A following call with a null destination stores its token directly behind this terminator.
  m.destination = d + end + 1;
  m.position += skip;
  return 0;
}

int ReadPakText(int member, const char* format, ...) {
  if (!ValidMember(member)) {
    PakErrorHandler()(kHandleError, "ReadPakText");
    return kHandleError;
  }
  va_list args;
  va_start(args, format);
  int result = 0;
  char scratch[kTextTokenLimit + 1];
  for (const char* f = format; *f && result == 0;) {
    const char ch = *f++;
    if (ch == '\n') {
      // Delimiters behind a token are already consumed, line ends included. On "12\nAB\nCD" the
      // format "%d\n%s" therefore reads 12, skips the line "AB" and returns "CD".
      if (ReadPakToken(member, scratch, kTextTokenLimit, 0x0A, 0x0D) != 0) result = 1;
      continue;
    }
    // Ordinary characters in the format, blanks included, match nothing and consume nothing.
    if (ch != '%') continue;
    const char conv = Conversion(&f);
    if (conv == 0) continue;
    if (conv == 'c') {
      if (ReadPakFile(member, va_arg(args, char*), 1) != 0) result = 1;
    } else if (conv == 's') {
      if (ReadPakToken(member, va_arg(args, char*), kTextTokenLimit, 0x00, 0x20) != 0) result = 1;
    } else if (conv == 'S') {
      if (ReadPakToken(member, va_arg(args, char*), kTextTokenLimit, 0x0A, 0x0D) != 0) result = 1;
    } else {
      // Numbers go through `scratch` so that sscanf sees a terminated text. Leaving on failure
      // keeps it from converting stale contents.
      if (ReadPakToken(member, scratch, kNumberTokenLimit, 0x00, 0x20) != 0) {
        result = 1;
        break;
      }
      int assigned = 0;
      switch (conv) {
        case 'd': assigned = std::sscanf(scratch, "%d", va_arg(args, int*)); break;
        case 'f': assigned = std::sscanf(scratch, "%f", va_arg(args, float*)); break;
        case 'x': assigned = std::sscanf(scratch, "%x", va_arg(args, unsigned*)); break;
        case 'X': assigned = std::sscanf(scratch, "%lx", va_arg(args, unsigned long*)); break;
        case 'D': assigned = std::sscanf(scratch, "%ld", va_arg(args, long*)); break;
      }
      // sscanf gives 0 for "abc" and EOF for an empty token, and both are format errors; "12abc"
      // passes as 12.
      if (assigned != 1) {
        const MemberSlot& m = Paks().members[member];
        HandlerOf(m.archive)(kFormatError, m.entry.name.c_str());
        result = kFormatError;
      }
    }
  }
  va_end(args);
  return result;
}

int ReadText(int slot, const char* format, ...) {
  if (slot < 0 || slot >= kMaxFiles || !Files().slots[slot].in_use) {
    FileErrorHandler()(kHandleError, "ReadText");
    return kHandleError;
  }
  FileSlot& s = Files().slots[slot];
  std::FILE* f = s.stream.get();
  // feof() turns true only after an earlier read has run into the end, so a stream whose last byte
  // was just consumed still gets past this test.
  if (std::feof(f)) {
    FileErrorHandler()(kEofError, s.name.c_str());
    return kEofError;
  }
  va_list args;
  va_start(args, format);
  int result = 0;
  char line[kFileTextLimit];
  for (const char* p = format; *p && result == 0;) {
    const char ch = *p++;
    // Starts at 1 so that literal characters and unknown conversions do not count as failures.
    int assigned = 1;
    if (ch == '\n') {
      // Unlike a token read in ReadPakText, fscanf leaves the line end behind a number in the
      // stream, so on "12\nAB" the format "%d\n%s" gives 12 and "AB".
      assigned = std::fgets(line, sizeof line, f) ? 1 : 0;
    } else if (ch == '%') {
      const char conv = Conversion(&p);
      switch (conv) {
        case 'c': assigned = std::fscanf(f, "%c", va_arg(args, char*)); break;
        case 's': assigned = std::fscanf(f, "%4095s", va_arg(args, char*)); break;
        case 'S': assigned = std::fgets(va_arg(args, char*), kFileTextLimit, f) ? 1 : 0; break;
        case 'd': assigned = std::fscanf(f, "%d", va_arg(args, int*)); break;
        case 'f': assigned = std::fscanf(f, "%f", va_arg(args, float*)); break;
        case 'x': assigned = std::fscanf(f, "%x", va_arg(args, unsigned*)); break;
        case 'X': assigned = std::fscanf(f, "%lx", va_arg(args, unsigned long*)); break;
        case 'D': assigned = std::fscanf(f, "%ld", va_arg(args, long*)); break;
        default: break;
      }
    }
    // fscanf's EOF at the end of the file is no failure; nothing assigned is.
    if (assigned == 0) {
      FileErrorHandler()(kFormatError, s.name.c_str());
      result = kFormatError;
    }
  }
  va_end(args);
  return result;
}

}  // namespace vv::io
