// The launcher's behaviour, apart from any widget toolkit: the window's
// handlers in the order the form runs them, acting on one LauncherState.
#pragma once

#include "launcher/launcher_host.h"
#include "launcher/launcher_state.h"

namespace vv::launcher {

// Programs beside the launcher, relative to its folder.
inline constexpr const char* kSetupProgram = "Setup";
inline constexpr const char* kDirectXNtInstaller = "DirectX/Dx80nt";
inline constexpr const char* kDirectXInstaller = "DirectX/Dx80";
inline constexpr const char* kReaderInstaller = "Acrobat/Areader";

// The windowed-mode rule: the game could share only a 15- or 16-bit desktop.
constexpr bool DepthAllowsWindow(int bits_per_pixel) {
  return bits_per_pixel == 15 || bits_per_pixel == 16;
}

class Launcher {
 public:
  explicit Launcher(LauncherHost& host) : host_(host) {}

  const LauncherState& state() const { return state_; }

  void FormCreate();
  void Timer1Timer();
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Button4Click();
  void CheckBox1Click();
  void CheckBox2Click();

  // The user toggled a check box; the widget already shows `checked`.
  void BoxToggled(Control box, bool checked);

 private:
  // Sets a box as a program would; a change fires its click handler.
  void SetChecked(Control box, bool checked);
  void FireClick(Control box);
  void Open(const std::filesystem::path& program);

  LauncherHost& host_;
  LauncherState state_;
};

}  // namespace vv::launcher
