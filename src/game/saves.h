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
#include "scene/variables.h"

namespace vv::game {

inline constexpr size_t kSaveHeaderBytes = 80;
inline constexpr size_t kSaveFixedBytes = 1135;  // everything but the items
inline constexpr size_t kSaveItemBytes = 3556;   // slot, name, picture
inline constexpr const char* kSnapshotName = "tempjs";

enum class SaveVersion { Normal, Light };  // ".sav" / ".svl", byte 15 'n' / 'l'
SaveVersion RunningVersion();              // from the easy-version setting
const char* SaveExtension(SaveVersion v);  // ".sav" or ".svl"

struct SavedItem {
  uint16_t slot = 0;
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
// variable count, NUL in the name fields, pictures within their field.
SaveCheck DecodeSave(std::span<const uint8_t> bytes, SaveVersion version, SavedGame* out);

// What a save or load did, for the caller's message.
struct SaveOutcome {
  enum Kind { Done, OpenError, WriteError, ReadError, OtherVersion } kind = Done;
  std::string file;  // the file named in a message
};

// The live game: SaveGame gathers the running state (music, scene,
// variables, inventory, clock, QuickSaveMode or 0 at a scene start, the
// remembered hero) and writes it; CopySnapshot copies "tempjs" under a new
// header; LoadGame checks, then applies, then marks the game loaded.
SaveOutcome SaveGame(const std::string& path, bool scene_start);
SaveOutcome CopySnapshot(const std::string& path);
SaveOutcome LoadGame(const std::string& path);

// Steps of a load that belong to the session: the hero's outfit follows
// "VASKISWOJ", the cursor set follows "GUN". Empty hooks do nothing.
struct LoadHooks {
  void (*match_outfit)() = nullptr;
  void (*load_cursor_set)(bool gun) = nullptr;
};
LoadHooks& SaveLoadHooks();

// Local time as the platform gives it (headless: a fixed date moving with
// the virtual clock).
struct LocalTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
};
// TextQuickSave + " YYYY-MM-DD hh-mm" + extension; the year unpadded.
std::string MakeQuickSaveName(const std::string& quick_save_text, const LocalTime& t,
                              SaveVersion version);
// The newest quick save among file names: year, month, day, hour, minute
// compared in turn; only names of the exact form and extension count; a tie
// goes to the first name in byte order.
std::optional<std::string> ChooseQuickLoad(std::span<const std::string> names,
                                           const std::string& quick_save_text,
                                           SaveVersion version);

// The saves of the running version in a SAVEGAME folder, newest first,
// without "tempjs" or temporary files.
struct SaveListing {
  std::string name;  // file name in the folder
  std::string scene;
  SaveVersion version = SaveVersion::Normal;
  int64_t fileTime = 0;  // seconds since the epoch
};
std::vector<SaveListing> ListSaves(const std::string& folder, SaveVersion version);

}  // namespace vv::game
