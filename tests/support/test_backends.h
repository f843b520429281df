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
#include "platform/null_backend.h"
#include "platform/platform.h"
#include "support/scratch_dir.h"

namespace vv::testing {

inline void InstallVirtualClock() {
  platform::HeadlessOptions options;
  options.idle_close_ms = 1000000000;
  platform::Install(platform::MakeHeadlessBackend(options, nullptr));
}

class RealClockBackend final : public platform::NullBackend {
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
  platform::MsgBoxAnswer MessageBox(const std::string&, const std::string&, platform::MsgBoxButtons,
                                    platform::MsgBoxIcon) override {
    return platform::MsgBoxAnswer::Cancel;
  }

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};


// Points the settings store at a fresh file for the life of the object.
class TempSettings {
 public:
  TempSettings() : path_(dir_.path() + "/registry.ini") { setenv("VASK_REGISTRY", path_.c_str(), 1); }
  const std::string& path() const { return path_; }
  const std::string& dir() const { return dir_.path(); }

 private:
  ScratchDir dir_;
  std::string path_;
};

}  // namespace vv::testing
