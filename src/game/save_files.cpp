// Saves of the running game: gathering and applying the state, and the
// files in SAVEGAME (written through a temporary file renamed over the
// target, read whole and checked before anything changes).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "audio/music.h"
#include "audio/sound_device.h"
#include "game/saves.h"
#include "io/path.h"
#include "scene/scene_state.h"
#include "shell/config.h"

namespace vv::game {
namespace {

enum class ReadResult { Ok, Missing, TooLarge, Failed };

// Reads a whole file of at most kMaxSaveBytes.
ReadResult ReadSaveFile(const std::string& host_path, std::vector<uint8_t>* out) {
  const int fd = ::open(host_path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return ReadResult::Missing;
  struct stat st;
  ReadResult result = ReadResult::Ok;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    result = ReadResult::Missing;
  } else if (st.st_size > static_cast<off_t>(kMaxSaveBytes)) {
    result = ReadResult::TooLarge;
  } else {
    // One byte more than allowed shows a file that grew since fstat.
    out->resize(kMaxSaveBytes + 1);
    size_t got = 0;
    while (got < out->size()) {
      const ssize_t n = ::read(fd, out->data() + got, out->size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        result = ReadResult::Failed;
        break;
      }
      if (n == 0) break;
      got += static_cast<size_t>(n);
    }
    out->resize(got);
    if (got > kMaxSaveBytes) result = ReadResult::TooLarge;
  }
  ::close(fd);
  return result;
}

ReadResult ReadNamedSave(const std::string& name, std::vector<uint8_t>* out) {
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

// The bytes go to a new file beside the target, which then replaces the
// target in one step: a failed write never leaves half a save behind.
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
  const bool written = WriteAllTo(fd, bytes);
  const bool closed = ::close(fd) == 0;
  if (!written || !closed || std::rename(temporary.c_str(), target->c_str()) != 0) {
    ::unlink(temporary.c_str());
    return {SaveOutcome::WriteError, name};
  }
  return {SaveOutcome::Done, name};
}

void RemoveSave(const std::string& name) {
  if (const auto path = io::ResolveDataPath(SaveDataPath(name))) ::unlink(path->c_str());
}

void ApplySave(const SavedGame& saved) {
  // The playing track stops when the saved one differs; the scene start
  // then plays the saved one.
  audio::MusicState& music = audio::Music();
  if (saved.music != music.current_track && audio::SoundAvailable() && music.enabled) audio::StopMusic();
  GameState& game = Game();
  game.requestedMusic = saved.music;

  game.currentScene = saved.scene;
  scene::VariableTable& variables = scene::Scenes().variables;
  variables.count = static_cast<int16_t>(saved.variableCount);
  for (int i = 0; i < scene::kMaxVariables; ++i) variables.variables[i].value = saved.values[i];

  InventoryState& inventory = Inventory();
  ClearInventory();
  for (const SavedItem& item : saved.items) {
    if (item.slot >= kInventorySlots) continue;
    InventorySlot& slot = inventory.slots[item.slot];
    slot.name.Set(std::string_view(item.name.data(), strnlen(item.name.data(), item.name.size())));
    slot.picture = item.picture;
    slot.occupied = true;
  }

  variables.clockRestart = saved.clockRestart;
  variables.clockMaximum = saved.clockMaximum;
  variables.clockVariable = saved.clockVariable;

  game.restoreHero = saved.restore == 1;
  game.restoredHero = saved.hero;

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

SavedGame GatherSave(bool scene_start) {
  SavedGame g;
  const GameState& game = Game();
  const scene::VariableTable& variables = scene::Scenes().variables;
  g.music = audio::Music().current_track;
  g.scene = game.currentScene;
  g.variableCount = static_cast<uint16_t>(variables.count);
  for (int i = 0; i < scene::kMaxVariables; ++i) g.values[i] = variables.variables[i].value;
  const InventoryState& inventory = Inventory();
  for (int i = 0; i < kInventorySlots; ++i) {
    const InventorySlot& slot = inventory.slots[i];
    if (!slot.occupied) continue;
    SavedItem& item = g.items.emplace_back();
    item.slot = static_cast<uint16_t>(i);
    std::memcpy(item.name.data(), slot.name.text.data(), item.name.size());
    item.picture = slot.picture;
  }
  g.clockRestart = variables.clockRestart;
  g.clockMaximum = variables.clockMaximum;
  g.clockVariable = variables.clockVariable;
  g.restore = scene_start ? 0 : static_cast<uint8_t>(game.quickSaveMode);
  g.hero = game.rememberedHero;
  return g;
}

SaveOutcome SaveGame(const std::string& name, bool scene_start) {
  const SaveOutcome outcome = WriteSaveFile(name, EncodeSave(GatherSave(scene_start), RunningVersion()));
  if (outcome.kind != SaveOutcome::Done && name == kSnapshotName) RemoveSave(name);
  return outcome;
}

SaveOutcome CopySnapshot(const std::string& name) {
  std::vector<uint8_t> bytes;
  switch (ReadNamedSave(kSnapshotName, &bytes)) {
    case ReadResult::Ok: break;
    case ReadResult::Missing: return {SaveOutcome::OpenError, kSnapshotName};
    default: return {SaveOutcome::ReadError, kSnapshotName};
  }
  // The snapshot was written by this program; a damaged one is not copied
  // into a save the player would only find refused later.
  const std::optional<SaveVersion> version = HeaderVersion(bytes);
  SavedGame unused;
  if (!version || DecodeSave(bytes, *version, &unused) != SaveCheck::Ok)
    return {SaveOutcome::ReadError, kSnapshotName};
  const auto header = SaveHeader(RunningVersion());
  std::copy(header.begin(), header.end(), bytes.begin());
  return WriteSaveFile(name, bytes);
}

SaveOutcome LoadGame(const std::string& name) {
  std::vector<uint8_t> bytes;
  switch (ReadNamedSave(name, &bytes)) {
    case ReadResult::Ok: break;
    case ReadResult::Missing: return {SaveOutcome::OpenError, name};
    default: return {SaveOutcome::ReadError, name};
  }
  return LoadGameBytes(bytes, name);
}

SaveOutcome LoadGameBytes(std::span<const uint8_t> bytes, const std::string& name) {
  SavedGame saved;
  switch (DecodeSave(bytes, RunningVersion(), &saved)) {
    case SaveCheck::Ok: break;
    case SaveCheck::OtherVersion: return {SaveOutcome::OtherVersion, name};
    case SaveCheck::Corrupt: return {SaveOutcome::ReadError, name};
  }
  ApplySave(saved);
  return {SaveOutcome::Done, name};
}

}  // namespace vv::game
