// VaskVeltrix: start-up in its fixed order, the menu/session alternation and
// the normal shutdown.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "main/startup.h"
#include "shell/crash.h"

namespace {

// Turns the command line into a StartOptions object and hands it to RunProgram, which does the
// start-up. Words are read from left to right; most options only store a value, while help,
// version and input errors end the program during parsing. Checks that need more than the text
// itself are left to RunProgram.
void PrintHelp() {
  // The text is itself the printf format string, so a literal percent sign added here must be
  // written twice.
  std::printf(
      "Usage: VaskVeltrix [OPTIONS] [LAST N]\n"
      "Plays the adventure whose data lie in the current directory.\n\n"
      "Options:\n"
      "  --headless             no window and no sound card: a virtual clock drives\n"
      "                         the game, input comes from --replay\n"
      "  --replay FILE          input events for a headless run (see docs/replay.md)\n"
      "  --frames-dir DIR       headless: save every presented frame as PNG in DIR\n"
      "  --audio-out FILE.wav   headless: write everything that was played\n"
      "  --no-sound             run as on a machine without a sound card\n"
      "  --new-game             start a new game at once, without the main menu\n"
      "  --scene NAME           start the new game in scene NAME (e.g. SC035), without\n"
      "                         the main menu\n"
      "  --load FILE            skip the main menu and load a saved game on the first\n"
      "                         frame: a name in SAVEGAME,\n"
      "                         or a path with a '/'\n"
      "  --trace FILE           write scene changes, saves, loads and changed variables,\n"
      "                         frame by frame, to FILE (see docs/replay.md)\n"
      "  --clock YYYY-MM-DDThh:mm  headless: the local date and time at the start\n"
      "                         (moves with the virtual clock; default 2000-01-01T12:00)\n"
      "  --window-scale N       windowed mode: show the picture N times larger (else the\n"
      "                         setting \"WindowScale\", else the largest that fits)\n"
      "  --crash-test KIND      developer aid: provoke a fault (read, divide, stack)\n"
      "                         once start-up is done, to test the crash report\n"
      "  --movie NAME           developer aid: once start-up is done, play the movie a\n"
      "                         script would ask for as NAME (DEMO.AVX plays\n"
      "                         MOVIES\\DEMO16.AVX; OUTRO.AVX is the outro), then end\n"
      "  --pictures-dir DIR     where F12 saves a picture of the screen (else the\n"
      "                         desktop's pictures folder; headless: none without it)\n"
      "  --frame-times FILE     headless: a line per presented frame: its number and\n"
      "                         the virtual time in microseconds\n"
      "  --frame-cpu FILE       headless: a line per presented frame: its number, the\n"
      "                         process CPU time since the previous one and the wall\n"
      "                         time since the start (microseconds), and what was shown\n"
      "                         (loading, title, menu, movie, or game N: the frames the\n"
      "                         session had completed, as in --trace)\n"
      "  --startup-times        print on standard error the wall-clock time from the\n"
      "                         start to the first presented frame and to the main\n"
      "                         menu waiting for a choice\n"
      "  --help                 show this text\n"
      "  --version              show the version\n\n"
      "Settings are read from the settings store ($VASK_REGISTRY, else\n"
      "~/.config/vaskveltrix/registry.ini); 'vvtool settings' edits it.\n");
}

}  // namespace

