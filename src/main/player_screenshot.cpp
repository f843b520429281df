// F12: the visible picture, by date and time, into the player's pictures
// folder. Nothing shows on screen; a failure is one line on standard error.
#include "main/player_screenshot.h"

#include <cstdio>
#include <filesystem>

#include "gfx/display.h"
#include "platform/platform.h"
#include "shell/app.h"
#include "shell/pictures_folder.h"

namespace vv::app {
namespace {

// Saves the work surface as a PNG when the shell's screenshot hook is called.
// InstallPlayerScreenshot settles beforehand where pictures go, or the reason why none are
// written, in one shared settings object that TakeScreenshot reads at each call.
constexpr int kMaxSameMinute = 999;

struct ScreenshotSettings {
  std::string folder;  // empty: none is written
  std::string why_none;
};

ScreenshotSettings& Settings() {
  static ScreenshotSettings s;
  return s;
}

void Fail(const std::string& why) { std::fprintf(stderr, "VaskVeltrix: screenshot: %s\n", why.c_str()); }

void TakeScreenshot() {
  const ScreenshotSettings& s = Settings();
  if (s.folder.empty()) return Fail(s.why_none);
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(s.folder, ec);
  if (ec) return Fail("cannot make " + s.folder + " (" + ec.message() + ")");
  const platform::LocalTime now = platform::Get().LocalNow();
  for (int n = 1; n <= kMaxSameMinute; ++n) {
    const fs::path path = fs::path(s.folder) / shell::ScreenshotName(now, n);
    // Skips names already taken, so no earlier picture is overwritten: with 1 and 2 present,
    // number 3 is used. If the check itself fails, exists returns false and the save is attempted.
    if (fs::exists(path, ec)) continue;
    std::string error;
    if (!gfx::SaveWorkSurfacePng(path.string(), false, &error)) Fail(error);
    // Ends after one attempt even when saving failed; a further number would not help with an
    // unwritable folder.
    return;
  }
  Fail("too many pictures this minute in " + s.folder);
}

}  // namespace

void InstallPlayerScreenshot(const std::string& folder, bool headless) {
  ScreenshotSettings& s = Settings();
  // Clears the folder and reason of an earlier call, since each branch below sets only one of
  // them.
  s = {};
  if (!folder.empty()) {
    s.folder = folder;
  } else if (headless) {
    s.why_none = "a headless run writes pictures only with --pictures-dir";
  } else {
    const std::string pictures = shell::PicturesFolder();
    if (pictures.empty()) s.why_none = "no home folder to put pictures in";
    else s.folder = pictures + "/VaskVeltrix";
  }
  shell::Hooks().screenshot = &TakeScreenshot;
}

}  // namespace vv::app
