// Reads a linker map as a stream of blank-separated words: segment lines,
// public symbols (with the "AppWin" relocation entry) and line-number
// sections. Two passes over the symbols stand in for a symbol table, so a
// map of any size is read in constant memory. Every word is bounded; a
// truncated or corrupt map gives an empty or partial location, never a fault.
#include "shell/map_lookup.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "shell/crash_text.h"

namespace vv::shell {

extern const char kMapAnchor = 0;

namespace {

constexpr size_t kReadChunk = 4096;
constexpr size_t kWordChars = 255;  // longer words are cut; they match no keyword

struct WordReader {
  int fd = -1;
  char buf[kReadChunk];
  size_t pos = 0;
  size_t end = 0;
  uint64_t file_pos = 0;  // file offset of buf[pos]
  bool at_end = false;
  char word[kWordChars + 1];
  size_t word_len = 0;

  ~WordReader() {
    if (fd >= 0) close(fd);
  }

  bool Fill() {
    if (at_end) return false;
    for (;;) {
      ssize_t n = read(fd, buf, sizeof buf);
      if (n > 0) {
        pos = 0;
        end = static_cast<size_t>(n);
        return true;
      }
      if (n < 0 && errno == EINTR) continue;
      at_end = true;
      return false;
    }
  }

  // Next char without consuming it; -1 at the end of the file.
  int Peek() {
    if (pos == end && !Fill()) return -1;
    return static_cast<unsigned char>(buf[pos]);
  }
  void Take() {
    ++pos;
    ++file_pos;
  }

  static bool IsBlank(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
  }

  // Reads the next word; false when the file ends first.
  bool Next() {
    int c;
    while ((c = Peek()) >= 0 && IsBlank(c)) Take();
    if (c < 0) return false;
    word_len = 0;
    while ((c = Peek()) >= 0 && !IsBlank(c)) {
      if (word_len < kWordChars) word[word_len++] = static_cast<char>(c);
      Take();
    }
    word[word_len] = '\0';
    return true;
  }

  bool Skip(int words) {
    for (int i = 0; i < words; ++i) {
      if (!Next()) return false;
    }
    return true;
  }

  bool Is(const char* keyword) const {
    return std::strlen(keyword) == word_len && std::memcmp(word, keyword, word_len) == 0;
  }

