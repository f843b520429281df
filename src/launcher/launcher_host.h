// What the launcher logic asks of the machine and the window system: the
// desktop depth, the system version, starting a program and the error box.
// The real window supplies one; tests supply a recording fake.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace vv::launcher {

class LauncherHost {
 public:
  virtual ~LauncherHost() = default;

  // Bits per pixel of the desktop as the game's window would meet it.
  virtual int DesktopDepth() = 0;
  // The system's version number, read as a signed 32-bit value.
  virtual int32_t OsVersion() = 0;
  // Starts `program` as a separate process whose working directory is the
  // program's folder. False when it could not be started.
  virtual bool StartProgram(const std::filesystem::path& program) = 0;
  // Modal message box with the error icon.
  virtual void ShowError(const std::string& caption, const std::string& text) = 0;
  // The folder the launcher was started from (the disc or the installation).
  virtual std::filesystem::path LauncherFolder() = 0;
};

}  // namespace vv::launcher
