// Configuration read from the settings store at start-up: the install
// directory, the windowed and easy switches, and the 38-byte block of player
// options that the option dialogs write back.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace vv::shell {

inline constexpr size_t kConfigBlockSize = 38;
inline constexpr size_t kInstallDirectorySize = 512;
inline constexpr size_t kMediaRootFieldSize = 14;

// Byte offsets of the 16-bit little-endian words of the block.
enum ConfigWordOffset : uint8_t {
  kCfgSoundAvailable = 0,
  kCfgTalkOnOff = 2,
  kCfgDialogOnOff = 4,
  kCfgWalkSpeed = 6,
  kCfgBulletOnOff = 8,
  kCfgMusicVol = 10,
  kCfgSFXVol = 12,
  kCfgTalkVol = 14,
  kCfgRevStereoOnOff = 16,
  kCfgIntroPending = 18,
  kCfgSurroundOnOff = 20,
  kCfgMusDownOnOff = 22,
  kCfgMediaRoot = 24,  // 14 bytes, NUL-terminated path
};

// The language of the build: 'P' Polish, 'E' English, 'D' German.
#ifndef VV_LANGUAGE
#define VV_LANGUAGE 'D'
#endif
inline constexpr char kLanguage = VV_LANGUAGE;

struct ConfigState {
  std::array<uint8_t, kConfigBlockSize> block{};  // `ConfigBlock`, the registry bytes
  uint16_t in_window = 0;                          // `InWindow`
  uint32_t easy_version = 0;                       // `EasyVersion`
  std::string install_directory;                   // `InstallDirectory`
  std::string data_root = ".\\";                   // `DataRoot`
  std::string media_root = ".\\";                  // `MediaRoot`
};

ConfigState& Config();
void ResetConfig();

uint16_t ConfigWord(ConfigWordOffset offset);
void SetConfigWord(ConfigWordOffset offset, uint16_t value);

// The registry operations, on the settings store.
std::string GetInstallDirectory();
int ReadConfigValues(std::array<uint8_t, kConfigBlockSize>* block);
int WriteConfigValue(const uint8_t* block, size_t size);
int LoadConfiguration();
int SaveConfiguration();

}  // namespace vv::shell
