// Quick-save names, the choice of the newest one, and the listing of the
// saves in a folder.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <tuple>

#include "game/saves.h"

namespace vv::game {
namespace {

// Builds quick-save names from a local time, reads such names back to find the newest, and lists
// the saves in a folder. MakeQuickSaveName and ParseStamp share one stamp form, so a change to one
// needs the same change in the other, or quick loads stop finding the saves. Prefix and extension
// match without regard to ASCII case. ChooseQuickLoad goes by the time in the name, ListSaves by
// the file's modification time, so the two may disagree on which save is newest.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// Names match as the game's data paths do: without regard to ASCII case.
bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

bool EndsWithNoCase(std::string_view s, std::string_view end) {
  // The size test comes first because the unsigned subtraction would wrap for a shorter `s`.
  return s.size() >= end.size() && EqualNoCase(s.substr(s.size() - end.size()), end);
}

// Reads `count` digits at `at`; false unless all are digits.
bool Digits(std::string_view s, size_t at, size_t count, int* out) {
  if (at + count > s.size()) return false;
  int v = 0;
  for (size_t i = at; i < at + count; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
  }
  *out = v;
  return true;
}

// "YYYY-MM-DD hh-mm" with a year of natural digits (no leading zero) and a
// real month, day, hour and minute.
std::optional<LocalTime> ParseStamp(std::string_view s) {
  // A pattern for what follows the year: a '0' marks a place for a digit, and other characters
  // must match exactly.
  constexpr std::string_view kAfterYear = "-00-00 00-00";
  if (s.size() <= kAfterYear.size()) return std::nullopt;
  // The year takes what the fixed 12 characters leave: "2024-03-07 09-05" has 16, so 4 digits.
  const size_t year_digits = s.size() - kAfterYear.size();
  LocalTime t;
  // Six digits at most keep the sum in Digits well within an int.
  if (year_digits > 6 || s[0] == '0' || !Digits(s, 0, year_digits, &t.year)) return std::nullopt;
  const std::string_view rest = s.substr(year_digits);
  for (size_t i = 0; i < kAfterYear.size(); ++i)
    if (kAfterYear[i] != '0' && rest[i] != kAfterYear[i]) return std::nullopt;
  if (!Digits(rest, 1, 2, &t.month) || !Digits(rest, 4, 2, &t.day) || !Digits(rest, 7, 2, &t.hour) ||
      !Digits(rest, 10, 2, &t.minute))
    return std::nullopt;
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 || t.minute > 59) return std::nullopt;
  return t;
}

// Carries the finer sort key beside the listing; ListSaves drops it once the order is settled.
struct ListedFile {
  SaveListing listing;
  int64_t nanoseconds = 0;  // orders saves made within one second
};

}  // namespace

std::string MakeQuickSaveName(const std::string& quick_save_text, const LocalTime& t, SaveVersion version) {
  // Large enough for five 32-bit ints of up to 11 characters, five separators and the NUL, 61
  // bytes in all.
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, " %d-%02d-%02d %02d-%02d", t.year, t.month, t.day, t.hour, t.minute);
  return quick_save_text + stamp + SaveExtension(version);
}

std::optional<std::string> ChooseQuickLoad(std::span<const std::string> names, const std::string& quick_save_text,
                                           SaveVersion version) {
  const std::string prefix = quick_save_text + " ";
  const std::string_view extension = SaveExtension(version);
  std::optional<std::string> best;
  std::tuple<int, int, int, int, int> best_key;
  for (const std::string& name : names) {
    // Leaves at least one character for the stamp, so prefix and extension cannot overlap and the
    // length computed below cannot wrap.
    if (name.size() <= prefix.size() + extension.size()) continue;
    if (!EqualNoCase(std::string_view(name).substr(0, prefix.size()), prefix)) continue;
    if (!EndsWithNoCase(name, extension)) continue;
    const auto t = ParseStamp(
        std::string_view(name).substr(prefix.size(), name.size() - prefix.size() - extension.size()));
    if (!t) continue;
    const auto key = std::make_tuple(t->year, t->month, t->day, t->hour, t->minute);
    // Tuples compare from the year down, so 2024-01-01 beats 2023-12-31. Equal keys come from
    // names that differ only in case; there ".SAV" wins over ".sav", whatever the order of
    // `names`.
    if (!best || key > best_key || (key == best_key && name < *best)) {
      best = name;
      best_key = key;
    }
  }
  return best;
}

std::vector<SaveListing> ListSaves(const std::string& folder, SaveVersion version) {
  std::vector<ListedFile> found;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return {};
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == kSnapshotName || name.starts_with(kTemporaryPrefix) || !EndsWithNoCase(name, SaveExtension(version)))
      continue;
    const std::string path = folder + "/" + name;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st;
    uint8_t head[kSaveFixedBytes] = {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    // Anything but a regular file counts as a failed read, so the one length test below drops it
    // too.
    const ssize_t got = regular ? ::read(fd, head, sizeof head) : -1;
    ::close(fd);
    // The cast keeps the comparison signed; as an unsigned value, -1 would pass as a huge length.
    if (got < static_cast<ssize_t>(kSaveFixedBytes)) continue;
    const std::optional<SaveVersion> header = HeaderVersion(head);
    const std::optional<std::string> scene = SavedSceneName(head);
    if (!header || !scene) continue;
    ListedFile& f = found.emplace_back();
    f.listing.name = name;
    f.listing.scene = *scene;
    // The filter above looked only at the extension, so this may differ from the version asked
    // for.
    f.listing.version = *header;
    f.listing.fileTime = st.st_mtim.tv_sec;
    f.nanoseconds = int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec;
  }
  ::closedir(dir);
  std::sort(found.begin(), found.end(), [](const ListedFile& a, const ListedFile& b) {
    // Newest first; the name settles equal times, since readdir promises no order and std::sort
    // does not keep one.
    if (a.nanoseconds != b.nanoseconds) return a.nanoseconds > b.nanoseconds;
    return a.listing.name < b.listing.name;
  });
  std::vector<SaveListing> out;
  out.reserve(found.size());
  for (ListedFile& f : found) out.push_back(std::move(f.listing));
  return out;
}

}  // namespace vv::game
