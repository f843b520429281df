// The fatal exit paths and the hooks into higher layers.
#include "shell/app.h"

#include <stdlib.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#define VV_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VV_LEAK_CHECK 1
#endif
#endif
#ifdef VV_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

#include "platform/platform.h"
#include "shell/instance_lock.h"
#include "shell/timing.h"

namespace vv::shell {

DeviceHooks& Hooks() {
  static DeviceHooks hooks;
  return hooks;
}

namespace {
[[noreturn]] void EndProcess(int code) {
  platform::Get().Finish();
  std::fflush(stdout);
  std::fflush(stderr);
  // Static destructors are skipped on purpose: worker threads may still be
  // parked inside them on a fatal path. The quick exit also skips the leak
  // checker's own exit hook, so instrumented builds ask for the check here.
#ifdef VV_LEAK_CHECK
  __lsan_do_leak_check();
#endif
  std::_Exit(code);
}
}  // namespace

void ExitWithMessage(const std::string& text) {
  DeviceHooks& h = Hooks();
  ReleaseInstanceLock();
  if (h.shut_down_sound) h.shut_down_sound();
  StopTimers();
  if (h.close_all_paks) h.close_all_paks();
  std::printf("%s\n", text.c_str());
  EndProcess(1);
}

void ShutDownDevices() {
  DeviceHooks& h = Hooks();
  bool changing_scene = h.scene_change_in_progress && h.scene_change_in_progress();
  if (!changing_scene && h.shut_down_sound) h.shut_down_sound();
  ReleaseInstanceLock();
  if (h.close_all_paks) h.close_all_paks();
  if (h.shut_down_display) h.shut_down_display();
  if (h.shut_down_input) h.shut_down_input();
  StopTimers();
}

void FatalExit(const std::string& text) {
  ShutDownDevices();
  std::printf("%s\n", text.c_str());
  EndProcess(1);
}

void EndProgram(int code) { EndProcess(code); }

namespace {
void OnForeignExit(int status, void*) {
  // Only sound and timers: the display may be the very thing that failed.
  static std::atomic<bool> entered{false};
  if (!entered.exchange(true)) {
    DeviceHooks& h = Hooks();
    if (h.shut_down_sound) h.shut_down_sound();
    StopTimers();
  }
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(status);
}
}  // namespace

void InstallForeignExitGuard() { ::on_exit(&OnForeignExit, nullptr); }

}  // namespace vv::shell
