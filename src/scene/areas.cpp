// ACE reader.
#include "scene/areas.h"

#include <algorithm>
#include <string>
#include <vector>

#include "scene/text_file.h"
#include "scene/words.h"

namespace vv::scene {
namespace {

// Reads a scene's click areas into a fixed table and finds them again by name and number.
// LoadAreaFile empties the table, then takes each area's name, triangle count and corner points in
// file order, and lists the exit areas by index as it goes. A missing optional file leaves the
// table empty without an error.
Status TooMany(std::string_view what, std::string_view file, int limit) {
  return Status::Fatal("Too many " + std::string(what) + " in " + std::string(file) + " (limit " +
                       std::to_string(limit) + ")");
}

}  // namespace

bool IsExitAreaName(std::string_view name) {
  return std::find(kExitAreaNames.begin(), kExitAreaNames.end(), name) != kExitAreaNames.end();
}

int FindArea(const AreaTable& areas, std::string_view name, int number) {
  for (int i = 0; i < areas.count; ++i)
    if (areas.areas[i].name == name && areas.areas[i].number == number) return i;
  return -1;
}

Status LoadAreaFile(AreaTable& areas, FileSource& source, std::string_view file_name) {
  areas.count = 0;
  areas.exitCount = 0;
  std::vector<uint8_t> data;
  if (Status s = LoadTextFile(source, file_name, data, TextPresence::Optional); !s.ok()) return s;
  if (data.empty()) return Status::Ok();
  WordReader r(data.data(), data.size());
  int16_t n = 0;
  r.ReadShort(n);
  // Checked before the fixed array is written; a negative count passes and reads no areas.
  if (n > kMaxAreas) return TooMany("areas", file_name, kMaxAreas);
  for (int i = 0; i < n; ++i) {
    Area& a = areas.areas[i];
    // Clears what the last scene left, so the count of namesakes below starts at 0: the third area
    // of one name gets number 2.
    a = Area{};
    std::string word;
    r.ReadToken(word);
    a.name.Set(BracketedName(word));
    for (int j = 0; j < i; ++j)
      if (areas.areas[j].name == a.name.view()) ++a.number;
    int16_t t = 0;
    r.ReadShort(t);
    if (t > kMaxAreaTriangles) return TooMany("triangles in area " + a.name.str(), file_name, kMaxAreaTriangles);
    a.triangleCount = std::max<int16_t>(t, 0);
    for (int k = 0; k < a.triangleCount; ++k) {
      for (Point16& p : a.triangles[k]) {
        r.ReadShort(p.x);
        r.ReadShort(p.y);
      }
    }
    // Raised only once the area is complete, so after an error the table counts just the areas
    // before it.
    areas.count = static_cast<int16_t>(i + 1);
    if (IsExitAreaName(a.name.view())) areas.exits[areas.exitCount++] = static_cast<int16_t>(i);
  }
  return Status::Ok();
}

}  // namespace vv::scene
