// Starting another program directly (no shell in between) as a process of
// its own, with the program's folder as its working directory.
#pragma once

#include <filesystem>

namespace vv::launcher {

// Starts `program` with no arguments. Returns true once the program is
// running; false when its folder cannot be entered or it cannot be executed.
// The started program is not a child of the caller, so nobody has to reap it.
bool StartProgram(const std::filesystem::path& program);

}  // namespace vv::launcher
