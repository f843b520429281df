// Interim display: until the menu and the game session exist, the program
// shows a plain black 640 x 480 screen through the platform directly.
#pragma once

namespace vv::app {

void InstallInterimDisplay(bool full_screen);

}  // namespace vv::app
