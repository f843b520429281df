// Backends for tests: a headless one with a fresh virtual clock, and one on
// the real clock (so timing code runs its threads) that shows nothing.
#pragma once

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "platform/headless/headless_backend.h"
#include "platform/platform.h"

namespace vv::testing {

inline void InstallVirtualClock() {
  platform::HeadlessOptions options;
  options.idle_close_ms = 1000000000;
  platform::Install(platform::MakeHeadlessBackend(options, nullptr));
}

class RealClockBackend final : public platform::Backend {
 public:
  const char* Name() const override { return "real-clock test"; }
  bool VirtualTime() const override { return false; }
  uint64_t NowMicros() override {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                     std::chrono::steady_clock::now() - start_)
                                     .count());
  }
  void WaitUntil(uint64_t deadline_us) override {
    uint64_t now = NowMicros();
    if (deadline_us > now) usleep(static_cast<useconds_t>(deadline_us - now));
  }
  bool CreateGameWindow(const char*, int, int) override { return true; }
  void ShowGameWindow() override {}
  bool HasMessage() override { return false; }
  bool NextMessage(platform::Message*) override { return false; }
  void SetSystemCursorVisible(bool) override {}
  bool SetVideoMode(const platform::VideoMode& m) override {
    mode_ = m;
    return true;
  }
  platform::VideoMode CurrentVideoMode() const override { return mode_; }
  bool Present(const uint16_t*, int, int, int) override { return true; }
  int RefreshRateHz() override { return 60; }
  int DesktopDepth() override { return 16; }
  void DesktopSize(int* w, int* h) override { *w = 1920, *h = 1080; }
  int ReadKeyEvents(platform::KeyEvent*, int) override { return 0; }
  bool OpenAudio(int, platform::AudioCallback) override { return false; }
  void PauseAudio(bool) override {}
  void CloseAudio() override {}
  platform::MsgBoxAnswer MessageBox(const std::string&, const std::string&, platform::MsgBoxButtons,
                                    platform::MsgBoxIcon) override {
    return platform::MsgBoxAnswer::Cancel;
  }

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  platform::VideoMode mode_;
};

// Points the settings store at a fresh file for the life of the object.
class TempSettings {
 public:
  TempSettings() {
    char tmpl[] = "/tmp/vvsettings-XXXXXX";
    dir_ = mkdtemp(tmpl);
    path_ = dir_ + "/registry.ini";
    setenv("VASK_REGISTRY", path_.c_str(), 1);
  }
  ~TempSettings() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  const std::string& path() const { return path_; }
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_, path_;
};

}  // namespace vv::testing
