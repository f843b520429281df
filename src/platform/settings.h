// The per-user settings store that stands in for the game's registry key:
// typed values (string, 32-bit integer, binary) under one key, kept in a
// human-readable file shared by the game, the launcher and vvtool.
// The key exists when the file exists. A corrupt file reads as an absent key.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vv::platform {

inline constexpr const char* kSettingsKeyName = "Software\\Kestrun\\Vask Veltrix Demo";
// Environment variable that points the store at another file (tests, tools).
inline constexpr const char* kSettingsEnv = "VASK_REGISTRY";

struct SettingValue {
  enum class Type : uint8_t { String, Int32, Binary };
  Type type = Type::String;
  std::string text;             // Type::String
  uint32_t number = 0;          // Type::Int32
  std::vector<uint8_t> bytes;   // Type::Binary
};

using SettingsKey = std::map<std::string, SettingValue>;

// Where the store lives: $VASK_REGISTRY, else $XDG_CONFIG_HOME/vaskveltrix/
// registry.ini, else ~/.config/vaskveltrix/registry.ini.
std::string SettingsPath();

// Reads the whole key. nullopt when the key does not exist (no file) or the
// file is corrupt (then one line goes to standard error).
std::optional<SettingsKey> ReadSettingsKey();

// Replaces the file atomically (temporary file, then rename). Creates the
// key when it did not exist: only installers and tools call it that way.
bool WriteSettingsKey(const SettingsKey& key);
bool RemoveSettingsKey();
bool SettingsKeyExists();

// One value, as the registry calls do it: the key must exist; a set never
// creates the key. Returns false when the key or value is missing.
std::optional<SettingValue> GetSetting(const std::string& name);
bool SetSetting(const std::string& name, const SettingValue& value);
bool DeleteSetting(const std::string& name);

// Text form used in the file and by vvtool.
std::string FormatSettingsKey(const SettingsKey& key);
std::optional<SettingsKey> ParseSettingsKey(const std::string& text, std::string* error);

}  // namespace vv::platform
