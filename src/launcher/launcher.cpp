// The launcher window's handlers: start-up, the periodic refresh, the buttons
// and the check boxes.
#include "launcher/launcher.h"

#include "launcher/game_options.h"

namespace vv::launcher {

void Launcher::FormCreate() {
  state_.appTitle = kAppTitle;
  state_.control(Control::Button3).caption = kInstallDirectX;
  state_.control(Control::Button4).caption = kInstallReader;
  state_.control(Control::CheckBox1).caption = kInWindow;
  state_.control(Control::CheckBox2).caption = kEasyVersion;
  // A version with the high bit clear is non-negative and makes Button3Click choose the NT
  // installer.
  state_.IsNtFamily = host_.OsVersion() >= 0;
  state_.windowCaption = state_.appTitle;
  state_.control(Control::Button2).caption = kCancel;
  state_.control(Control::Button3).visible = false;
  state_.control(Control::Button4).visible = false;
  if (FindInstalledGame(state_)) {
    // Both fields must be read before either SetChecked: a changed box fires its click handler,
    // which writes both settings, so an unread EasyVer would overwrite the stored one.
    ReadGameOptions(state_);
    SetChecked(Control::CheckBox1, state_.InWindow);
    SetChecked(Control::CheckBox2, state_.EasyVer);
  }
  Timer1Timer();
  state_.timerEnabled = true;
}

// Looks the game up anew on every tick, so finishing the setup enables the start button while the
// launcher is open. With a game installed, a depth of 16 enables CheckBox1, while 0 or 32 disables
// it.
void Launcher::Timer1Timer() {
  state_.DepthAllowsWindow = DepthAllowsWindow(host_.DesktopDepth());
  ControlState& start = state_.control(Control::Button1);
  start.caption = kStartGame;
  const bool installed = FindInstalledGame(state_);
  start.enabled = installed;
  state_.control(Control::CheckBox1).enabled = installed && state_.DepthAllowsWindow;
  state_.control(Control::CheckBox2).enabled = installed;
}

void Launcher::Button1Click() {
  // Looked up again because the last refresh may be half a second old; success also renews
  // GameDirectory for the next line.
  if (FindInstalledGame(state_)) {
    Open(state_.GameDirectory / kGameProgram);
    state_.closeRequested = true;
  } else {
    Open(host_.LauncherFolder() / kSetupProgram);
  }
}

// Only raises a flag; the window hides when the form next mirrors the state.
void Launcher::Button2Click() { state_.closeRequested = true; }

void Launcher::Button3Click() {
  Open(host_.LauncherFolder() / (state_.IsNtFamily ? kDirectXNtInstaller : kDirectXInstaller));
}

void Launcher::Button4Click() { Open(host_.LauncherFolder() / kReaderInstaller); }

void Launcher::CheckBox1Click() {
  state_.InWindow = state_.control(Control::CheckBox1).checked;
  WriteGameOptions(state_);
}

void Launcher::CheckBox2Click() {
  state_.EasyVer = state_.control(Control::CheckBox2).checked;
  WriteGameOptions(state_);
}

// The early return leaves the stored mark as it was, so the form can undo the toggle its widget
// already shows.
void Launcher::BoxToggled(Control box, bool checked) {
  ControlState& control = state_.control(box);
  // A disabled or hidden box takes no clicks, whatever the toolkit delivers.
  if (!control.enabled || !control.visible) return;
  control.checked = checked;
  FireClick(box);
}

// An equal value returns without a click and so without a settings write: a stored 0 on an
// unchecked box does nothing.
void Launcher::SetChecked(Control box, bool checked) {
  ControlState& control = state_.control(box);
  if (control.checked == checked) return;
  control.checked = checked;
  FireClick(box);
}

void Launcher::FireClick(Control box) {
  if (box == Control::CheckBox1) CheckBox1Click();
  if (box == Control::CheckBox2) CheckBox2Click();
}

void Launcher::Open(const std::filesystem::path& program) {
  if (!host_.StartProgram(program)) host_.ShowError(state_.appTitle, kCannotOpen);
}

}  // namespace vv::launcher
