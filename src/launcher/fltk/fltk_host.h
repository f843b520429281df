// The launcher's services on a real desktop: FLTK for the display and the
// error box, fork/exec for starting programs.
#pragma once

#include "launcher/launcher_host.h"

namespace vv::launcher {

class FltkHost : public LauncherHost {
 public:
  int DesktopDepth() override;
  int32_t OsVersion() override;
  bool StartProgram(const std::filesystem::path& program) override;
  void ShowError(const std::string& caption, const std::string& text) override;
  std::filesystem::path LauncherFolder() override;
};

}  // namespace vv::launcher
