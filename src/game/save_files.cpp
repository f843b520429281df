// Saves of the running game: gathering and applying the state, and the
// files in SAVEGAME (written through a temporary file renamed over the
// target, read whole and checked before anything changes).
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "audio/music.h"
#include "audio/sound_device.h"
#include "game/save_layout.h"
#include "game/saves.h"
#include "io/path.h"
#include "platform/platform.h"
#include "scene/scene_state.h"
#include "shell/config.h"

namespace vv::game {
namespace {

// On a virtual clock a save's file time follows that clock: the chooser shows
// and orders saves by it, and two runs of one replay must show the same rows.
void StampVirtualTime(int fd) {
  platform::Backend& backend = platform::Get();
  if (!backend.VirtualTime()) return;
  const platform::LocalTime t = backend.LocalNow();
  std::tm fields{};
  fields.tm_year = t.year - 1900;
  fields.tm_mon = t.month - 1;
  fields.tm_mday = t.day;
  fields.tm_hour = t.hour;
  fields.tm_min = t.minute;
  fields.tm_isdst = -1;
  const std::time_t minute = std::mktime(&fields);
  if (minute == static_cast<std::time_t>(-1)) return;
  const uint64_t us = backend.NowMicros();
  timespec when{};
  when.tv_sec = minute + static_cast<std::time_t>(us / 1000000 % 60);
  when.tv_nsec = static_cast<long>(us % 1000000 * 1000);
  const timespec times[2] = {when, when};
  ::futimens(fd, times);
}

enum class ReadResult { Ok, Missing, TooLarge, Failed };

// Saves are read into one buffer kept for the program's life: a load then
// costs no allocation and no clearing of 300 KB.
std::vector<uint8_t>& ReadBuffer() {
  static std::vector<uint8_t> buffer(kMaxSaveBytes + 1);
  return buffer;
}

// Reads a whole file of at most kMaxSaveBytes into ReadBuffer(); *out views it.
ReadResult ReadSaveFile(const std::string& host_path, std::span<const uint8_t>* out) {
  const int fd = ::open(host_path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return ReadResult::Missing;
  struct stat st;
  ReadResult result = ReadResult::Ok;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    result = ReadResult::Missing;
  } else if (st.st_size > static_cast<off_t>(kMaxSaveBytes)) {
    result = ReadResult::TooLarge;
  } else {
    // Room for one byte more than allowed shows a file that grew since fstat.
    std::vector<uint8_t>& buffer = ReadBuffer();
    size_t got = 0;
    while (got < buffer.size()) {
      const ssize_t n = ::read(fd, buffer.data() + got, buffer.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        result = ReadResult::Failed;
        break;
      }
      if (n == 0) break;
      got += static_cast<size_t>(n);
    }
    if (got > kMaxSaveBytes) result = ReadResult::TooLarge;
    *out = std::span<const uint8_t>(buffer.data(), got);
  }
  ::close(fd);
  return result;
}

ReadResult ReadNamedSave(const std::string& name, std::span<const uint8_t>* out) {
  if (!IsSaveName(name)) return ReadResult::Missing;
  const auto path = io::ResolveDataPath(SaveDataPath(name));
  if (!path) return ReadResult::Missing;
  return ReadSaveFile(*path, out);
}

bool WriteAllTo(int fd, std::span<const uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// A temporary file is ".vvsave-PID-N.tmp". One whose writer no longer runs
// was left by a game that was killed or lost its power while saving; it is
// no save and would lie in SAVEGAME for ever.
void RemoveStaleTemporaries(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  const std::string prefix = kTemporaryPrefix;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (!name.starts_with(prefix) || !name.ends_with(".tmp")) continue;
    char* end = nullptr;
    const long pid = std::strtol(name.c_str() + prefix.size(), &end, 10);
    if (pid <= 0 || *end != '-') continue;
    if (pid != ::getpid() && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
      ::unlinkat(::dirfd(dir), name.c_str(), 0);
  }
  ::closedir(dir);
}

// The bytes go to a new file beside the target, which then replaces the
// target in one step once they are on the disk: a save is whole or as it
// was before, whether the write fails, the game is killed or the machine
// loses its power.
SaveOutcome WriteSaveFile(const std::string& name, std::span<const uint8_t> bytes) {
  const SaveOutcome open_error{SaveOutcome::OpenError, name};
  if (!IsSaveName(name)) return open_error;
  const std::optional<std::string> folder = SaveFolder();
  if (!folder) return open_error;
  const auto target = io::ResolveDataPath(SaveDataPath(name), io::PathUse::Create);
  if (!target) return open_error;
  static unsigned counter = 0;
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = *folder + "/" + kTemporaryPrefix + std::to_string(::getpid()) + "-" + std::to_string(counter++) +
                ".tmp";
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return open_error;
  static bool swept = false;
  if (!swept) {
    swept = true;
    RemoveStaleTemporaries(*folder);
  }
  bool written = WriteAllTo(fd, bytes);
  if (written) StampVirtualTime(fd);
  written = written && ::fsync(fd) == 0;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed || std::rename(temporary.c_str(), target->c_str()) != 0) {
    ::unlink(temporary.c_str());
    return {SaveOutcome::WriteError, name};
  }
  // The rename itself lasts only once the folder is on the disk.
  const int folder_fd = ::open(folder->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_fd >= 0) {
    ::fsync(folder_fd);
    ::close(folder_fd);
  }
  return {SaveOutcome::Done, name};
}

void RemoveSave(const std::string& name) {
  if (const auto path = io::ResolveDataPath(SaveDataPath(name))) ::unlink(path->c_str());
}

void ApplySave(const layout::CheckedSave& saved) {
  // The playing track stops when the saved one differs; the scene start
  // then plays the saved one.
  const std::string music_name = saved.Music();
  audio::MusicState& music = audio::Music();
  if (music_name != music.current_track && audio::SoundAvailable() && music.enabled) audio::StopMusic();
  GameState& game = Game();
  game.requestedMusic = music_name;

  game.currentScene = saved.Scene();
  scene::VariableTable& variables = scene::Scenes().variables;
  variables.count = static_cast<int16_t>(saved.VariableCount());
  for (int i = 0; i < scene::kMaxVariables; ++i) variables.variables[i].value = saved.Value(i);

  InventoryState& inventory = Inventory();
  ClearInventory();
  for (int i = 0; i < saved.ItemCount(); ++i) {
    const uint16_t slot_number = saved.ItemSlot(i);
    if (slot_number >= kInventorySlots) continue;
    InventorySlot& slot = inventory.slots[slot_number];
    slot.name.Set(saved.ItemName(i));
    const uint8_t* picture = saved.ItemPictureField(i);
    const size_t used = layout::PictureBytesUsed(picture);
    std::memcpy(slot.picture.bytes.data(), picture, used);
    std::memset(slot.picture.bytes.data() + used, 0, kItemPictureBytes - used);
    slot.occupied = true;
  }

  variables.clockRestart = saved.ClockRestart();
  variables.clockMaximum = saved.ClockMaximum();
  variables.clockVariable = saved.ClockVariable();

  game.restoreHero = saved.Restore() == 1;
  game.restoredHero = saved.Hero();

  const LoadHooks& hooks = SaveLoadHooks();
  if (hooks.match_outfit) hooks.match_outfit();
  if (hooks.load_cursor_set) hooks.load_cursor_set(scene::GetVariable(variables, "GUN") != 0);

  inventory.page = 0;
  game.gameLoaded = true;
}


}  // namespace

bool IsSaveName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("\\/:") == std::string::npos &&
         name.find('\0') == std::string::npos;
}

