// The display's side of the hooks: presentation, restore, Alt+Enter, the
// scroll position under the mouse.
#include "main/display_wiring.h"

#include "gfx/display.h"
#include "gfx/sprites.h"
#include "movie/player.h"
#include "shell/app.h"
#include "shell/window.h"

namespace vv::app {
namespace {

void ToggleFullScreen() { gfx::RequestFullScreen(!gfx::DisplayFullScreen()); }
int ViewOffset() { return gfx::Display().view_offset_x; }
bool AppActive() { return shell::Window().window_active != 0; }
void ShutDown() { gfx::ShutDownDisplay(); }
// While a movie is open its own picture is drawn again, else the game's.
void Repaint() {
  if (movie::RedrawMovieFrame() == 1) gfx::RepaintDisplayList();
}

}  // namespace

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
