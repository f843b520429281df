// The program's way out and the calls the shell makes into higher layers.
// Lower layers never link the higher ones: the program installs these hooks
// at start-up, and a hook left empty does nothing.
#pragma once

#include <string>

namespace vv::shell {

struct DeviceHooks {
  // Sound device (pause/resume on activation, shut down on the fatal path).
  void (*pause_sound)() = nullptr;
  void (*resume_sound)() = nullptr;
  void (*shut_down_sound)() = nullptr;
  // Input device: SetInputActive(0 release, 1 acquire) and shut down.
  void (*set_input_active)(int mode) = nullptr;
  void (*shut_down_input)() = nullptr;
  // Archives.
  void (*close_all_paks)() = nullptr;
  void (*close_all_files)() = nullptr;
  // Display: busy test, present (arg 1 windowed, 0 full screen), the
  // "restore" state test, repaint of the open movie or the display list,
  // shut down, and whether the display runs full screen.
  bool (*display_busy)() = nullptr;
  int (*present_frame)(int windowed) = nullptr;
  bool (*display_restoring)() = nullptr;
  void (*repaint)() = nullptr;
  void (*shut_down_display)() = nullptr;
  bool (*full_screen)() = nullptr;
  // The display's x origin (the scroll position): added to mouse positions.
  int (*display_origin_x)() = nullptr;
  // Alt+Enter: switch between window and full screen through the mode set.
  void (*toggle_full_screen)() = nullptr;
  // F12: save the visible picture for the player.
  void (*screenshot)() = nullptr;
  // The desktop mode changed: the display must be set up again.
  void (*mark_display_lost)() = nullptr;
  // Whether a scene change is in progress (keeps sound up in ShutDownDevices).
  bool (*scene_change_in_progress)() = nullptr;
};

DeviceHooks& Hooks();

// Releases the instance lock, shuts sound and timers down, closes every
// archive, prints `text` and a line feed on standard output, exits with 1.
[[noreturn]] void ExitWithMessage(const std::string& text);

// Shuts devices down for a fatal data error; the caller prints its own
// message and exits with code 1 (see FatalExit).
void ShutDownDevices();

// ShutDownDevices, then the message and a line feed on standard output,
// then exit code 1: the path every data parser takes on a fatal error.
[[noreturn]] void FatalExit(const std::string& text);

// Flushes the platform's captures and output, then ends the process with
// `code` (the last step of every way out).
[[noreturn]] void EndProgram(int code);

// A library may end the process with exit(): the display library does when
// the connection to the display is lost. From then on such an exit stops
// sound and the timer threads and ends with its status, as our own exits do,
// instead of aborting in the destructor of a running thread.
void InstallForeignExitGuard();

}  // namespace vv::shell
