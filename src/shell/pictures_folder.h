// Where the player's screenshots go: the desktop's pictures folder, as the
// user's "user-dirs.dirs" names it, and a picture's name by date and time.
#pragma once

#include <string>

#include "platform/local_time.h"

namespace vv::shell {

// The folder XDG_PICTURES_DIR names in $XDG_CONFIG_HOME/user-dirs.dirs (else
// ~/.config/user-dirs.dirs), with "$HOME" replaced; else $HOME/Pictures.
// Empty when there is no home folder.
std::string PicturesFolder();

// The pictures folder from the text of a user-dirs.dirs file; empty when it
// names none. `home` replaces "$HOME".
std::string PicturesFolderFrom(const std::string& user_dirs, const std::string& home);

// "VaskVeltrix-2026-03-14-0926.png"; `n` > 1 gives "...-0926-2.png" for a
// second picture in the same minute.
std::string ScreenshotName(const platform::LocalTime& t, int n);

}  // namespace vv::shell
