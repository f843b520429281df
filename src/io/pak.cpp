// The archive slots and member slots: opening, looking up, reading with the
// known-position rule (no seek while reads follow each other), closing.
#include "io/pak.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "io/path.h"

namespace vv::io {
namespace {

// Serves named members of archives from two fixed tables, one of open archives with their parsed
// directories and one of open members with their read positions. Members of an archive share its
// descriptor, so each read works out an absolute offset and seeks only when the descriptor is not
// known to be there. An archive must be open before its members, and closing it ends them.
// Failures go to the archive's handler, or to the default one where no archive applies, and for
// most steps a nonzero answer means another try. The load calls at the end chain these steps.
PakState g_paks;

constexpr size_t kDirReadBuffer = 65536;

// read() until `n` bytes arrived, the file ended or an error came.
size_t ReadFully(int fd, uint8_t* out, size_t n) {
  size_t got = 0;
  while (got < n) {
    ssize_t r = ::read(fd, out + got, n - got);
    // A signal can interrupt read() before any data arrives; that is neither the end nor an error,
    // so the read is repeated.
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    got += static_cast<size_t>(r);
  }
  return got;
}

void ClearSlot(ArchiveSlot& slot) {
  // InUse compares the first four header bytes with kPakMagic, so this byte is what frees the
  // slot. The descriptor is not closed here; callers must do that or keep a copy of it.
  slot.header[0] = 0;
  slot.fd = -1;
  slot.known_position = -1;
  slot.path.clear();
  slot.handler = nullptr;
  slot.directory.clear();
  slot.directory.shrink_to_fit();
}

// Header and directory from an open descriptor into the slot.
bool ReadDirectory(int fd, ArchiveSlot& slot, std::string* error) {
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    *error = "not a regular file";
    return false;
  }
  const uint64_t file_size = static_cast<uint64_t>(st.st_size);
  // The header goes straight into the slot, which therefore counts as in use once the magic is
  // there, even if the directory then fails to parse. OpenPak clears the slot again in that case.
  if (ReadFully(fd, slot.header, kPakHeaderSize) != kPakHeaderSize) {
    *error = "file is shorter than a PAK header";
    return false;
  }
  uint32_t count = 0;
  if (!ParsePakHeader(slot.header, &count)) {
    *error = "not a PAK archive (bad magic)";
    return false;
  }
  // Buffered reads of the directory: records are small and many.
  std::vector<uint8_t> buffer;
  size_t have = 0, pos = 0;
  // Hands out exactly n bytes, over a refill if need be: with 4 left and 10 wanted it copies 4,
  // refills, then copies 6. False means the file ended first.
  PakByteSource source = [&](uint8_t* dst, size_t n) {
    while (n > 0) {
      if (pos == have) {
        if (buffer.empty()) buffer.resize(kDirReadBuffer);
        have = ReadFully(fd, buffer.data(), buffer.size());
        pos = 0;
        if (have == 0) return false;
      }
      size_t take = std::min(n, have - pos);
      std::memcpy(dst, buffer.data() + pos, take);
      dst += take;
      pos += take;
      n -= take;
    }
    return true;
  };
  return ParsePakDirectory(source, count, file_size, &slot.directory, error);
}

bool ValidArchive(int archive) {
  return archive >= 0 && archive < kMaxArchives && g_paks.archives[archive].InUse();
}

bool ValidMember(int member) {
  if (member < 0 || member >= kMaxOpenMembers) return false;
  const MemberSlot& m = g_paks.members[member];
  // A nonzero size is the mark of a member slot in use; closing a member just sets it to 0.
  return m.entry.size != 0 && ValidArchive(m.archive);
}

// OpenPak stores the handler it settled on, so a later change of the default does not reach
// archives that are already open.
IoErrorHandler HandlerOf(int archive) {
  IoErrorHandler h = g_paks.archives[archive].handler;
  return h ? h : PakErrorHandler();
}

int ReportDefault(int code, const char* name) {
  PakErrorHandler()(code, name);
  return code;
}

// Moves the archive's descriptor to `offset` unless it is known to be there.
bool SeekArchive(ArchiveSlot& slot, int64_t offset) {
  // After 100 bytes read at offset 5000 the known position is 5100, so the next read of that
  // member needs no lseek. A read from another member in between moves the descriptor and costs a
  // seek each way.
  if (slot.known_position == offset) return true;
  ++g_paks.seeks;
  if (::lseek(slot.fd, offset, SEEK_SET) != offset) {
    // No real offset equals -1, so the next call is certain to seek.
    slot.known_position = -1;
    return false;
  }
  slot.known_position = offset;
  return true;
}

}  // namespace

bool ArchiveSlot::InUse() const { return std::memcmp(header, kPakMagic, 4) == 0; }

PakState& Paks() { return g_paks; }

void ResetPaks() {
  CloseAllPaks();
  g_paks.seeks = 0;
}

