// A backend with no window, no clock, no input and no sound: every service
// succeeds and does nothing. Test and benchmark doubles derive from it and
// override only what they observe.
#pragma once

#include <string>

#include "platform/platform.h"

namespace vv::platform {

class NullBackend : public Backend {
 public:
  const char* Name() const override { return "null"; }
  bool VirtualTime() const override { return true; }
  uint64_t NowMicros() override { return 0; }
  void WaitUntil(uint64_t) override {}
  LocalTime LocalNow() override { return kVirtualClockStart; }
  bool CreateGameWindow(const char*, int, int) override { return true; }
  void ShowGameWindow() override {}
  bool HasMessage() override { return false; }
  bool NextMessage(Message*) override { return false; }
  void SetSystemCursorVisible(bool) override {}
  bool SetVideoMode(const VideoMode& mode) override {
    mode_ = mode;
    return true;
  }
  VideoMode CurrentVideoMode() const override { return mode_; }
  bool Present(const uint16_t*, int, int, int) override { return true; }
  int RefreshRateHz() override { return 60; }
  int DesktopDepth() override { return 16; }
  void DesktopSize(int* w, int* h) override { *w = 1920, *h = 1080; }
  int ReadKeyEvents(KeyEvent*, int) override { return 0; }
  bool OpenAudio(int, AudioCallback) override { return false; }
  void PauseAudio(bool) override {}
  void CloseAudio() override {}
  MsgBoxAnswer MessageBox(const std::string&, const std::string&, MsgBoxButtons, MsgBoxIcon) override {
    return MsgBoxAnswer::Ok;
  }

 private:
  VideoMode mode_;
};

}  // namespace vv::platform
