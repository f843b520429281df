// The launcher's whole state: what it knows about the installed game and the
// options, and what each control of the window shows. The window only mirrors it.
#pragma once

#include <array>
#include <filesystem>
#include <string>

#include "launcher/form_layout.h"
#include "launcher/launcher_texts.h"

namespace vv::launcher {

struct ControlState {
  std::string caption;
  bool visible = true;
  bool enabled = true;
  bool checked = false;  // check boxes only
};

struct LauncherState {
  // Set only when the game program was found there.
  std::filesystem::path GameDirectory;
  bool InWindow = false;
  bool EasyVer = false;
  bool DepthAllowsWindow = false;
  bool IsNtFamily = false;

  std::string appTitle = kStartTitle;
  std::string windowCaption;
  // As stored in the form, before FormCreate runs.
  std::array<ControlState, kControlCount> controls{{
      {kFormButton1, true, true, false},
      {kFormButton2, true, true, false},
      {kFormCheckBox1, true, true, false},
      {kFormCheckBox2, false, true, false},
      {kFormButton3, true, true, false},
      {kFormButton4, true, true, false},
  }};
  bool timerEnabled = false;
  bool closeRequested = false;

  ControlState& control(Control c) { return controls[Index(c)]; }
  const ControlState& control(Control c) const { return controls[Index(c)]; }
};

}  // namespace vv::launcher
