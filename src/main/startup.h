// The program's start-up, menu/session alternation and shutdown.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "game/session.h"
#include "platform/headless/headless_backend.h"

namespace vv::app {

struct StartOptions {
  bool headless = false;
  bool no_sound = false;
  int window_scale = 0;
  std::string crash_test;
  std::string movie;                   // --movie: play "MOVIES\" + this once the devices are up, then end
  std::vector<std::string> arguments;  // the game's own arguments ("LAST 12")
  platform::HeadlessOptions headless_options;
  game::SessionOptions session;  // --scene, --load, --trace
  bool skip_menu = false;        // --new-game
  std::string pictures_dir;      // --pictures-dir: where F12 puts its pictures
  bool startup_times = false;    // --startup-times: wall clock to the first frame and the waiting menu
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
};

int RunProgram(const StartOptions& options);

}  // namespace vv::app
