// Whether a written map fits what a crash report reads. An unoptimised,
// instrumented build (the sanitizer preset) has more public symbols than
// the report's table holds, so its reports carry no location by design.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "shell/map_lookup.h"

namespace vv::shell {

inline int MapPublicSymbols(const std::filesystem::path& map) {
  std::ifstream in(map);
  std::string line;
  int count = 0;
  bool publics = false;
  while (std::getline(in, line)) {
    if (line.find("Publics by Value") != std::string::npos) {
      publics = true;
      continue;
    }
    if (!publics) continue;
    if (line.find("entry point at") != std::string::npos) break;
    if (line.size() > 6 && line[5] == ':') ++count;  // " SSSS:OOOOOOOO  name ..."
  }
  return count;
}

inline bool MapFitsTheReport(const std::filesystem::path& map) { return MapPublicSymbols(map) <= kMaxMapSymbols; }

}  // namespace vv::shell
