// The display: the 1024 x 480 work surface every Part draws into, the
// visible 640 x 480 window at ViewOffsetX, the screen's pixel format, the
// lost-mode restore path and frame presentation through the platform.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vv::platform {
class Backend;
}

namespace vv::gfx {

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 480;
inline constexpr int kScreenDepth = 16;
inline constexpr int kWorkWidth = 1024;
inline constexpr int kWorkHeight = 480;

// Mode flags.
inline constexpr int kModeWindow = 1;
inline constexpr int kModeFullScreen = 2;

// DisplayState values.
inline constexpr int kDisplayOff = 0;
inline constexpr int kDisplayRunning = 1;
inline constexpr int kDisplayLost = 100;      // must be set up again
inline constexpr int kDisplayRestored = 101;  // set up again just now

// A present with a count of this or more skips the re-set and the cursor hook.
inline constexpr int kPresentQuiet = 10;

// The setting ("Force555", 32-bit integer) that forces 5-5-5 pixels.
inline constexpr const char* kForce555Setting = "Force555";

using DisplayRoutine = void (*)();

// The picture a present shows, for an overlay drawn on it alone: the work
// surface is never touched, so the next present without the overlay shows
// exactly what was there.
struct PresentedPicture {
  uint16_t* pixels = nullptr;
  int pitch = 0;  // in pixels
  int width = 0, height = 0;
  int origin_x = 0, origin_y = 0;  // work-surface position of pixel (0, 0)
  bool format555 = false;
};
using PresentOverlay = void (*)(const PresentedPicture& picture);
using DisplayQuery = bool (*)();

struct DisplayParams {
  int flags = 0;
  int width = 0, height = 0, depth = 0;
  int work_width = 0, work_height = 0;
  int device = 0;
};

struct DisplayState {
  DisplayParams params;
  int state = kDisplayOff;
  bool format555 = false;
  int desktop_depth = 16;
  int view_offset_x = 0;
  int view_offset_y = 0;
  // The source rectangle of the last present (kept when the offset does not fit).
  int source_x = 0;
  int source_y = 0;
  // Locked work surface: pixel (0, 0) and the pitch in pixels; 0 while unlocked
  // failed (drawing routines then do nothing).
  uint16_t* surface_pixels = nullptr;
  int surface_pitch = 0;
  bool locked = false;
  bool presenting = false;
  DisplayRoutine mode_set = nullptr;      // after every mode set and restore
  DisplayRoutine cursor_draw_hook = nullptr;
  DisplayRoutine reset_notify = nullptr;  // after a successful re-set (dialogs)
  DisplayQuery app_active = nullptr;      // null: always active
  // When set, the x origin follows it at every present (a game session's
  // scroll position, which the interface tick moves).
  int (*origin_x)() = nullptr;
  PresentOverlay overlay = nullptr;       // drawn over a copy of the visible window
  std::vector<uint16_t> overlay_frame;    // that copy
  platform::Backend* backend = nullptr;   // null: platform::Get()
  std::vector<uint16_t> work;             // kWorkWidth x kWorkHeight, screen format
  // Presents that succeeded (tests and the frame benchmark read it).
  uint64_t presents = 0;
};

DisplayState& Display();
// Back to the state before InitDisplay; frees the work surface.
void ResetDisplay();

// Registers the mode-set routine; CursorDrawHook := a routine that does nothing.
int InitDisplay(DisplayRoutine mode_set);
// 0; -1 when the platform refused the mode (everything released); -2 for
// parameters this display cannot show (depth 8, no mode flag, other sizes).
int SetScreenMode(int flags, int width, int height, int depth, int work_width, int work_height, int device);
int LockWorkSurface();
int UnlockWorkSurface();
// count 0: no wait for the vertical blank; non-zero: wait; 10 or more also
// skips the pending re-set and the cursor hook. 0 shown, 1 nothing shown.
int PresentFrame(int count);
// Fills the work surface with black.
int ClearSurface();
// Sets (or with null removes) the overlay drawn over every presented picture.
void SetPresentOverlay(PresentOverlay overlay);
void ShutDownDisplay();

// A work surface without a window (tools, tests, benchmarks): allocated,
// locked and cleared; DisplayState stays 0 so presents do nothing.
void UseOffscreenWorkSurface(bool format555);

// The desktop mode changed, or the player asked for the other mode: the next
// present with a count below 10 sets the display up again.
void MarkDisplayLost();
// Alt+Enter: switches between window and full screen through the re-set path.
void RequestFullScreen(bool full_screen);

// Plain functions for the shell's DeviceHooks.
bool DisplayBusy();               // display_busy
int PresentFrameHook(int count);  // present_frame (1 windowed, 0 full screen)
bool DisplayRestoring();          // display_restoring
bool DisplayFullScreen();         // full_screen

// PNG of the visible 640 x 480 window, or with `whole` of the whole work
// surface, converted from the screen format. False with *error on failure.
bool SaveWorkSurfacePng(const std::string& path, bool whole, std::string* error);

}  // namespace vv::gfx