int main(int argc, char** argv) {
  // Constructing the options also reads the steady clock into `started`, the zero point of
  // --startup-times. Work placed before this line would be missing from the reported times.
  vv::app::StartOptions options;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Fetches the word after an option and moves the loop past it, which works because `i` is
    // captured by reference. With --replay at i = 1 it returns argv[2], and the loop goes on at 3.
    // The word is taken as it stands, even if it begins with "--".
    auto value = [&](const char* name) -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "VaskVeltrix: %s needs a value\n", name);
        // Status 2 marks a command line error, here as in the returns below; RunProgram returns 1
        // when start-up cannot go on.
        std::exit(2);
      }
      return argv[++i];
    };
    // Takes effect when the scan reaches it, so an unknown option further left still ends the run
    // with 2 first.
    if (a == "--help" || a == "-h") {
      PrintHelp();
      return 0;
    } else if (a == "--version") {
      std::printf("VaskVeltrix 0.1.0\n");
      return 0;
    } else if (a == "--headless") {
      options.headless = true;
      // The watchdog value is set only here, together with headless mode; without --headless
      // RunProgram does not read headless_options at all.
      options.headless_options.watchdog_ms = vv::platform::kWatchdogProgramMs;
    } else if (a == "--replay") {
      // Only stored for now. The headless options may therefore come before or after --headless on
      // the command line.
      options.headless_options.replay_path = value("--replay");
    } else if (a == "--frames-dir") {
      options.headless_options.frames_dir = value("--frames-dir");
    } else if (a == "--audio-out") {
      options.headless_options.audio_out = value("--audio-out");
    } else if (a == "--frame-times") {
      options.headless_options.frame_times = value("--frame-times");
    } else if (a == "--frame-cpu") {
      options.headless_options.frame_cpu = value("--frame-cpu");
    } else if (a == "--movie") {
      options.movie = value("--movie");
    } else if (a == "--no-sound") {
      // The flag is kept twice because it has two readers: the headless backend receives
      // headless_options, while RunProgram tests options.no_sound before it opens the sound
      // device.
      options.headless_options.no_sound = true;
      options.no_sound = true;
    } else if (a == "--new-game") {
      options.skip_menu = true;
    } else if (a == "--scene") {
      // A non-empty name is enough to skip the menu, without --new-game. It holds for the first
      // game only: RunMenuAndSessions clears it after that session.
      options.session.startScene = value("--scene");
    } else if (a == "--load") {
      options.session.loadFile = value("--load");
    } else if (a == "--pictures-dir") {
      options.pictures_dir = value("--pictures-dir");
    } else if (a == "--trace") {
      // Unlike the scene and the saved game, the trace path is carried over into the later
      // sessions.
      options.session.tracePath = value("--trace");
    } else if (a == "--clock") {
      if (!vv::platform::ParseLocalTime(value("--clock"), &options.headless_options.clock_start)) {
        std::fprintf(stderr, "VaskVeltrix: --clock takes a date and time as YYYY-MM-DDThh:mm\n");
        return 2;
      }
    } else if (a == "--startup-times") {
      options.startup_times = true;
    } else if (a == "--window-scale") {
      // atoi gives 0 for text that is not a number, and RunProgram treats 0 or less as not given.
      // "--window-scale abc" thus falls back to the setting "WindowScale".
      options.window_scale = std::atoi(value("--window-scale").c_str());
    } else if (a == "--crash-test") {
      options.crash_test = value("--crash-test");
      // Checked here so that a misspelt kind is refused before any window or device is opened.
      if (!vv::shell::IsCrashTestKind(options.crash_test)) {
        std::fprintf(stderr, "VaskVeltrix: --crash-test takes read, divide or stack\n");
        return 2;
      }
    } else if (a.rfind("--", 0) == 0) {
      // Reached only by words that begin with "--" and matched nothing above. The rfind call looks
      // at position 0 alone, so "-x" or "a--b" counts as an argument of the game.
      std::fprintf(stderr, "VaskVeltrix: unknown option %s (see --help)\n", a.c_str());
      return 2;
    } else {
      // Order is kept: "LAST 12" arrives as two entries, and RunProgram puts the program's name in
      // front before the words are parsed.
      options.arguments.push_back(a);
    }
  }
  // A movie run ends with its movie, not two seconds after the last event.
  if (!options.movie.empty()) options.headless_options.idle_close_ms = UINT32_MAX;
  // The options are complete at this point, so the idle limit above depends on whether --movie was
  // given and not on its position.
  return vv::app::RunProgram(options);
}
