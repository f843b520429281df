// Reading and writing the launcher's values in the shared settings store.
#include "launcher/game_options.h"

#include <system_error>

#include "platform/settings.h"

namespace vv::launcher {

namespace {

using platform::SettingValue;

void ReadFlag(const platform::SettingsKey& key, const char* name, bool& flag) {
  auto it = key.find(name);
  // A value of another type is not an integer; the game would not read it either.
  if (it == key.end() || it->second.type != SettingValue::Type::Int32) return;
  flag = it->second.number != 0;
}

void WriteFlag(const platform::SettingsKey& key, const char* name, bool flag) {
  if (!key.contains(name)) return;
  SettingValue value;
  value.type = SettingValue::Type::Int32;
  value.number = flag ? 1 : 0;
  platform::SetSetting(name, value);
}

}  // namespace

bool FindInstalledGame(LauncherState& state) {
  auto directory = platform::GetSetting(kDirectoryValue);
  // An empty directory would point the search at the file-system root.
  if (!directory || directory->type != SettingValue::Type::String || directory->text.empty()) {
    return false;
  }
  std::filesystem::path folder(directory->text);
  std::error_code error;
  if (!std::filesystem::is_regular_file(folder / kGameProgram, error)) return false;
  state.GameDirectory = folder;
  return true;
}

void ReadGameOptions(LauncherState& state) {
  auto key = platform::ReadSettingsKey();
  if (!key) return;
  ReadFlag(*key, kInWindowValue, state.InWindow);
  ReadFlag(*key, kEasyVerValue, state.EasyVer);
}

void WriteGameOptions(const LauncherState& state) {
  auto key = platform::ReadSettingsKey();
  if (!key) return;
  WriteFlag(*key, kInWindowValue, state.InWindow);
  WriteFlag(*key, kEasyVerValue, state.EasyVer);
}

}  // namespace vv::launcher
