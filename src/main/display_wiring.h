// Connects the display and the sprite layer to the shell's window procedure
// and pump.
#pragma once

#include <chrono>

namespace vv::app {

// Brings the display up in a window or full screen and installs its hooks.
// Returns the display's result (0 when the mode was set).
int StartDisplay(bool full_screen);

// --startup-times: one line on standard error at the first presented frame
// and at the first frame of the main menu waiting for a choice, each with the
// wall-clock milliseconds since `started` (the start of main). Call after
// StartDisplay.
void ReportStartupTimes(std::chrono::steady_clock::time_point started);

}  // namespace vv::app
