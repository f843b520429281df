// Saved games: the file layout, writing (always through a temporary file
// renamed over its target), the checks a file passes before anything is
// applied, the scene-start snapshot "tempjs", quick-save names and the
// listing a save chooser shows.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "game/inventory.h"
#include "platform/local_time.h"
#include "scene/variables.h"

namespace vv::game {

inline constexpr size_t kSaveHeaderBytes = 80;
inline constexpr size_t kSaveFixedBytes = 1135;  // everything but the items
inline constexpr size_t kSaveItemBytes = 3556;   // slot, name, picture
inline constexpr size_t kMaxSaveBytes = kSaveFixedBytes + kInventorySlots * kSaveItemBytes;
inline constexpr const char* kSnapshotName = "tempjs";
inline constexpr size_t kMaxSaveNameBytes = 200;  // a name typed in the chooser
// Files being written start so; a listing never shows them.
inline constexpr const char* kTemporaryPrefix = ".vvsave-";

enum class SaveVersion { Normal, Light };  // ".sav" / ".svl", byte 15 'n' / 'l'
SaveVersion RunningVersion();              // from the easy-version setting
const char* SaveExtension(SaveVersion v);  // ".sav" or ".svl"
std::array<uint8_t, kSaveHeaderBytes> SaveHeader(SaveVersion v);
// The version a file's header names, or nullopt when it is no save header.
std::optional<SaveVersion> HeaderVersion(std::span<const uint8_t> bytes);
// The scene named by the first kSaveFixedBytes of a file, or nullopt.
std::optional<std::string> SavedSceneName(std::span<const uint8_t> bytes);

struct SavedItem {
  uint16_t slot = 0;  // 0-83; a file may hold others, which a load ignores
  std::array<char, kItemNameLength + 1> name{};
  ItemPicture picture;
};

// A save file's contents, decoded.
struct SavedGame {
  std::string music;  // a "TR02..." track is stored as "TR202-22.PMS"
  std::string scene;  // "SC034.CCG"
  uint16_t variableCount = 0;
  std::array<int16_t, scene::kMaxVariables> values{};
  std::vector<SavedItem> items;
  int16_t clockRestart = 0;
  int16_t clockMaximum = 0;
  int16_t clockVariable = -1;
  uint8_t restore = 0;  // 1: use `hero` at the next scene start
  HeroPose hero;
};

std::vector<uint8_t> EncodeSave(const SavedGame& game, SaveVersion version);

enum class SaveCheck { Ok, OtherVersion, Corrupt };
// Checks the whole file before anything is decoded into `out`: size, header,
// variable count, NUL in the name fields, pictures within their field, the
// clock's variable, the hero's values. `why` (optional) says what is wrong.
SaveCheck DecodeSave(std::span<const uint8_t> bytes, SaveVersion version, SavedGame* out,
                     std::string* why = nullptr);

// What a save or load did, for the caller's message.
struct SaveOutcome {
  enum Kind {
    Done,
    Nothing,       // nothing to do: F6 found no quick save
    OpenError,     // TextOpenError + `file`
    WriteError,    // TextWriteError
    ReadError,     // TextReadError: the file is refused
    OtherVersion,  // a save of the other version: refused without a message
  } kind = Done;
  std::string file;  // the file named in a message (a name in SAVEGAME)
};

// Files live in `DataRoot` + "SAVEGAME\"; the program never creates that
// folder. A name is a plain file name: not empty, no path separator, not
// "." or "..".
bool IsSaveName(const std::string& name);
std::string SaveDataPath(const std::string& name);  // the data path of a name
// The host path of the SAVEGAME folder, or nullopt when it does not exist.
std::optional<std::string> SaveFolder();

// The live game: SaveGame gathers the running state (music, scene,
// variables, inventory, clock, QuickSaveMode or 0 at a scene start, the
// remembered hero) and writes it; CopySnapshot copies "tempjs" under a new
// header; LoadGame checks, then applies, then marks the game loaded. A
// failed "tempjs" write removes the old "tempjs", so that no copy of
// another scene's start is made from it.
SavedGame GatherSave(bool scene_start);
SaveOutcome SaveGame(const std::string& name, bool scene_start);
SaveOutcome CopySnapshot(const std::string& name);
// After Done the caller drops a held item, hides the cursor, removes the
// element sprites and sets `sceneChangePending`; the scene start plays
// `requestedMusic` and restores the hero when `restoreHero` is set.
SaveOutcome LoadGame(const std::string& name);
// LoadGame over bytes already read (`name` only names them in the outcome).
SaveOutcome LoadGameBytes(std::span<const uint8_t> bytes, const std::string& name);

// Steps of a load that belong to the session: the hero's outfit follows
// "VASKISWOJ", the cursor set follows "GUN". Empty hooks do nothing.
struct LoadHooks {
  void (*match_outfit)() = nullptr;
  void (*load_cursor_set)(bool gun) = nullptr;
};
LoadHooks& SaveLoadHooks();

// Local time as the platform gives it (headless: a fixed date moving with
// the virtual clock).
using LocalTime = platform::LocalTime;
// TextQuickSave + " YYYY-MM-DD hh-mm" + extension; the year unpadded.
std::string MakeQuickSaveName(const std::string& quick_save_text, const LocalTime& t,
                              SaveVersion version);
// The newest quick save among file names: year, month, day, hour, minute
// compared in turn; only names of the exact form and extension count; a tie
// goes to the first name in byte order.
std::optional<std::string> ChooseQuickLoad(std::span<const std::string> names,
                                           const std::string& quick_save_text,
                                           SaveVersion version);

// The saves of a version in a SAVEGAME folder (a host path), newest first,
// without "tempjs", temporary files or files that are no save.
struct SaveListing {
  std::string name;  // file name in the folder
  std::string scene;
  SaveVersion version = SaveVersion::Normal;  // as the header says
  int64_t fileTime = 0;  // seconds since the epoch
};
std::vector<SaveListing> ListSaves(const std::string& folder, SaveVersion version);

// What the save/load chooser and the function keys do.
// SaveAs: a typed name (at most kMaxSaveNameBytes, the running version's
// extension added when missing); a copy of "tempjs" while QuickSaveMode is 0
// or the hero's last animation runs, else a full save.
SaveOutcome SaveAs(const std::string& name);
SaveOutcome LoadChosen(const std::string& name);
// F5: the quick-save name from the platform's local time, saved by the rule
// of SaveAs; the outcome's file is the name (the notice shows it).
SaveOutcome QuickSave(const std::string& quick_save_text);
// F6: loads the newest quick save; Nothing when there is none.
SaveOutcome QuickLoad(const std::string& quick_save_text);

}  // namespace vv::game
