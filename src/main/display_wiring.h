// Connects the display and the sprite layer to the shell's window procedure
// and pump.
#pragma once

namespace vv::app {

// Brings the display up in a window or full screen and installs its hooks.
// Returns the display's result (0 when the mode was set).
int StartDisplay(bool full_screen);

}  // namespace vv::app
