// The placed film player (RUNFILMP, RUNGLOBALFILMP): the first frame is the
// backdrop, the window takes the size of the next; plain, mirrored,
// positioned (each frame over its piece of the backdrop) and circular
// (a tinted round frame, every picture clipped to the circle).
#include <algorithm>

#include "gfx/pixels.h"
#include "gfx/sprites.h"
#include "gfx/surface.h"
#include "shell/timing.h"
#include "world/films.h"
#include "world/films_internal.h"

namespace vv::world {
namespace {

struct Backdrop {
  int w = 0, h = 0;
};

// Copies the w x h piece of the backdrop at (px, py) into the compose
// buffer; what lies outside the backdrop stays transparent.
void CopyPiece(const Backdrop& b, int px, int py, int w, int h) {
  FilmsState& f = Films();
  f.compose.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  const int x0 = std::max(px, 0), y0 = std::max(py, 0);
  const int x1 = std::min(px + w, b.w), y1 = std::min(py + h, b.h);
  if (x1 <= x0 || y1 <= y0) return;
  gfx::CopyRect(x0, y0, x1 - x0, y1 - y0, b.w, f.backdrop.data(), x0 - px, y0 - py, w, f.compose.data());
}

// The circular frame: the scene under the frame picture tinted by it.
// Without a picture (size index 0, or none loaded) the window has no frame.
void DrawCircularFrame(FilmWindow& win, int size_index) {
  FilmsState& f = Films();
  win.margin = 0, win.frame_w = win.w, win.frame_h = win.h;
  const std::span<const uint8_t> packed_bytes =
      f.hooks.frame_picture ? f.hooks.frame_picture(size_index) : std::span<const uint8_t>();
  gfx::PackedImage8 packed;
  std::string error;
  if (packed_bytes.empty() || !gfx::ViewPackedImage8(packed_bytes, "film frame", &packed, &error)) return;
  const int m = (packed.width - win.w) / 2;
  if (m < 0 || packed.height < win.h || packed.width > kMaxFilmWidth || packed.height > kMaxFilmHeight) return;
  f.ring.assign(gfx::DecodedImage8Bytes(packed), 0);
  gfx::Image8 ring;
  if (!gfx::DecodeImage8(packed, f.ring) || !gfx::ViewImage8(f.ring, "film frame", &ring, &error)) return;
  win.margin = m, win.frame_w = ring.width, win.frame_h = ring.height;
  const int x = win.left - m, y = win.top - m;
  f.capture.assign(static_cast<size_t>(ring.width) * static_cast<size_t>(ring.height), 0);
  gfx::ComposeRegion(x, y, ring.width, ring.height, kFilmComposeLimit, 0, 0, ring.width, f.capture.data(), -1, false);
  gfx::TintByMask(CircleTint(), ring, f.capture);
  gfx::RestoreRect(x, y, ring.width, ring.height, ring.width, 0, 0, f.capture.data());
}

}  // namespace

void PlayFilmAt(std::string_view name, int x, int y, int mode, bool global) {
  using namespace films;
  const bool circular = mode == kFilmCircular || mode == kFilmCircularMirrored;
  if (circular) mode -= 2;
  const bool mirrored = mode == kFilmMirrored;
  if (global) LoadGlobalFilm(name);
  FindFilm(name, global);
  FilmsState& f = Films();
  FilmPlay& p = f.play;
  const int delay = p.delay;
  const char* how = circular ? (mirrored ? "placed circular mirrored" : "placed circular")
                             : (mirrored ? "placed mirrored" : "placed");
  BeginLog();
  if (p.frame >= p.end) {  // a film of no frames plays nothing
    FinishLog(name, how, FilmWindow{}, 0);
    return;
  }
  HideCursor();

  // The backdrop: the first frame, mirrored by the sign, at natural size.
  Backdrop b;
  gfx::Image8 image;
  if (!LoadFrameFile(FrameAt(p.frame).image.view()) || !DecodeLoadedFrame(&image)) {
    gfx::Sprites().cursor_draw_allowed = true;
    FinishLog(name, how, FilmWindow{}, 0);
    return;
  }
  b.w = image.width, b.h = image.height;
  f.backdrop.assign(static_cast<size_t>(b.w) * static_cast<size_t>(b.h), 0);
  gfx::DrawScaled8(b.w, b.h, gfx::StepForScale(1.0f, mirrored), 0, 0, image, b.w, 0, 0, f.backdrop.data());
  ++p.frame;

  // The window: the next frame's size; a film of one frame shows that one.
  const bool single = p.frame >= p.end;
  int w = b.w, h = b.h;
  if (!single && (!LoadFrameFile(FrameAt(p.frame).image.view()) || !LoadedFrameSize(&w, &h))) {
    gfx::Sprites().cursor_draw_allowed = true;
    FinishLog(name, how, FilmWindow{}, 0);
    return;
  }
  const int size_index = CircleSizeIndex(w);
  FilmWindow win = PlaceFilmWindow(x, y, w, h, ViewScrollX());
  gfx::CircleMask mask;
  const bool have_mask = circular && f.hooks.circle_mask && f.hooks.circle_mask(size_index, &mask);
  if (circular)
    DrawCircularFrame(win, size_index);
  else
    DrawBevelledFrame(win);

  auto show = [&](const uint16_t* pixels) {
    if (have_mask) ClearOutsideCircle(mask, w, h, f.compose.data());
    gfx::DrawBufferTransparent(win.left, win.top, w, h, w, 0, 0, pixels);
  };
  int shown = 0;
  if (single) {
    CopyPiece(b, 0, 0, w, h);
    show(f.compose.data());
    shown = 1;
  }
  int clock = 0, event = 0;
  while (p.frame < p.end) {
    shell::MarkTime();
    const bool frozen = Frozen();
    if (!frozen) ++clock;
    PlayDueSounds(clock, &event);
    const scene::FilmFrame& frame = FrameAt(p.frame);
    if (!LoadFrameFile(frame.image.view())) break;
    if (!frozen) ++p.frame;
    if (!DecodeLoadedFrame(&image)) break;
    if (p.positioned)
      CopyPiece(b, BackdropPieceX(frame.x, w, b.w, mirrored), frame.y, w, h);
    else
      CopyPiece(b, 0, 0, w, h);
    gfx::DrawScaled8Transparent(w, h, gfx::StepForScale(1.0f, mirrored), 0, 0, image, w, 0, 0, f.compose.data());
    show(f.compose.data());
    ++shown;
    shell::WaitSinceMark(static_cast<uint32_t>(delay));
  }
  shell::Wait(static_cast<uint32_t>(kFinalWaitFactor * delay));
  RemoveWindow(win);
  FinishLog(name, how, win, shown);
}

}  // namespace vv::world
