// Data paths ("ACTION\SC001.PHK") to host paths: backslash or slash
// separated, relative to the current directory, each component matched
// without regard to ASCII case. A path that could leave the data root
// ("..", absolute, a drive letter) names no file.
#pragma once

#include <optional>
#include <string>

namespace vv::io {

enum class PathUse : uint8_t {
  Existing,  // every component must exist
  Create,    // the directories must exist; the last component may be new
};

// The host path, or nullopt when the path is refused or (for Existing) a
// component is missing. Among names differing only in case the exact one
// wins, else the first in byte order.
std::optional<std::string> ResolveDataPath(const std::string& data_path,
                                           PathUse use = PathUse::Existing);

// True when the path stays inside the data root: not empty, not absolute,
// no drive letter, no ".." component.
bool IsSafeDataPath(const std::string& data_path);

}  // namespace vv::io
