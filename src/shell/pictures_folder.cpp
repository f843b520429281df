// The player's pictures folder and screenshot names.
#include "shell/pictures_folder.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace vv::shell {
namespace {

// An unset variable and an empty one both come back as "", so callers need only test empty();
// building a string from a null pointer would be undefined.
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

}  // namespace

// A line that fails a check is skipped and leaves an earlier match in place.
std::string PicturesFolderFrom(const std::string& user_dirs, const std::string& home) {
  std::istringstream in(user_dirs);
  std::string line;
  std::string found;
  const std::string key = "XDG_PICTURES_DIR=";
  while (std::getline(in, line)) {
    const size_t start = line.find_first_not_of(" \t");
    // A commented-out entry fails here, since its first non-blank character is '#'.
    if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
    std::string value = line.substr(start + key.size());
    while (!value.empty() && (value.back() == '\r' || value.back() == ' ' || value.back() == '\t')) value.pop_back();
    // The file's own form: a double-quoted path, either absolute or "$HOME/...".
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
    // At least two characters remain here, so the length cannot wrap; a bare "" leaves an empty
    // value, refused below.
    value = value.substr(1, value.size() - 2);
    if (value.rfind("$HOME", 0) == 0) {
      if (home.empty()) continue;
      // Dropping the five characters of "$HOME" turns "$HOME/Pics" with home "/home/a" into
      // "/home/a/Pics".
      value = home + value.substr(5);
    } else if (value.empty() || value.front() != '/') {
      continue;
    }
    found = value;  // the last line that names it counts
  }
  return found;
}

std::string PicturesFolder() {
  const std::string home = Env("HOME");
  std::string config = Env("XDG_CONFIG_HOME");
  if (config.empty() && !home.empty()) config = home + "/.config";
  if (!config.empty()) {
    std::ifstream in(config + "/user-dirs.dirs");
    if (in) {
      std::ostringstream text;
      text << in.rdbuf();
      const std::string folder = PicturesFolderFrom(text.str(), home);
      // A file without a usable entry falls through to the default folder.
      if (!folder.empty()) return folder;
    }
  }
  return home.empty() ? "" : home + "/Pictures";
}

std::string ScreenshotName(const platform::LocalTime& t, int n) {
  char name[64];
  // Zero padding makes names sort by time; four-digit years give 27 characters, well within the
  // buffer.
  std::snprintf(name, sizeof name, "VaskVeltrix-%04d-%02d-%02d-%02d%02d", t.year, t.month, t.day, t.hour, t.minute);
  std::string s = name;
  if (n > 1) s += "-" + std::to_string(n);
  return s + ".png";
}

}  // namespace vv::shell
