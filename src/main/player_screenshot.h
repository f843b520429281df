// F12, anywhere in the program: the visible picture as a PNG for the player.
#pragma once

#include <string>

namespace vv::app {

// Pictures go to `folder` when it is given (--pictures-dir), else to a
// "VaskVeltrix" folder in the desktop's pictures folder; a headless run
// without `folder` writes none, so tests never touch the home folder.
void InstallPlayerScreenshot(const std::string& folder, bool headless);

}  // namespace vv::app