int OpenPak(const char* path, IoErrorHandler handler) {
  if (!path) path = "";
  int index = -1;
  for (;;) {
    for (int i = 0; i < kMaxArchives; ++i) {
      if (!g_paks.archives[i].InUse()) {
        index = i;
        break;
      }
    }
    if (index >= 0) break;
    // No slot is free, so the default handler is asked here and not the one passed in. A retry
    // helps only if an archive has been closed meanwhile.
    if (!PakErrorHandler()(kOpenPakError, path)) return kOpenPakError;
  }
  ArchiveSlot& slot = g_paks.archives[index];
  const IoErrorHandler h = handler ? handler : PakErrorHandler();
  for (;;) {
    ClearSlot(slot);
    const auto host = ResolveDataPath(path);
    const int fd = host ? ::open(host->c_str(), O_RDONLY | O_CLOEXEC) : -1;
    if (fd < 0) {
      g_paks.last_error = "cannot open";
      if (h(kOpenPakError, path)) continue;
      return kOpenPakError;
    }
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    std::string error;
    if (ReadDirectory(fd, slot, &error)) {
      slot.fd = fd;
      slot.handler = h;
      slot.path = path;
      // The buffered directory reads may have run on into member data, so the descriptor's place
      // is treated as unknown and the first member read seeks.
      slot.known_position = -1;
      return index;
    }
    ::close(fd);
    // Done before the handler runs, so that a rejected archive whose magic was good does not hold
    // the slot.
    ClearSlot(slot);
    g_paks.last_error = path + std::string(": ") + error;
    if (h(kOpenPakError, path)) continue;
    // A file that opens but is no usable archive gives kReadError; kOpenPakError is kept for one
    // that cannot be opened or has no slot.
    return kReadError;
  }
}

int ClosePak(int archive) {
  if (!ValidArchive(archive)) return ReportDefault(kHandleError, "ClosePak");
  ArchiveSlot& slot = g_paks.archives[archive];
  // Members must be freed along with their archive, or their handles would read from whichever
  // archive takes this slot next.
  for (auto& m : g_paks.members) {
    if (m.entry.size != 0 && m.archive == archive) m.entry.size = 0;
  }
  // Handler, path and descriptor are copied out first because ClearSlot wipes all three.
  const IoErrorHandler h = HandlerOf(archive);
  const std::string path = slot.path;
  const int fd = slot.fd;
  ClearSlot(slot);
  // The descriptor is released even when close() reports an error, so a
  // second close could only hit a descriptor opened since: report once.
  if (::close(fd) != 0) {
    h(kCloseError, path.c_str());
    return kCloseError;
  }
  return 0;
}

void CloseAllPaks() {
  for (auto& slot : g_paks.archives) {
    if (slot.InUse() && slot.fd >= 0) ::close(slot.fd);
    ClearSlot(slot);
    std::memset(slot.header, 0, sizeof slot.header);
  }
  for (auto& m : g_paks.members) m = MemberSlot{};
}

int OpenPakFile(int archive, const char* name) {
  if (!ValidArchive(archive)) return ReportDefault(kHandleError, "OpenPakFile");
  if (!name) name = "";
  int slot = -1;
  for (int i = 0; i < kMaxOpenMembers; ++i) {
    if (g_paks.members[i].entry.size == 0) {
      slot = i;
      break;
    }
  }
  const IoErrorHandler h = HandlerOf(archive);
  if (slot < 0) {
    h(kHandleError, "OpenPakFile");
    return kHandleError;
  }
  for (;;) {
    // Fetched anew on each try, since the handler may have changed the archive slots.
    const auto& dir = g_paks.archives[archive].directory;
    const int found = FindPakMember(dir, name);
    if (found >= 0) {
      MemberSlot& m = g_paks.members[slot];
      m = MemberSlot{};
      m.archive = archive;
      m.entry = dir[static_cast<size_t>(found)];
      return slot;
    }
    if (!h(kOpenFileError, name)) return kOpenFileError;
    // A handler may have closed the archive while the dialog was up.
    if (!ValidArchive(archive)) return kOpenFileError;
  }
}

int ReadPakFile(int member, void* destination, uint32_t count) {
  if (!ValidMember(member)) return ReportDefault(kHandleError, "ReadPakFile");
  MemberSlot& m = g_paks.members[member];
  ArchiveSlot& slot = g_paks.archives[m.archive];
  const IoErrorHandler h = HandlerOf(m.archive);
  // A null destination continues where the previous read stopped writing. It is stored before the
  // count is looked at, so a read of 0 bytes can be used just to set it.
  if (destination) m.destination = static_cast<uint8_t*>(destination);
  if (m.position >= m.entry.size) {
    h(kEofError, m.entry.name.c_str());
    return kEofError;
  }
  if (count == 0) return 0;
  // Reading past the member would hand out the next member's bytes.
  if (count > m.entry.size - m.position) {
    // Nothing is delivered in part: at position 90 of 100, a request for 20 fails and the position
    // stays at 90.
    h(kEofError, m.entry.name.c_str());
    return kEofError;
  }
  for (;;) {
    // Widened before the addition, so the sum cannot wrap at 32 bits.
    const int64_t offset = static_cast<int64_t>(m.entry.offset) + m.position;
    if (!SeekArchive(slot, offset)) {
      if (h(kSeekError, m.entry.name.c_str())) continue;
      return kSeekError;
    }
    if (ReadFully(slot.fd, m.destination, count) == count) {
      // The descriptor's place, the member's position and the destination move together, and only
      // after a full read, so a retry repeats the same request into the same memory.
      slot.known_position += count;
      m.position += count;
      m.destination += count;
      return 0;
    }
    // A short read has moved the descriptor part of the way; forgetting its place makes the retry
    // seek back.
    slot.known_position = -1;
    if (h(kReadError, m.entry.name.c_str())) continue;
    return kReadError;
  }
}

