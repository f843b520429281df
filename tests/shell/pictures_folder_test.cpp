// The player's pictures folder as the desktop's user-dirs file names it, and
// the screenshots' names.
#include <gtest/gtest.h>

#include "shell/pictures_folder.h"

namespace vv::shell {
namespace {

// PicturesFolderFrom and ScreenshotName get the file's text, the home folder and the time as
// arguments, so their rules are checked without a desktop or a clock. An empty folder means that
// no usable entry was found.
TEST(PicturesFolder, FromTheUserDirsFile) {
  struct Case {
    const char* what;
    const char* text;
    const char* home;
    const char* folder;
  };
  const Case cases[] = {
      {"under the home folder", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/home/p",
       "/home/p/Bilder"},
      {"an absolute path", "XDG_PICTURES_DIR=\"/data/pics\"\r\n", "/home/p", "/data/pics"},
      {"a comment", "# XDG_PICTURES_DIR=\"$HOME/Old\"\n", "/home/p", ""},
      {"without quotes", "XDG_PICTURES_DIR=$HOME/Pics\n", "/home/p", ""},
      {"a relative path", "XDG_PICTURES_DIR=\"Pics\"\n", "/home/p", ""},
      {"$HOME without a home", "XDG_PICTURES_DIR=\"$HOME/Pics\"\n", "", ""},
      {"the last line counts", "XDG_PICTURES_DIR=\"/a\"\n  XDG_PICTURES_DIR=\"/b\"\n", "/home/p", "/b"},
      {"nothing", "", "/home/p", ""},
  };
  // Only a quoted path that is absolute, or starts with $HOME when a home is known, is accepted;
  // line ends with a carriage return and leading spaces do no harm.
  for (const Case& c : cases) EXPECT_EQ(PicturesFolderFrom(c.text, c.home), c.folder) << c.what;
}

TEST(PicturesFolder, NamesByDateAndTimeWithACountWithinAMinute) {
  const platform::LocalTime t{2026, 3, 4, 9, 5};
  // The first picture carries no count, the second adds -2. Month, day, hour and minute are
  // padded, so 9:05 gives 0905.
  EXPECT_EQ(ScreenshotName(t, 1), "VaskVeltrix-2026-03-04-0905.png");
  EXPECT_EQ(ScreenshotName(t, 2), "VaskVeltrix-2026-03-04-0905-2.png");
}

}  // namespace
}  // namespace vv::shell
