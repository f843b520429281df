// Click areas of a scene (ACE): named unions of triangles, numbered among
// areas of the same name, and the list of exit areas for the exit arrows.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "scene/file_source.h"
#include "scene/fixed_name.h"
#include "scene/scene_description.h"
#include "scene/status.h"

namespace vv::scene {

inline constexpr int kMaxAreas = 30;
inline constexpr int kMaxAreaTriangles = 15;
inline constexpr int kMaxExitAreas = 30;
inline constexpr size_t kAreaNameLength = 29;
inline constexpr std::array<std::string_view, 6> kExitAreaNames{"LEWO", "PRAWO", "DOL", "TO_IN", "UP", "TO_OUT"};

struct Area {
  FixedName<kAreaNameLength> name;
  int16_t number = 0;  // earlier areas of the file with the same name
  int16_t triangleCount = 0;
  std::array<std::array<Point16, 3>, kMaxAreaTriangles> triangles{};
  int16_t clickState = 1;     // SETAREA; not 0 at every scene start
  int16_t switchedOn = 1;     // SETSPECAREA; 0 switches the area off
  bool hoverIgnored = false;  // IGNOREAREA
};

struct AreaTable {
  int16_t count = 0;
  std::array<Area, kMaxAreas> areas;
  int16_t exitCount = 0;
  std::array<int16_t, kMaxExitAreas> exits{};  // area indices
};

Status LoadAreaFile(AreaTable& areas, FileSource& source, std::string_view file_name);

bool IsExitAreaName(std::string_view name);
// The area with that name and number, or -1.
int FindArea(const AreaTable& areas, std::string_view name, int number);

}  // namespace vv::scene