int SeekPakFile(int member, uint32_t offset, int origin) {
  if (!ValidMember(member)) return ReportDefault(kHandleError, "OpenPakFile");
  MemberSlot& m = g_paks.members[member];
  for (;;) {
    // Wide arithmetic: a forward seek must not wrap around into the member.
    int64_t pos = m.position;
    if (origin == 0) pos = offset;
    if (origin == 1) pos = int64_t{m.position} + offset;
    // Origin 2 steps back from the current position and does not count from the end as SEEK_END
    // would. From position 50, an offset of 20 gives 20, 70 and 30 for origins 0, 1 and 2.
    if (origin == 2) pos = int64_t{m.position} - offset;
    // The position just behind the last byte is allowed; a read from there reports kEofError.
    if (pos >= 0 && pos <= int64_t{m.entry.size}) {
      m.position = static_cast<uint32_t>(pos);
      return 0;
    }
    if (!HandlerOf(m.archive)(kSeekError, m.entry.name.c_str())) return kSeekError;
  }
}

int ClosePakFile(int member) {
  if (member < 0 || member >= kMaxOpenMembers) return ReportDefault(kHandleError, "ClosePakFile");
  g_paks.members[member].entry.size = 0;
  return 0;
}

int PakFileExists(int archive, const char* name) {
  if (!ValidArchive(archive)) return ReportDefault(kHandleError, "OpenPakFile");
  return FindPakMember(g_paks.archives[archive].directory, name ? name : "") >= 0 ? 1 : 0;
}

int64_t PakFileSize(int archive, const char* name) {
  const int member = OpenPakFile(archive, name);
  // Whatever made the open fail, a missing member included, callers see kOpenPakError.
  if (member < 0) return kOpenPakError;
  const int64_t size = g_paks.members[member].entry.size;
  ClosePakFile(member);
  return size;
}

int LoadPakFile(int archive, const char* name, void* destination, uint32_t maximum) {
  const int member = OpenPakFile(archive, name);
  if (member < 0) return kOpenPakError;
  // Reads nothing and only sets the destination; the loop then passes null so that each piece
  // lands behind the one before.
  ReadPakFile(member, destination, 0);
  const uint32_t size = g_paks.members[member].entry.size;
  const uint32_t length = (maximum != 0 && maximum <= size) ? maximum : size;
  for (uint32_t done = 0; done < length;) {
    const uint32_t piece = std::min(kLoadPiece, length - done);
    if (ReadPakFile(member, nullptr, piece) != 0) {
      ClosePakFile(member);
      return kReadError;
    }
    done += piece;
  }
  ClosePakFile(member);
  return 0;
}

int64_t LoadPakFileAlloc(int archive, const char* name, std::vector<uint8_t>* out) {
  const int64_t size = PakFileSize(archive, name);
  if (size < 0) return size;
  // Rounds down to even and adds 2, so one or two zero bytes follow the data: 5 bytes get a buffer
  // of 6, and 6 get 8. The returned size leaves them out.
  out->assign(static_cast<size_t>((size & ~int64_t{1}) + 2), 0);
  const int r = LoadPakFile(archive, name, out->data(), 0);
  if (r != 0) {
    out->clear();
    return r;
  }
  return size;
}

namespace {
int ResourceArchive() {
  for (int i = 0; i < kMaxArchives; ++i) {
    const ArchiveSlot& slot = g_paks.archives[i];
    if (!slot.InUse() || slot.path.size() != std::strlen(kResourceArchive)) continue;
    bool same = true;
    for (size_t k = 0; k < slot.path.size() && same; ++k) {
      char a = slot.path[k], b = kResourceArchive[k];
      // Only the opened path is folded, to capitals and backslashes, so kResourceArchive has to be
      // written that way to match. The first matching slot wins.
      if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 32);
      if (a == '/') a = '\\';
      same = a == b;
    }
    if (same) return i;
  }
  return -1;
}
}  // namespace

int LoadResource(const char* name, void* destination) {
  const int archive = ResourceArchive();
  // With no archive found there is no handler of its own to ask, so the default one is told and
  // its answer is not used.
  if (archive < 0) return ReportDefault(kOpenPakError, kResourceArchive);
  return LoadPakFile(archive, name, destination, 0);
}

int64_t LoadResourceAlloc(const char* name, std::vector<uint8_t>* out) {
  const int archive = ResourceArchive();
  if (archive < 0) return ReportDefault(kOpenPakError, kResourceArchive);
  return LoadPakFileAlloc(archive, name, out);
}

}  // namespace vv::io
