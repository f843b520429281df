// The services the engine needs from the machine: clock, window and its
// messages, the presented picture, the keyboard buffer, the audio device and
// message boxes. Two backends implement them: sdl/ (a real window and sound
// card) and headless/ (virtual clock, replayed input, PNG and WAV capture).
// Nothing outside src/platform/ includes SDL.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/local_time.h"

namespace vv::platform {

// What the window procedure of the game sees, one record per window event.
enum class MsgKind : uint8_t {
  None,
  Quit,          // the window was closed: the message queue ends
  Activate,      // param: 0 inactive, 1 active
  Size,          // param: 0 restored, 1 minimised
  MouseMove,     // x, y: client position in game pixels (0..639, 0..479)
  ButtonDown,    // button: 0 left, 1 right, 2 middle; x, y as for MouseMove
  ButtonUp,
  Paint,         // the window needs its picture again
  DisplayChange, // the desktop mode changed
  ToggleFullScreen,  // Alt+Enter: the player asks for the other display mode
  Screenshot,        // F12: the player asks for a picture of the screen
};

struct Message {
  MsgKind kind = MsgKind::None;
  int32_t param = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t button = 0;
};

// One keyboard event as the buffered keyboard device delivers it.
// scan: set-1 scan code, extended keys + 0x80. data: 0x80 pressed, 0 released.
// ch: the character the press produced in the game's code page (0 for none),
// already translated with the user's layout and modifiers.
struct KeyEvent {
  uint8_t scan = 0;
  uint8_t data = 0;
  uint8_t ch = 0;
};

enum class PixelFormat : uint8_t { Rgb565, Rgb555 };

enum class MsgBoxButtons : uint8_t { Ok, OkCancel, RetryCancel };
enum class MsgBoxIcon : uint8_t { None, Error, Warning, Information };
enum class MsgBoxAnswer : uint8_t { Ok, Cancel, Retry };

// Fills `frames` stereo frames (interleaved left, right) at the device rate.
// Runs on the audio thread of the SDL backend, on the main thread headless.
using AudioCallback = std::function<void(int16_t* out, int frames)>;

struct VideoMode {
  bool full_screen = false;
  int width = 640;
  int height = 480;
  PixelFormat format = PixelFormat::Rgb565;
};

class Backend {
 public:
  virtual ~Backend() = default;

  virtual const char* Name() const = 0;
  // True when time is virtual: it moves only while the main thread waits.
  virtual bool VirtualTime() const = 0;

  // Clock. Microseconds since the backend started; monotonic.
  virtual uint64_t NowMicros() = 0;
  // Block the main thread until a message is waiting or `deadline_us` has
  // come, whichever is first. Headless: moves the virtual clock forward to
  // the deadline or to the next replayed event.
  virtual void WaitUntil(uint64_t deadline_us) = 0;
  // The calendar date and time, as save names show it. Backends on virtual
  // time give a fixed date that moves with their clock.
  virtual LocalTime LocalNow() { return SystemLocalTime(); }

  // Window and its messages (main thread only).
  virtual bool CreateGameWindow(const char* title, int client_w, int client_h) = 0;
  virtual void ShowGameWindow() = 0;
  virtual bool HasMessage() = 0;
  virtual bool NextMessage(Message* out) = 0;
  virtual void SetSystemCursorVisible(bool visible) = 0;
  // Whether the system's pointer is over the window's client area. Any
  // thread may ask (the interface tick does, on the timer thread).
  virtual bool PointerInWindow() { return true; }

  // Display.
  virtual bool SetVideoMode(const VideoMode& mode) = 0;
  virtual VideoMode CurrentVideoMode() const = 0;
  // Shows a picture of w x h pixels in the current pixel format; `pitch` is
  // in pixels. Returns false when the picture could not be shown.
  virtual bool Present(const uint16_t* pixels, int pitch, int w, int h) = 0;
  virtual int RefreshRateHz() = 0;
  virtual int DesktopDepth() = 0;
  virtual void DesktopSize(int* w, int* h) = 0;

  // Keyboard buffer: drains up to `max` events; any thread.
  virtual int ReadKeyEvents(KeyEvent* out, int max) = 0;

  // Audio device: stereo 16-bit at `rate` Hz. False when there is none.
  virtual bool OpenAudio(int rate, AudioCallback callback) = 0;
  virtual void PauseAudio(bool paused) = 0;
  virtual void CloseAudio() = 0;

  // Modal message box owned by the game window (main thread).
  virtual MsgBoxAnswer MessageBox(const std::string& caption, const std::string& text,
                                  MsgBoxButtons buttons, MsgBoxIcon icon) = 0;

  // Flushes captures (screenshots, WAV) and closes the window; called on
  // every way out of the program, including the fatal ones.
  virtual void Finish() {}
};

// The depth a window of the game's 16-bit picture works on: any desktop shows
// it, so 16, or 15 when the setting "Force555" asks for 5-5-5 pixels.
int CompatibleDesktopDepth();

// The backend in use. Before Install() a headless backend with default
// options serves, so that library code and tests always have one.
Backend& Get();
void Install(std::unique_ptr<Backend> backend);

}  // namespace vv::platform
