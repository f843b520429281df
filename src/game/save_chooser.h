// The save/load chooser: a widget dialog over the running version's saves,
// ten a page, newest first, each with its name, scene and date; typed names
// for saving, a chosen row for loading, deleting with a question.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "game/saves.h"

namespace vv::game {

inline constexpr int kChooserWidth = 520;
inline constexpr int kChooserHeight = 420;
inline constexpr int kChooserRows = 10;
inline constexpr int kChooserRowWidth = 444;
inline constexpr int kChooserRowHeight = 22;
inline constexpr int kChooserRowSpacing = 24;
// The part of a row its name may take; the scene and the date take the rest.
inline constexpr int kChooserNameWidth = 270;

// What one listed save shows: its name without the extension (in the fonts'
// code page) and "SCENE  DD.MM.YYYY hh:mm" in local time.
struct ChooserRow {
  std::string file;     // the file name in SAVEGAME, as listed
  std::string caption;
  std::string details;
};
ChooserRow MakeChooserRow(const SaveListing& listing);

struct ChooserState {
  // 1 while the list is shown: the game's cursor is drawn over it.
  std::atomic<int> list_shown{0};
};
ChooserState& Chooser();

// F2 and F3, the in-game menu, and the first frame after the main menu's
// "Load" open these. True when a game was saved / loaded.
bool ShowSaveDialog();
bool ShowLoadDialog();

}  // namespace vv::game
