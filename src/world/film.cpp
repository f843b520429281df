// Film streams of animas (modes 5 and 6): one stream plays at a time; each
// step decodes a frame through the movie layer's stream reader, copies it
// (whole or the placed rectangle) into the anima's decode buffer, blends it
// over the background while a fade runs, and places the element's object.
#include <algorithm>
#include <string>

#include "gfx/pixels.h"
#include "gfx/sprites.h"
#include "scene/scene_state.h"
#include "script/interpreter.h"
#include "world/animas.h"
#include "world/world_state.h"

namespace vv::world {
namespace {

scene::SceneDescription& Desc() { return scene::Scenes().description; }

gfx::Image16 FrameInto(std::vector<uint8_t>& buffer, int w, int h) {
  const size_t need = gfx::kImage16HeaderBytes + 2 * static_cast<size_t>(w) * static_cast<size_t>(h);
  if (buffer.size() < need) buffer.resize(need);
  buffer[0] = static_cast<uint8_t>(w);
  buffer[1] = static_cast<uint8_t>(w >> 8);
  buffer[2] = static_cast<uint8_t>(h);
  buffer[3] = static_cast<uint8_t>(h >> 8);
  return {w, h, reinterpret_cast<uint16_t*>(buffer.data() + gfx::kImage16HeaderBytes)};
}

// Moves the fade level one frame on; false when no fade runs.
bool MoveFade(FilmPlayback& f) {
  if (!f.fade) return false;
  const int level = f.fade_level + f.fade_step;
  if (level > kFadeFull - 1) {
    f.fade_level = kFadeFull;
  } else if (level < 0) {
    f.fade_level = 0;
    f.fade = false;
  } else {
    f.fade_level = static_cast<int16_t>(level);
  }
  return true;
}

// The frame picture over the bare background at the fade level.
void Blend(FilmPlayback& f, const gfx::Image16& frame, int x, int y) {
  const size_t n = static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height);
  if (f.load_buffer.size() < n) f.load_buffer.resize(n);
  std::copy_n(frame.pixels, n, f.load_buffer.data());
  gfx::ComposeRegion(x, y, frame.width, frame.height, -1, 0, 0, frame.width, frame.pixels, -1, false);
  gfx::Translucent16(f.fade_level, gfx::Image16{frame.width, frame.height, f.load_buffer.data()},
                     {frame.pixels, n});
}

void DrawStreamFrame(int a) {
  WorldState& w = World();
  FilmPlayback& f = w.film;
  scene::SceneDescription& d = Desc();
  scene::Anima& sa = d.animas[a];
  const scene::SceneElement& e = d.elements[sa.element];
  const movie::FilmStream& s = f.stream;
  const int sw = s.header.width, sh = s.header.height;
  int rx = 0, ry = 0, rw = std::min(sw, kFilmDrawWidth), rh = sh;
  int x = e.x, y = e.y;
  if (s.header.style == movie::kFilmStylePlaced) {
    // The placed rectangle, kept inside the stream's picture.
    rx = std::clamp<int>(s.placement.x, 0, sw);
    ry = std::clamp<int>(s.placement.y, 0, sh);
    rw = std::clamp<int>(s.placement.w, 0, std::min(sw - rx, kFilmDrawWidth));
    rh = std::clamp<int>(s.placement.h, 0, sh - ry);
    x += s.placement.x;
    y += s.placement.y;
  } else {
    const int stream_frame = std::clamp(w.animas[a].sequence + 1, 0, scene::kMaxAnimaFrames - 1);
    x += sa.frameOffsets[static_cast<size_t>(stream_frame)].x;
    y += sa.frameOffsets[static_cast<size_t>(stream_frame)].y;
  }
  if (rw <= 0 || rh <= 0) return;
  const gfx::Image16 out = FrameInto(sa.decodeBuffer, rw, rh);
  gfx::CopyRect(rx, ry, rw, rh, sw, s.frame.data(), 0, 0, rw, out.pixels);
  if (MoveFade(f)) Blend(f, out, x, y);
  gfx::PlaceDrawObject(sa.drawObject, x, y, out);
  ShadowPathStep(a, x - e.x, y - e.y);
}

}  // namespace

void CloseFilmStream() {
  FilmPlayback& f = World().film;
  f.anima = -1;
  f.stream.bytes = {};
  movie::RewindFilmStream(f.stream);
}

bool StartFilmStream(int a, int q) {
  WorldState& w = World();
  scene::Anima& sa = Desc().animas[a];
  const int start = q + 1;
  // One stream plays at a time: another anima's stream ends here.
  if (w.film.anima >= 0 && w.film.anima != a) EndAnima(w.film.anima);
  CloseFilmStream();
  if (start < 1 || start >= std::min<int>(sa.frameCount, scene::kMaxAnimaFrames)) return false;
  std::string error;
  if (!movie::OpenFilmStream(w.film.stream, sa.frames[static_cast<size_t>(start)], sa.name.view(), &error))
    return false;
  std::fill(sa.decodeBuffer.begin(), sa.decodeBuffer.end(), uint8_t{0});
  w.film.anima = static_cast<int16_t>(a);
  return true;
}

void StepFilmStream(int a) {
  WorldState& w = World();
  FilmPlayback& f = w.film;
  AnimaState& s = w.animas[a];
  if (f.anima != a) {
    EndAnima(a);
    return;
  }
  const int before = f.stream.frames_played;
  if (const script::AnimaEvent* e = script::FindAnimaEvent(a, s.sequence, before))
    script::ActivateMacroReady(script::FieldView(e->macro));
  std::string why;
  const movie::FilmStep r = movie::StepFilmStream(f.stream, &why);
  if (r == movie::FilmStep::Broken) {
    EndAnima(a);
    return;
  }
  if (r != movie::FilmStep::End) {
    DrawStreamFrame(a);
    if (f.fade && f.stream.frames_played + kFadeOutLead == f.stream.header.frame_count) f.fade_step = kFadeOutStep;
  }
  if (f.stream.frames_played < f.stream.header.frame_count) return;
  if (s.mode == kModeStreamLoop)
    movie::RewindFilmStream(f.stream);
  else
    EndAnima(a);
}

void SetMixing(int n) {
  FilmPlayback& f = World().film;
  f.fade = true;
  if (n >= 1) {
    f.fade_level = 0;
    f.fade_step = static_cast<int16_t>(std::min(n, int{kFadeFull}));
  } else {
    // Held at full until the fade-out 4 frames before the end.
    f.fade_level = kFadeFull;
    f.fade_step = 0;
  }
}

}  // namespace vv::world
