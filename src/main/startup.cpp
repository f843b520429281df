// Start-up in the game's fixed order: single instance, configuration,
// window, timers, keyboard, sound, display; then the menu/session loop.
#include "main/startup.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/sound_device.h"
#include "game/game_state.h"
#include "game/main_menu.h"
#include "game/session.h"
#include "game/widgets.h"
#include "gfx/display.h"
#include "input/keyboard.h"
#include "io/file.h"
#include "io/pak.h"
#include "main/display_wiring.h"
#include "main/player_screenshot.h"
#include "main/movie_option.h"
#include "movie/player.h"
#include "platform/platform.h"
#include "platform/settings.h"
#include "platform/sdl/sdl_backend.h"
#include "scene/scene_state.h"
#include "scene/variables.h"
#include "shell/app.h"
#include "shell/config.h"
#include "shell/crash.h"
#include "shell/instance_lock.h"
#include "shell/timing.h"
#include "shell/window.h"

namespace vv::app {
namespace {

bool Set(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

// A display server to talk to, or the user's own choice of SDL video driver
// (dummy, kmsdrm, wayland, ...), which SDL itself then reports on.
bool HaveDisplay() { return Set("DISPLAY") || Set("WAYLAND_DISPLAY") || Set("SDL_VIDEODRIVER"); }

void InstallHooks() {
  auto& h = shell::Hooks();
  h.set_input_active = &input::SetInputActive;
  h.shut_down_input = &input::ShutDownInput;
  h.close_all_paks = &io::CloseAllPaks;
  h.close_all_files = &io::CloseAllFiles;
  h.pause_sound = &audio::PauseSoundHook;
  h.resume_sound = &audio::ResumeSoundHook;
  h.shut_down_sound = &audio::CloseSoundDevice;
}

// 17. The main menu and the game sessions take turns until the menu says
// "quit". A start point on the command line (--new-game, --scene, --load)
// starts the first game without the menu, and only the first.
void RunMenuAndSessions(const StartOptions& options) {
  shell::WindowState& w = shell::Window();
  game::SetSessionOptions(options.session);
  bool menu = !options.skip_menu && options.session.startScene.empty() && options.session.loadFile.empty();
  do {
    w.main_menu_result =
        menu ? game::RunMainMenu(w.sound_available == 1 ? 1 : 0, &shell::PumpMessages) : game::kMenuNewGame;
    gfx::Display().cursor_draw_hook = &game::DrawCursor;
    if (w.main_menu_result != game::kMenuQuit) game::RunGameSession();
    if (!menu) {
      game::SessionOptions later;
      later.tracePath = options.session.tracePath;
      game::SetSessionOptions(later);
      menu = true;
    }
  } while (w.main_menu_result != game::kMenuQuit);
}

}  // namespace

int RunProgram(const StartOptions& options) {
  // 1. Only one copy runs; a second one ends at once and shows nothing.
  if (!shell::AcquireInstanceLock()) return 1;

  std::string error;
  std::unique_ptr<platform::Backend> backend;
  if (options.headless) {
    platform::HeadlessOptions headless = options.headless_options;
    headless.save_work_surface = [](const std::string& path) {
      return gfx::SaveWorkSurfacePng(path, true, nullptr);
    };
    headless.frame_label = [] {
      const game::MainMenuState& m = game::MainMenu();
      if (movie::Player().open) return std::string("movie");
      if (m.menu_active) return std::string("menu");
      if (m.in_main_menu) return std::string("title");
      if (game::Session().sessionsRun == 0) return std::string("loading");
      return "game " + std::to_string(game::Game().frameCounter);
    };
    backend = platform::MakeHeadlessBackend(headless, &error);
  } else if (!HaveDisplay()) {
    std::fprintf(stderr,
                 "VaskVeltrix: no display found (DISPLAY is not set); to run without one: "
                 "VaskVeltrix --headless --replay FILE\n");
    return 1;
  } else {
    platform::SdlOptions sdl;
    // The window's whole-number scale: the command line, else the setting
    // "WindowScale", else the largest that fits the desktop.
    sdl.window_scale = options.window_scale;
    if (sdl.window_scale <= 0) {
      auto v = platform::GetSetting("WindowScale");
      if (v && v->type == platform::SettingValue::Type::Int32 && v->number <= 8) sdl.window_scale = static_cast<int>(v->number);
    }
    backend = platform::MakeSdlBackend(sdl, &error);
  }
  if (!backend) {
    std::fprintf(stderr, "VaskVeltrix: %s\n", error.c_str());
    return 1;
  }
  platform::Install(std::move(backend));
  auto& platform = platform::Get();
  InstallHooks();

  // 3-4. Configuration; the data is always read relative to the current directory.
  shell::LoadConfiguration();
  shell::Config().data_root = ".\\";
  shell::Config().media_root = ".\\";

  // 5-6. The window.
  platform.CreateGameWindow("Vask Veltrix", 640, 480);

  // 7. Faults on any thread end in the crash report.
  shell::InstallCrashHandler();

  // 8. Timing services, with the pump as every wait's routine.
  shell::StartTimers(&shell::PumpMessages);
  shell::InstallForeignExitGuard();

  // 9. Keyboard.
  input::InitInput(&shell::PumpMessages);
  input::CreateKeyboard();

  // 10. Sound; without a device the game runs silently.
  shell::Window().sound_available =
      !options.no_sound && audio::OpenSoundDevice(&shell::PumpMessages) == 0 ? 1 : 0;
  shell::SetConfigWord(shell::kCfgSoundAvailable, shell::Window().sound_available);

  // 11-12.
  platform.ShowGameWindow();
  shell::Window().game_cursor_shown = 1;
  // The game draws its own cursor: over the window the system's one is gone.
  platform.SetSystemCursorVisible(false);

  // 13-14. Display: windowed when "InWindow" is non-zero, else full screen.
  StartDisplay(shell::Config().in_window == 0);
  if (options.startup_times) ReportStartupTimes(options.started);
  InstallPlayerScreenshot(options.pictures_dir, options.headless);

  // 15. The widget tables, waiting with the pump.
  game::InitWidgets(&shell::PumpMessages);

  // 16. Whether the movies and scene archives are on the data root.
  shell::Window().movies_on_data_root = io::FileExists("MOVIES\\INTRO.AVX") ? 1 : 0;

  // Developer aids, now that every device is up.
  if (!options.crash_test.empty()) shell::ProvokeCrash(options.crash_test);
  if (!options.movie.empty()) PlayMovieAndEnd(options.movie);

  // The start argument "LAST N" (the program's third and fourth words).
  std::vector<std::string> words{"VaskVeltrix"};
  words.insert(words.end(), options.arguments.begin(), options.arguments.end());
  scene::Scenes().startArgumentLast = scene::ParseStartArgumentLast(words);

  RunMenuAndSessions(options);

  // 18. Normal shutdown.
  gfx::Display().cursor_draw_hook = nullptr;
  shell::ReleaseInstanceLock();
  gfx::ShutDownDisplay();
  input::ShutDownInput();
  audio::CloseSoundDevice();
  shell::StopTimers();
  shell::EndProgram(0);
}

}  // namespace vv::app
