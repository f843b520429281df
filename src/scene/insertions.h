// Insertions: named frame lists that characters play (picking up, handing
// over, a punch), from the scene's ICS file and, one at a time on demand,
// from "GLOBAL.ICS".
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "scene/file_source.h"
#include "scene/fixed_name.h"
#include "scene/scene_description.h"
#include "scene/scene_sounds.h"
#include "scene/status.h"

namespace vv::scene {

inline constexpr int kMaxInsertions = 60;  // the last entry is the global one's
inline constexpr int kMaxInsertionLines = 1000;
inline constexpr size_t kInsertionNameLength = 29;
inline constexpr size_t kInsertionSoundNameLength = 15;
inline constexpr int kNoShadow = 1000;  // a shadow x at or above this is not drawn
inline constexpr const char* kGlobalInsertionFile = "GLOBAL.ICS";

struct InsertionLine {
  FixedName<kElementNameLength> frame;
  int16_t xRight = 0;
  int16_t xLeft = 0;
  int16_t y = 0;
  int16_t shadow1X = 0;
  int16_t shadow1Y = 0;
  int16_t shadow2X = 0;
  int16_t shadow2Y = 0;
  int16_t sound = -1;  // scene: SoundTable index; global: 0 = globalSoundName
  int16_t channel = 0;
  int16_t volume = 0;
};

struct Insertion {
  FixedName<kInsertionNameLength> name;
  int16_t firstLine = 0;
  int16_t lineCount = 0;
};

struct InsertionTable {
  int16_t count = 0;
  std::array<Insertion, kMaxInsertions> insertions;
  int16_t lineCount = 0;  // the scene's lines; a global insertion is read behind them
  std::array<InsertionLine, kMaxInsertionLines> lines;
  FixedName<kInsertionSoundNameLength> globalSoundName;
};

Status LoadInsertionFile(InsertionTable& table, const SoundTable& sounds, FileSource& source,
                         std::string_view file_name);
// Reads insertion `name` of "GLOBAL.ICS" into the entry behind the scene's
// (the count is not raised). `found` is false when there is no such section.
Status LoadGlobalInsertion(InsertionTable& table, FileSource& global, std::string_view name, bool& found);
// Index of the insertion of that name (upper-cased first), or -1.
int FindInsertion(const InsertionTable& table, std::string_view name);

}  // namespace vv::scene
