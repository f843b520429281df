// FltkHost: what the launcher logic needs from this desktop.
#include "launcher/fltk/fltk_host.h"

#include <FL/Fl.H>
#include <FL/x.H>
#include <sys/utsname.h>

#include <cstdio>
#include <system_error>

#include "launcher/fltk/error_box.h"
#include "launcher/program_start.h"

namespace vv::launcher {

namespace {

// The game draws 16-bit pictures and the platform layer converts them to
// whatever the desktop holds, so wherever a display is open the game's
// window meets the depth of its own pictures.
constexpr int kGamePictureDepth = 16;

}  // namespace

int FltkHost::DesktopDepth() {
  fl_open_display();
  return fl_display ? kGamePictureDepth : 0;
}

int32_t FltkHost::OsVersion() {
  // Major version in the low byte, minor in the next, high bit clear: a
  // system of the family that takes the newer installers.
  utsname name{};
  int major = 0, minor = 0;
  if (::uname(&name) == 0) std::sscanf(name.release, "%d.%d", &major, &minor);
  return static_cast<int32_t>((major & 0xFF) | (minor & 0xFF) << 8);
}

bool FltkHost::StartProgram(const std::filesystem::path& program) {
  return launcher::StartProgram(program);
}

void FltkHost::ShowError(const std::string& caption, const std::string& text) {
  ShowErrorBox(caption, text);
}

std::filesystem::path FltkHost::LauncherFolder() {
  std::error_code error;
  auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) return self.parent_path();
  return std::filesystem::current_path(error);
}

}  // namespace vv::launcher
