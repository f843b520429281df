// Configuration on the settings store. Nothing here ever creates the key:
// a missing key leaves every option at 0, as on a machine never installed.
#include "shell/config.h"

#include <cstring>

#include "platform/settings.h"

namespace vv::shell {
namespace {

using platform::SettingValue;

constexpr uint16_t kDefaults[][2] = {
    {kCfgTalkOnOff, 1},  {kCfgDialogOnOff, 1},    {kCfgWalkSpeed, 1},     {kCfgBulletOnOff, 1},
    {kCfgMusicVol, 35},  {kCfgSFXVol, 32},        {kCfgTalkVol, 64},      {kCfgRevStereoOnOff, 0},
    {kCfgIntroPending, 1}, {kCfgSurroundOnOff, 1}, {kCfgMusDownOnOff, 1},
};

}  // namespace

ConfigState& Config() {
  static ConfigState state;
  return state;
}

void ResetConfig() { Config() = ConfigState{}; }

uint16_t ConfigWord(ConfigWordOffset offset) {
  const auto& b = Config().block;
  return static_cast<uint16_t>(b[offset] | (b[offset + 1] << 8));
}

void SetConfigWord(ConfigWordOffset offset, uint16_t value) {
  auto& b = Config().block;
  b[offset] = static_cast<uint8_t>(value);
  b[offset + 1] = static_cast<uint8_t>(value >> 8);
}

std::string GetInstallDirectory() {
  auto key = platform::ReadSettingsKey();
  if (!key) return "";
  auto it = key->find("Directory");
  if (it == key->end() || it->second.type != SettingValue::Type::String) return "";
  std::string dir = it->second.text;
  if (dir.size() >= kInstallDirectorySize) dir.resize(kInstallDirectorySize - 1);
  if (auto nul = dir.find('\0'); nul != std::string::npos) dir.resize(nul);
  Config().install_directory = dir;
  return dir;
}

int ReadConfigValues(std::array<uint8_t, kConfigBlockSize>* block) {
  auto key = platform::ReadSettingsKey();
  if (!key) return 0;
  uint32_t in_window = 0, easy = 0;
  if (auto it = key->find("InWindow"); it != key->end() && it->second.type == SettingValue::Type::Int32) {
    in_window = it->second.number;
  }
  if (auto it = key->find("EasyVer"); it != key->end() && it->second.type == SettingValue::Type::Int32) {
    easy = it->second.number;
  }
  Config().in_window = static_cast<uint16_t>(in_window & 0xFFFF);
  Config().easy_version = easy ? 1 : 0;
  auto it = key->find("Config");
  if (it == key->end() || it->second.type != SettingValue::Type::Binary) return 0;
  const auto& bytes = it->second.bytes;
  // A value of the wrong size is not read into the block at all: the
  // caller then writes the defaults over it.
  if (bytes.size() != kConfigBlockSize) return 0;
  std::memcpy(block->data(), bytes.data(), kConfigBlockSize);
  return 1;
}

int WriteConfigValue(const uint8_t* block, size_t size) {
  auto key = platform::ReadSettingsKey();
  if (!key) return 0;
  if (size != 0) {
    SettingValue v;
    v.type = SettingValue::Type::Binary;
    v.bytes.assign(block, block + size);
    (*key)["Config"] = v;
    if (!platform::WriteSettingsKey(*key)) return 1;  // a failed write is ignored
  }
  return 1;
}

int LoadConfiguration() {
  ConfigState& c = Config();
  std::string dir = GetInstallDirectory();
  if (dir.empty()) return 0;
  if (!ReadConfigValues(&c.block)) {
    for (const auto& d : kDefaults) SetConfigWord(static_cast<ConfigWordOffset>(d[0]), d[1]);
    c.data_root = dir + "\\";
    WriteConfigValue(c.block.data(), kConfigBlockSize);
  }
  c.media_root = "C:\\";
  c.data_root = dir + "\\";
  return 1;
}

int SaveConfiguration() {
  ConfigState& c = Config();
  // The block carries the media root as it stands; bytes after its end are
  // zeroed rather than left to whatever memory held.
  std::memset(c.block.data() + kCfgMediaRoot, 0, kMediaRootFieldSize);
  std::memcpy(c.block.data() + kCfgMediaRoot, c.media_root.data(),
              std::min(c.media_root.size(), kMediaRootFieldSize - 1));
  return WriteConfigValue(c.block.data(), kConfigBlockSize);
}

}  // namespace vv::shell