std::string SaveDataPath(const std::string& name) { return shell::Config().data_root + "SAVEGAME\\" + name; }

std::optional<std::string> SaveFolder() {
  auto folder = io::ResolveDataPath(shell::Config().data_root + "SAVEGAME");
  struct stat st;
  if (!folder || ::stat(folder->c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
  return folder;
}

LoadHooks& SaveLoadHooks() {
  static LoadHooks hooks;
  return hooks;
}

namespace {

// The live state laid out straight from its tables, without a decoded copy.
void EncodeLive(bool scene_start, std::vector<uint8_t>* out) {
  const GameState& game = Game();
  const scene::VariableTable& variables = scene::Scenes().variables;
  std::array<int16_t, scene::kMaxVariables> values;
  for (int i = 0; i < scene::kMaxVariables; ++i) values[i] = variables.variables[i].value;
  std::array<layout::ItemSource, kInventorySlots> items;
  size_t item_count = 0;
  const InventoryState& inventory = Inventory();
  for (int i = 0; i < kInventorySlots; ++i) {
    const InventorySlot& slot = inventory.slots[i];
    if (slot.occupied)
      items[item_count++] = {static_cast<uint16_t>(i), slot.name.text.data(), slot.picture.bytes.data()};
  }
  const layout::SaveSource source{audio::Music().current_track,
                                  game.currentScene,
                                  static_cast<uint16_t>(variables.count),
                                  &values,
                                  std::span(items.data(), item_count),
                                  variables.clockRestart,
                                  variables.clockMaximum,
                                  variables.clockVariable,
                                  static_cast<uint8_t>(scene_start ? 0 : game.quickSaveMode),
                                  game.rememberedHero};
  layout::EncodeInto(source, RunningVersion(), out);
}

}  // namespace

SavedGame GatherSave(bool scene_start) {
  std::vector<uint8_t> bytes;
  EncodeLive(scene_start, &bytes);
  return layout::Decode(layout::CheckedSave(bytes));
}

SaveOutcome SaveGame(const std::string& name, bool scene_start) {
  // Kept between saves: one is written at every scene start.
  static std::vector<uint8_t> buffer;
  EncodeLive(scene_start, &buffer);
  const SaveOutcome outcome = WriteSaveFile(name, buffer);
  if (outcome.kind != SaveOutcome::Done && name == kSnapshotName) RemoveSave(name);
  return outcome;
}

SaveOutcome CopySnapshot(const std::string& name) {
  std::span<const uint8_t> snapshot;
  switch (ReadNamedSave(kSnapshotName, &snapshot)) {
    case ReadResult::Ok: break;
    case ReadResult::Missing: return {SaveOutcome::OpenError, kSnapshotName};
    default: return {SaveOutcome::ReadError, kSnapshotName};
  }
  // The snapshot was written by this program; a damaged one is not copied
  // into a save the player would only find refused later.
  const std::optional<SaveVersion> version = HeaderVersion(snapshot);
  if (!version || layout::CheckSave(snapshot, *version, nullptr) != SaveCheck::Ok)
    return {SaveOutcome::ReadError, kSnapshotName};
  std::vector<uint8_t> bytes(snapshot.begin(), snapshot.end());
  const auto header = SaveHeader(RunningVersion());
  std::copy(header.begin(), header.end(), bytes.begin());
  return WriteSaveFile(name, bytes);
}

SaveOutcome LoadGame(const std::string& name) {
  std::span<const uint8_t> bytes;
  switch (ReadNamedSave(name, &bytes)) {
    case ReadResult::Ok: break;
    case ReadResult::Missing: return {SaveOutcome::OpenError, name};
    default: return {SaveOutcome::ReadError, name};
  }
  return LoadGameBytes(bytes, name);
}

SaveOutcome LoadGameBytes(std::span<const uint8_t> bytes, const std::string& name) {
  switch (layout::CheckSave(bytes, RunningVersion(), nullptr)) {
    case SaveCheck::Ok: break;
    case SaveCheck::OtherVersion: return {SaveOutcome::OtherVersion, name};
    case SaveCheck::Corrupt: return {SaveOutcome::ReadError, name};
  }
  ApplySave(layout::CheckedSave(bytes));
  return {SaveOutcome::Done, name};
}

}  // namespace vv::game