  bool SeekTo(uint64_t offset) {
    if (lseek(fd, static_cast<off_t>(offset), SEEK_SET) < 0) return false;
    pos = end = 0;
    file_pos = offset;
    at_end = false;
    return true;
  }
};

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The value of the hexadecimal digits at the start of `s`, at most `max`.
uint64_t ParseHex(const char* s, int max) {
  uint64_t v = 0;
  for (int i = 0; i < max && HexValue(s[i]) >= 0; ++i) v = (v << 4) | HexValue(s[i]);
  return v;
}

int ParseDecimal(const char* s) {
  bool negative = *s == '-';
  if (*s == '-' || *s == '+') ++s;
  int64_t v = 0;
  for (; *s >= '0' && *s <= '9'; ++s) {
    if (v < 0x7FFFFFFF) v = v * 10 + (*s - '0');
  }
  if (v > 0x7FFFFFFF) v = 0x7FFFFFFF;
  return static_cast<int>(negative ? -v : v);
}

// "SSSS:OOOOOOOO": segment number and offset within it. Addresses are
// 64-bit here, so the offset and the absolute address take up to 16 digits;
// a map with 8-digit fields reads as before.
struct SegmentOffset {
  uint64_t segment;
  uint64_t offset;
};

SegmentOffset ParseSegmentOffset(const char* word) {
  SegmentOffset so{ParseHex(word, 4), 0};
  if (const char* colon = std::strchr(word, ':')) so.offset = ParseHex(colon + 1, 16);
  return so;
}

void CopyCut(char* dst, size_t dst_size, const char* src, size_t max_chars) {
  size_t n = 0;
  while (n < max_chars && n + 1 < dst_size && src[n]) {
    dst[n] = src[n];
    ++n;
  }
  dst[n] = '\0';
}

struct Symbol {
  SegmentOffset where;
  uint64_t address;
  char name[kMapNameChars + 1];
};

// Reads one public-symbol line whose first word is already in `r.word`.
bool ReadSymbol(WordReader& r, Symbol& sym) {
  sym.where = ParseSegmentOffset(r.word);
  if (!r.Next()) return false;
  CopyCut(sym.name, sizeof sym.name, r.word, kMapNameChars);
  if (sym.name[0] == '?') sym.name[0] = ' ';
  if (char* at = std::strchr(sym.name, '@')) *at = '\0';
  if (!r.Next()) return false;
  sym.address = ParseHex(r.word, 16);
  if (!r.Next()) return false;
  if (r.word_len == 1 && !r.Next()) return false;  // function flag, then the object
  return true;
}

struct Lookup {
  uint64_t base[kMapSegments] = {};
  uint64_t relocation = 0;
  char function[kMapNameChars + 1] = "";
  char first_section[kMapSectionChars + 1] = "";
  char section[kMapSectionChars + 1] = "";
  char kept_section[kMapSectionChars + 1] = "";
  bool line_kept = false;
  uint64_t line_address = 0;
  int line = 0;
};

// Header, segment lines and the publics heading; false when the layout does
// not match.
bool ReadToSymbols(WordReader& r) {
  bool found = false;
  for (int i = 0; i < kMapHeaderWords && !found; ++i) {
    if (!r.Next()) return false;
    found = r.Is("Class");
  }
  if (!found) return false;
  found = false;
  for (int i = 0; i < kMapSegmentLines && !found; ++i) {
    if (!r.Next()) return false;
    found = r.Is("Address");
    if (!found && !r.Skip(3)) return false;
  }
  return found && r.Skip(5);
}

// First pass: segment bases and the relocation. Returns the number of
// symbols before "entry", or -1 when "entry" is missing.
int ReadBases(WordReader& r, uint64_t anchor_address, Lookup& out) {
  Symbol sym;
  for (int n = 0; n < kMaxMapSymbols; ++n) {
    if (!r.Next()) return -1;
    if (r.Is("entry")) return n;
    if (!ReadSymbol(r, sym)) return -1;
    if (sym.where.segment < kMapSegments) {
      out.base[sym.where.segment] = sym.address - sym.where.offset;
    }
    if (std::strcmp(sym.name, " AppWin") == 0) out.relocation = anchor_address - sym.address;
  }
  return -1;
}

// Second pass: the symbol with the greatest relocated address at most
// `address`; the first symbol when none is.
bool FindFunction(WordReader& r, int count, uint64_t address, Lookup& out) {
  Symbol sym;
  bool found = false;
  uint64_t best = 0;
  for (int n = 0; n < count; ++n) {
    if (!r.Next() || !ReadSymbol(r, sym)) return false;
    uint64_t at = sym.address + out.relocation;
    if (n == 0) CopyCut(out.function, sizeof out.function, sym.name, kMapNameChars);
    if (at <= address && (!found || at > best)) {
      found = true;
      best = at;
      CopyCut(out.function, sizeof out.function, sym.name, kMapNameChars);
    }
  }
  return r.Next() && r.Is("entry");
}

void ReadLines(WordReader& r, uint64_t address, Lookup& out) {
  for (int s = 0; s < kMaxMapSections; ++s) {
    if (!r.Skip(2) || !r.Next()) return;
    CopyCut(out.section, sizeof out.section, r.word, kMapSectionChars);
    if (s == 0) CopyCut(out.first_section, sizeof out.first_section, r.word, kMapSectionChars);
    if (!r.Skip(2)) return;
    for (;;) {
      if (!r.Next()) return;
      if (r.Is("Line")) break;
      int line = ParseDecimal(r.word);
      if (!r.Next()) return;
      SegmentOffset so = ParseSegmentOffset(r.word);
      if (so.segment >= kMapSegments) continue;
      uint64_t at = out.base[so.segment] + so.offset + out.relocation;
      if (at <= address && (!out.line_kept || at > out.line_address)) {
        out.line_kept = true;
        out.line_address = at;
        out.line = line;
        CopyCut(out.kept_section, sizeof out.kept_section, out.section, kMapSectionChars);
      }
    }
  }
}

}  // namespace

void MapLookupFile(const char* path, uint64_t anchor_address, uint64_t address, char* out,
                   size_t out_size) {
  TextOut text(out, out_size);
  WordReader r;
  r.fd = open(path, O_RDONLY | O_CLOEXEC);
  if (r.fd < 0 || !ReadToSymbols(r)) return;

  Lookup found;
  uint64_t symbols_at = r.file_pos;
  int count = ReadBases(r, anchor_address, found);
  if (count < 0 || !r.SeekTo(symbols_at) || !FindFunction(r, count, address, found)) return;
  if (r.Skip(4)) ReadLines(r, address, found);

  text.Put("At: ");
  text.Put(found.line_kept ? found.kept_section : found.first_section);
  text.Put("\nIn Function:  ");
  text.Put(found.function);
  text.Put(",  Line: ");
  text.Dec(found.line_kept ? found.line : 0);
}

void MapLookup(uint64_t address, char* out, size_t out_size) {
  MapLookupFile(kMapFileName, reinterpret_cast<uintptr_t>(&kMapAnchor), address, out, out_size);
}

}  // namespace vv::shell
