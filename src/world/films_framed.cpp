// The framed film player (RUNFILM): a bevelled window, each frame drawn
// opaquely (or mirrored through a cleared scratch area), one file read per
// run of equal frame names.
#include <algorithm>

#include "gfx/pixels.h"
#include "gfx/sprites.h"
#include "gfx/surface.h"
#include "shell/timing.h"
#include "world/films.h"
#include "world/films_internal.h"

namespace vv::world {

void PlayFilm(std::string_view name, int x, int y, bool mirror) {
  using namespace films;
  FindFilm(name, false);
  FilmsState& f = Films();
  FilmPlay& p = f.play;
  const int delay = p.delay;
  BeginLog();
  if (p.frame >= p.end) {  // a film of no frames plays nothing
    FinishLog(name, "framed", FilmWindow{}, 0);
    return;
  }
  HideCursor();
  int w = 0, h = 0;
  if (!LoadFrameFile(FrameAt(p.frame).image.view()) || !LoadedFrameSize(&w, &h)) {
    gfx::Sprites().cursor_draw_allowed = true;
    FinishLog(name, "framed", FilmWindow{}, 0);
    return;
  }
  const FilmWindow win = PlaceFilmWindow(x, y, w, h, ViewScrollX());
  DrawBevelledFrame(win);

  const size_t pixels = static_cast<size_t>(w) * static_cast<size_t>(h);
  int clock = 0, event = 0, shown = 0;
  while (p.frame < p.end) {
    shell::MarkTime();
    const bool frozen = Frozen();
    if (!frozen) ++clock;
    PlayDueSounds(clock, &event);
    const std::string_view frame_name = FrameAt(p.frame).image.view();
    if (frame_name != f.loaded_name && !LoadFrameFile(frame_name)) break;
    gfx::Image8 image;
    if (!DecodeLoadedFrame(&image)) break;
    if (!mirror && image.width == w && image.height == h) {
      gfx::DrawImage8(win.left, win.top, image);
    } else {
      // A frame of another size shows in the window's rectangle only.
      f.compose.assign(pixels, 0);
      if (mirror)
        gfx::DrawScaled8Transparent(w, h, gfx::StepForScale(1.0f, true), 0, 0, image, w, 0, 0, f.compose.data());
      else
        gfx::DrawScaled8(w, h, gfx::kStepOne, 0, 0, image, w, 0, 0, f.compose.data());
      gfx::RestoreRect(win.left, win.top, w, h, w, 0, 0, f.compose.data());
    }
    ++shown;
    if (!frozen) ++p.frame;
    shell::WaitSinceMark(static_cast<uint32_t>(delay));
  }
  shell::Wait(static_cast<uint32_t>(kFinalWaitFactor * delay));
  RemoveWindow(win);
  FinishLog(name, mirror ? "framed mirrored" : "framed", win, shown);
}

}  // namespace vv::world
