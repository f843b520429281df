// A game state to save and load: a scratch data root with or without its
// SAVEGAME folder, a few named variables, and helpers that build items and
// read the saved files back.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "audio/music.h"
#include "game/game_state.h"
#include "game/inventory.h"
#include "game/saves.h"
#include "platform/platform.h"
#include "scene/scene_state.h"
#include "shell/config.h"
#include "support/scratch_dir.h"

namespace vv::game::testing {

// Variables a test may set by name.
inline constexpr const char* kVariableNames[] = {"LAST", "GUN", "MARZECZY", "VASKISWOJ", "OCHR", "DOORS"};

inline void SetVariables(std::initializer_list<std::pair<const char*, int16_t>> values) {
  scene::VariableTable& t = scene::Scenes().variables;
  t = scene::VariableTable{};
  for (const char* name : kVariableNames) t.variables[t.count++].name.Set(name);
  for (const auto& [name, value] : values) scene::SetVariable(t, name, value);
}

// A w x h picture whose pixels count up from `first`.
struct TestPicture {
  std::vector<uint16_t> pixels;
  gfx::Image16 image;
  TestPicture(int w, int h, uint16_t first = 1) : pixels(size_t(w) * size_t(h)) {
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint16_t>(first + i);
    image = {w, h, pixels.data()};
  }
};

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<std::string> FolderEntries(const std::string& path) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(path)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Back to the backend every test starts with (a fresh default one).
inline void InstallDefaultBackend() { platform::Install(nullptr); }

// Everything a load may change, in one comparable value.
struct StateFingerprint {
  std::vector<uint8_t> save;  // variables, inventory, clock, hero as a save holds them
  std::string scene, music;
  bool restoreHero = false, gameLoaded = false;
  int32_t page = 0;
  int16_t variableCount = 0;
  bool operator==(const StateFingerprint&) const = default;
};

inline StateFingerprint Fingerprint() {
  return {EncodeSave(GatherSave(false), SaveVersion::Normal),
          Game().currentScene,
          Game().requestedMusic,
          Game().restoreHero,
          Game().gameLoaded,
          Inventory().page,
          scene::Scenes().variables.count};
}

class SaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(scratch_.path().empty());
    old_dir_ = std::filesystem::current_path();
    ASSERT_EQ(::chdir(scratch_.path().c_str()), 0);
    std::filesystem::create_directory("SAVEGAME");
    shell::ResetConfig();
    shell::Config().data_root = ".\\";
    ResetGame();
    ResetInventory();
    audio::ResetMusic();
    SaveLoadHooks() = LoadHooks{};
    SetVariables({{"LAST", 33}, {"DOORS", 7}});
    Game().currentScene = "SC034.CCG";
  }
  void TearDown() override {
    std::filesystem::current_path(old_dir_);
    InstallDefaultBackend();
    scene::Scenes().variables = scene::VariableTable{};
    ResetInventory();
    ResetGame();
  }

  static std::string Saved(const std::string& name) { return "SAVEGAME/" + name; }

  vv::testing::ScratchDir scratch_;
  std::filesystem::path old_dir_;
};

}  // namespace vv::game::testing
