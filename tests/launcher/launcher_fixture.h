// Shared pieces of the launcher tests: a temporary folder with its own
// settings store, helpers to fill the store and an install folder, and a
// host that records what the launcher asked for.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "launcher/launcher_host.h"
#include "platform/settings.h"
#include "support/scratch_dir.h"

namespace vv::launcher::testing {

namespace fs = std::filesystem;

inline platform::SettingValue Text(const std::string& text) {
  platform::SettingValue v;
  v.type = platform::SettingValue::Type::String;
  v.text = text;
  return v;
}

inline platform::SettingValue Number(uint32_t number) {
  platform::SettingValue v;
  v.type = platform::SettingValue::Type::Int32;
  v.number = number;
  return v;
}

inline void WriteExecutable(const fs::path& file, const std::string& body) {
  std::ofstream(file) << body;
  ::chmod(file.c_str(), 0755);
}

// The stored integer, or nullopt when the value (or the key) is missing.
inline std::optional<uint32_t> StoredNumber(const char* name) {
  auto value = platform::GetSetting(name);
  if (!value || value->type != platform::SettingValue::Type::Int32) return std::nullopt;
  return value->number;
}

// Polls `done` until it holds or `seconds` have passed.
template <typename Pred>
bool WaitFor(Pred done, double seconds = 5.0) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// A fresh folder per test with the settings store pointed into it; the
// store starts without a key.
class LauncherFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(scratch_.path().empty());
    root_ = fs::canonical(scratch_.path());
    registry_ = root_ / "registry.ini";
    ::setenv(platform::kSettingsEnv, registry_.c_str(), 1);
    install_ = root_ / "game";
    fs::create_directories(install_);
  }

  void TearDown() override {
    ::unsetenv(platform::kSettingsEnv);
  }

  // Creates the key with the given values, as the installer would.
  void Store(const platform::SettingsKey& key) { ASSERT_TRUE(platform::WriteSettingsKey(key)); }

  // A key naming install_ as the game folder, plus `extra` values.
  void StoreInstalled(platform::SettingsKey extra = {}) {
    extra["Directory"] = Text(install_.string());
    Store(extra);
  }

  void PutGameProgram() { WriteExecutable(install_ / "VaskVeltrix", "#!/bin/sh\npwd > started.txt\n"); }

  vv::testing::ScratchDir scratch_;
  fs::path root_;
  fs::path registry_;
  fs::path install_;
};

class FakeHost : public LauncherHost {
 public:
  int DesktopDepth() override { return depth; }
  int32_t OsVersion() override { return os_version; }
  bool StartProgram(const fs::path& program) override {
    started.push_back(program);
    return start_succeeds;
  }
  void ShowError(const std::string& caption, const std::string& text) override {
    errors.push_back(caption + " | " + text);
  }
  fs::path LauncherFolder() override { return "/media/disc"; }

  int depth = 16;
  int32_t os_version = 0x0005;
  bool start_succeeds = true;
  std::vector<fs::path> started;
  std::vector<std::string> errors;
};

}  // namespace vv::launcher::testing
