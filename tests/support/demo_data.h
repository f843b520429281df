// A fresh copy of the built demo data for a test that runs the game: what a
// player left in the build's own SAVEGAME (by ./run.sh) is not copied, so
// every run starts from an installation's empty save folder.
#pragma once

#include <filesystem>

namespace vv::testing {

// False when the demo data is not built (the caller skips).
inline bool CopyDemoData(const std::filesystem::path& to) {
  namespace fs = std::filesystem;
  const fs::path data = fs::path(VV_BINARY_DIR) / "data";
  if (!fs::exists(data / "RESOURCE" / "RESOURCE.PAK")) return false;
  fs::copy(data, to, fs::copy_options::recursive);
  const fs::path saves = to / "SAVEGAME";
  if (fs::exists(saves))
    for (const auto& e : fs::directory_iterator(saves)) fs::remove_all(e.path());
  return true;
}

}  // namespace vv::testing
