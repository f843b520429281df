// The display's side of the hooks: presentation, restore, Alt+Enter, the
// scroll position under the mouse.
#include "main/display_wiring.h"

#include <cstdio>

#include "game/main_menu.h"
#include "gfx/display.h"
#include "gfx/sprites.h"
#include "movie/player.h"
#include "shell/app.h"
#include "shell/window.h"

namespace vv::app {
namespace {

// Fills the shell's hook table with the display's functions, so that the window procedure and the
// pump work through pointers. StartDisplay assigns the hooks, initialises the display and sets the
// screen mode last, returning that call's result. ReportStartupTimes then puts a wrapper over the
// present hook, which shares g_startup with ReportTime and still calls gfx::PresentFrameHook for
// the real work.
void ToggleFullScreen() { gfx::RequestFullScreen(!gfx::DisplayFullScreen()); }
int ViewOffset() { return gfx::Display().view_offset_x; }
bool AppActive() { return shell::Window().window_active != 0; }
void ShutDown() { gfx::ShutDownDisplay(); }
// While a movie is open its own picture is drawn again, else the game's.
void Repaint() {
  if (movie::RedrawMovieFrame() == 1) gfx::RepaintDisplayList();
}

// What --startup-times has reported so far; the present hook it wraps.
struct StartupTimes {
  std::chrono::steady_clock::time_point started;
  bool first_frame = false;
  bool menu_waiting = false;
};
StartupTimes g_startup;

void ReportTime(const char* what) {
  // The steady clock is immune to changes of the system time. The cast drops fractions, so 1234.9
  // ms prints as 1234.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                        g_startup.started);
  std::fprintf(stderr, "startup: %s after %lld ms (wall clock)\n", what, static_cast<long long>(ms.count()));
}

int PresentAndReport(int windowed) {
  const uint64_t before = gfx::Display().presents;
  const int result = gfx::PresentFrameHook(windowed);
  // A call counts as a frame only if it moved the presents counter; the hook's result goes back to
  // the caller unchanged either way.
  if (gfx::Display().presents == before) return result;
  if (!g_startup.first_frame) {
    g_startup.first_frame = true;
    ReportTime("first frame presented");
  }
  const game::MainMenuState& m = game::MainMenu();
  // Both flags are needed, and the latch keeps the line from being printed again when the menu
  // returns after a game.
  if (!g_startup.menu_waiting && m.in_main_menu && m.menu_active) {
    g_startup.menu_waiting = true;
    ReportTime("main menu waiting for a choice");
  }
  return result;
}

}  // namespace

void ReportStartupTimes(std::chrono::steady_clock::time_point started) {
  g_startup = {};
  g_startup.started = started;
  // Replaces the pointer StartDisplay installed. Calling StartDisplay afterwards would put the
  // plain hook back and nothing would be reported.
  shell::Hooks().present_frame = &PresentAndReport;
}

int StartDisplay(bool full_screen) {
  auto& h = shell::Hooks();
  h.display_busy = &gfx::DisplayBusy;
  h.present_frame = &gfx::PresentFrameHook;
  h.display_restoring = &gfx::DisplayRestoring;
  h.repaint = &Repaint;
  h.shut_down_display = &ShutDown;
  h.full_screen = &gfx::DisplayFullScreen;
  h.display_origin_x = &ViewOffset;
  h.toggle_full_screen = &ToggleFullScreen;
  h.mark_display_lost = &gfx::MarkDisplayLost;
  gfx::InitDisplay(&shell::OnDisplayModeSet);
  gfx::Display().app_active = &AppActive;
  return gfx::SetScreenMode(full_screen ? gfx::kModeFullScreen : gfx::kModeWindow, gfx::kScreenWidth,
                            gfx::kScreenHeight, gfx::kScreenDepth, gfx::kWorkWidth, gfx::kWorkHeight, 0);
}

}  // namespace vv::app
