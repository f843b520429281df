// The display on the platform layer: mode set and re-set, the locked work
// surface, presentation of the visible window, and the restore path.
#include "gfx/display.h"

#include <algorithm>

#include "platform/platform.h"
#include "platform/png.h"
#include "platform/settings.h"

namespace vv::gfx {
namespace {

// Sets the video mode, owns the work surface and shows its visible part, with one shared
// DisplayState behind all the functions. SetScreenMode gets a mode from the backend, then
// allocates, locks, clears and presents the surface. PresentFrame releases the lock, passes the
// window to the backend and takes the lock again. A lost display is only marked by its state; the
// next present with a count below kPresentQuiet calls SetScreenMode to set it up again.
void DoNothing() {}

platform::Backend& Backend() {
  DisplayState& d = Display();
  return d.backend != nullptr ? *d.backend : platform::Get();
}

bool Force555() {
  auto v = platform::GetSetting(kForce555Setting);
  return v && v->type == platform::SettingValue::Type::Int32 && v->number != 0;
}

bool AppActive() {
  DisplayState& d = Display();
  return d.app_active == nullptr || d.app_active();
}

void AllocateWork() {
  DisplayState& d = Display();
  d.work.assign(static_cast<size_t>(kWorkWidth) * kWorkHeight, 0);
}

// Every failure of a set-up leaves nothing behind.
int FailSetUp() {
  DisplayState& d = Display();
  d.params = {};
  d.state = kDisplayOff;
  d.surface_pixels = nullptr;
  d.surface_pitch = 0;
  d.locked = false;
  return -1;
}

}  // namespace

DisplayState& Display() {
  static DisplayState state;
  return state;
}

// The backend pointer is carried over the assignment, which would otherwise clear it, so a chosen
// backend survives the reset.
void ResetDisplay() {
  DisplayState& d = Display();
  platform::Backend* backend = d.backend;
  d = DisplayState{};
  d.backend = backend;
}

int InitDisplay(DisplayRoutine mode_set) {
  DisplayState& d = Display();
  d.mode_set = mode_set;
  d.cursor_draw_hook = &DoNothing;
  return 0;
}

int SetScreenMode(int flags, int width, int height, int depth, int work_width, int work_height, int device) {
  DisplayState& d = Display();
  platform::Backend& b = Backend();
  int desk_w = 0, desk_h = 0;
  b.DesktopSize(&desk_w, &desk_h);
  d.desktop_depth = b.DesktopDepth();
  d.format555 = false;
  if (depth == 8 || (flags & (kModeWindow | kModeFullScreen)) == 0) return -2;
  // One picture size exists here: 640 x 480 shown from a 1024 x 480 surface.
  if (width != kScreenWidth || height != kScreenHeight || depth != kScreenDepth || work_width != kWorkWidth ||
      work_height != kWorkHeight)
    return -2;
  // A window shows 16-bit pictures on any desktop; only a desktop too small
  // for the window sends the game to full screen.
  if ((flags & kModeWindow) && !(desk_w > width && desk_h > height)) flags = kModeFullScreen;
  const bool full = (flags & kModeWindow) == 0;
  d.format555 = d.desktop_depth == 15 || Force555();

  // Only a first set-up stores the whole parameter set and zeroes the offsets; a re-set from the
  // lost state keeps the view position.
  if (d.state == kDisplayOff) {
    d.params = {flags, width, height, depth, work_width, work_height, device};
    d.view_offset_x = 0;
    d.view_offset_y = 0;
    d.source_x = d.source_y = 0;
  }
  // Stored on a re-set too, because a window request may have been turned into full screen above.
  d.params.flags = flags;
  platform::VideoMode mode;
  mode.full_screen = full;
  mode.width = width;
  mode.height = height;
  mode.format = d.format555 ? platform::PixelFormat::Rgb555 : platform::PixelFormat::Rgb565;
  if (!b.SetVideoMode(mode)) return FailSetUp();
  // A re-set finds the buffer at its full size and reuses it, so pointers into it stay valid; its
  // picture is still blacked out below.
  if (d.work.size() != static_cast<size_t>(kWorkWidth) * kWorkHeight) AllocateWork();
  d.state += 1;  // 0 -> 1, 100 -> 101
  LockWorkSurface();
  ClearSurface();
  // A count of 20 is above kPresentQuiet, so this nested present cannot enter the re-set branch
  // and call back into SetScreenMode, nor run the cursor hook.
  if (PresentFrame(20) != 0) return FailSetUp();
  PresentFrame(20);
  if (d.mode_set) d.mode_set();
  return 0;
}

int LockWorkSurface() {
  DisplayState& d = Display();
  if (d.work.empty()) {
    d.surface_pixels = nullptr;
    d.surface_pitch = 0;
    return -1;
  }
  d.surface_pixels = d.work.data();
  d.surface_pitch = kWorkWidth;
  d.locked = true;
  return 0;
}

// Only the flag changes; surface_pixels and surface_pitch keep their values until the next lock or
// shutdown.
int UnlockWorkSurface() {
  DisplayState& d = Display();
  if (!d.locked) return -1;
  d.locked = false;
  return 0;
}

int ClearSurface() {
  DisplayState& d = Display();
  std::fill(d.work.begin(), d.work.end(), 0);
  return 0;
}

namespace {

// A copy of the visible window with the overlay drawn on it.
const uint16_t* OverlaidPicture(const uint16_t* visible) {
  DisplayState& d = Display();
  d.overlay_frame.resize(static_cast<size_t>(kScreenWidth) * kScreenHeight);
  // Copying row by row narrows the pitch from 1024 to 640 pixels, so the overlay gets a tightly
  // packed picture.
  for (int y = 0; y < kScreenHeight; ++y)
    std::copy_n(visible + static_cast<size_t>(y) * kWorkWidth, kScreenWidth,
                d.overlay_frame.data() + static_cast<size_t>(y) * kScreenWidth);
  d.overlay({d.overlay_frame.data(), kScreenWidth, kScreenWidth, kScreenHeight, d.source_x, d.source_y, d.format555});
  return d.overlay_frame.data();
}

}  // namespace

void SetPresentOverlay(PresentOverlay overlay) { Display().overlay = overlay; }

int PresentFrame(int count) {
  DisplayState& d = Display();
  d.presenting = true;
  if (d.state == kDisplayOff) {
    d.presenting = false;
    return 0;
  }
  if (d.origin_x) d.view_offset_x = d.origin_x();
  // The window must fit whole inside the surface: x may run from 0 to 384 (1024 - 640) and y can
  // only be 0. For any other offset the last source position stays in use.
  if (d.view_offset_x >= 0 && d.view_offset_y >= 0 && d.view_offset_x + kScreenWidth <= kWorkWidth &&
      d.view_offset_y + kScreenHeight <= kWorkHeight) {
    d.source_x = d.view_offset_x;
    d.source_y = d.view_offset_y;
  }
  // A lost window is set up again at once, but a lost full-screen display waits until the
  // application is active.
  if (count < kPresentQuiet && d.state == kDisplayLost && (d.params.flags & kModeWindow || AppActive())) {
    // Copied first because a failed set-up clears d.params, and the values are needed for the next
    // try.
    const DisplayParams saved = d.params;
    SetScreenMode(saved.flags, saved.width, saved.height, saved.depth, saved.work_width, saved.work_height,
                  saved.device);
    // A refused mode leaves the state off, which would make later presents return 0 without
    // trying. Going back to lost with the saved parameters lets the next present try again.
    if (d.state == kDisplayOff) {
      d.state = kDisplayLost;
      d.params = saved;
    }
    // Success has raised the state from 100 to 101; anything else means that the set-up did not
    // complete.
    if (d.state != kDisplayRestored) {
      d.presenting = false;
      return 1;
    }
    d.state = kDisplayRunning;
    if (d.reset_notify) d.reset_notify();
  }
  // Still lost (a full-screen game in the background): nothing can be shown.
  if (d.state == kDisplayLost || d.work.empty()) {
    d.presenting = false;
    return 1;
  }
  UnlockWorkSurface();
  // The surface is one row-major array, so the window starts at source_y * 1024 + source_x; with y
  // 0 and x 100 that is element 100.
  const uint16_t* src = d.work.data() + static_cast<size_t>(d.source_y) * kWorkWidth + d.source_x;
  int pitch = kWorkWidth;
  if (d.overlay) {
    src = OverlaidPicture(src);
    pitch = kScreenWidth;
  }
  const bool shown = Backend().Present(src, pitch, kScreenWidth, kScreenHeight);
  // The lock is taken before shown is tested, so drawing can go on even after a failed present.
  const int result = LockWorkSurface() == 0 && shown ? 0 : 1;
  if (shown) ++d.presents;
  if (result == 0 && count < kPresentQuiet && d.cursor_draw_hook) d.cursor_draw_hook();
  d.presenting = false;
  return result;
}

void ShutDownDisplay() {
  DisplayState& d = Display();
  if (d.state == kDisplayOff) return;
  // Full screen is left by setting the current mode again as a window, before the state goes to
  // off.
  if (d.params.flags & kModeFullScreen) {
    platform::VideoMode mode = Backend().CurrentVideoMode();
    mode.full_screen = false;
    Backend().SetVideoMode(mode);
  }
  d.state = kDisplayOff;
  d.surface_pixels = nullptr;
  d.surface_pitch = 0;
  d.locked = false;
}

void UseOffscreenWorkSurface(bool format555) {
  DisplayState& d = Display();
  d.format555 = format555;
  AllocateWork();
  LockWorkSurface();
}

void MarkDisplayLost() {
  DisplayState& d = Display();
  // Only a running display can be marked; one that is off stays off and so is not set up by a
  // later present.
  if (d.state == kDisplayRunning) d.state = kDisplayLost;
}

void RequestFullScreen(bool full_screen) {
  DisplayState& d = Display();
  if (d.state == kDisplayOff) return;
  // Only the flags change here. The next present below kPresentQuiet passes them to SetScreenMode,
  // which may still choose full screen if the desktop is too small for the window.
  d.params.flags = full_screen ? kModeFullScreen : kModeWindow;
  d.state = kDisplayLost;
}

bool DisplayBusy() { return Display().presenting; }
int PresentFrameHook(int count) { return PresentFrame(count); }
bool DisplayRestoring() { return Display().state == kDisplayLost; }
bool DisplayFullScreen() { return Display().state != kDisplayOff && (Display().params.flags & kModeWindow) == 0; }

bool SaveWorkSurfacePng(const std::string& path, bool whole, std::string* error) {
  DisplayState& d = Display();
  if (d.work.empty()) {
    if (error) *error = path + ": no work surface to save";
    return false;
  }
  const int x = whole ? 0 : d.source_x;
  const int y = whole ? 0 : d.source_y;
  const int w = whole ? kWorkWidth : kScreenWidth;
  const int h = whole ? kWorkHeight : kScreenHeight;
  // Both cases step through rows at the full 1024 pitch; only the start and the size differ for
  // the visible window.
  const uint16_t* p = d.work.data() + static_cast<size_t>(y) * kWorkWidth + x;
  const auto format = d.format555 ? platform::PixelFormat::Rgb555 : platform::PixelFormat::Rgb565;
  if (!platform::WritePng16(path, p, kWorkWidth, w, h, format)) {
    if (error) *error = path + ": cannot write the PNG";
    return false;
  }
  return true;
}

}  // namespace vv::gfx
