// The launcher's view of the settings store the game reads: where the game is
// installed and its windowed / easy-version switches. Never creates the key or a value.
#pragma once

#include "launcher/launcher_state.h"

namespace vv::launcher {

inline constexpr const char* kDirectoryValue = "Directory";
inline constexpr const char* kInWindowValue = "InWindow";
inline constexpr const char* kEasyVerValue = "EasyVer";

// The game program inside the installation directory.
inline constexpr const char* kGameProgram = "VaskVeltrix";

// True when "Directory" names a folder holding the game program; only then
// is the folder stored in state.GameDirectory.
bool FindInstalledGame(LauncherState& state);

// Copies "InWindow" and "EasyVer" (non-zero = on) into the state. A value
// that is missing, or not an integer, leaves its field as it was.
void ReadGameOptions(LauncherState& state);

// Writes InWindow and EasyVer as 1 or 0, each only where that value exists.
void WriteGameOptions(const LauncherState& state);

}  // namespace vv::launcher
