// A black picture presented at the display's rate, with Alt+Enter switching
// between window and full screen.
#include "main/interim_display.h"

#include <vector>

#include "platform/platform.h"
#include "shell/app.h"
#include "shell/window.h"

namespace vv::app {
namespace {

// Presents an all-black 640 x 480 picture straight through the platform and keeps the pixels and
// the full-screen flag in one shared object. InstallInterimDisplay stores the flag before SetMode
// reads it; Toggle flips the flag and takes the same path.
struct InterimDisplay {
  std::vector<uint16_t> pixels = std::vector<uint16_t>(640 * 480, 0);
  bool full_screen = false;
};

InterimDisplay& Display() {
  static InterimDisplay d;
  return d;
}

int Present(int) {
  // The platform's success value is turned round: true becomes 0, false becomes 1.
  return platform::Get().Present(Display().pixels.data(), 640, 640, 480) ? 0 : 1;
}

bool FullScreen() { return Display().full_screen; }

void SetMode() {
  platform::VideoMode mode;
  mode.full_screen = Display().full_screen;
  platform::Get().SetVideoMode(mode);
  shell::OnDisplayModeSet();
}

void Toggle() {
  Display().full_screen = !Display().full_screen;
  SetMode();
}

}  // namespace

void InstallInterimDisplay(bool full_screen) {
  Display().full_screen = full_screen;
  auto& h = shell::Hooks();
  h.present_frame = &Present;
  h.full_screen = &FullScreen;
  h.toggle_full_screen = &Toggle;
  SetMode();
}

}  // namespace vv::app
