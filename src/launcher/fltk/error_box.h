// The launcher's error message box: a modal dialog with the error icon.
#pragma once

#include <string>

namespace vv::launcher {

// Shows `text` under the window caption `caption` and waits for OK.
void ShowErrorBox(const std::string& caption, const std::string& text);

}  // namespace vv::launcher
