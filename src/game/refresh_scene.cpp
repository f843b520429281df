// The scene's first drawing: plain, or the cross-fade from the picture the
// player saw last (32 fade steps 70 ms apart, in scene 201 with the FIR
// pictures over it). Both end on the same picture: the background with
// every element HIDEE has not held back.
#include <algorithm>
#include <string>

#include "game/element_drawing.h"
#include "game/film_seams.h"
#include "game/game_state.h"
#include "game/global_assets.h"
#include "game/loop_state.h"
#include "game/scene_switch.h"
#include "game/trace.h"
#include "gfx/display.h"
#include "gfx/pixels.h"
#include "gfx/sprites.h"
#include "gfx/surface.h"
#include "scene/scene_state.h"
#include "shell/app.h"
#include "shell/timing.h"
#include "shell/window.h"

namespace vv::game {
namespace {

constexpr size_t kFirePictureBytes = 200000;

void PlaceShownElements() {
  const scene::SceneDescription& d = scene::Scenes().description;
  const LoopState& l = Loop();
  for (int e = 0; e < d.elementCount && e < scene::kMaxElements; ++e)
    if (!l.elementHidden[size_t(e)]) PlaceElement(e);
}

void DrawPlain() {
  const gfx::SpriteLayerState& sprites = gfx::Sprites();
  if (!sprites.background.Empty()) gfx::DrawImage16(0, 0, sprites.background);
  PlaceShownElements();
}

// FIR00 .. FIR31 over the fade of scene 201, one per step.
void DrawFirePicture(int step) {
  CrossFadeState& c = CrossFade();
  scene::FileSource* global = scene::Scenes().globalFiles;
  const auto& names = Assets().fireNames;
  const std::string name(names[size_t(step)].data());
  if (!global || name.empty() || global->Load(name, c.fire, kFirePictureBytes) != scene::LoadOutcome::Ok) return;
  gfx::Image16 image;
  if (!gfx::ViewImage16(c.fire, name, &image, nullptr)) return;
  gfx::DrawImage16(kFireX, kFireY, image);
  ++c.firePictures;
}

void RunCrossFade(int old_view_x) {
  CrossFadeState& c = CrossFade();
  gfx::SpriteLayerState& sprites = gfx::Sprites();
  const gfx::Image16& bg = sprites.background;
  c.steps = c.firePictures = 0;
  TraceCrossFade();

  // The new picture, drawn into the snapshot by placing the elements.
  const size_t pixels = static_cast<size_t>(bg.width) * static_cast<size_t>(bg.height);
  c.picture.assign(bg.pixels, bg.pixels + pixels);
  const gfx::Image16 picture{bg.width, bg.height, c.picture.data()};
  sprites.snapshot = picture;
  sprites.snapshot_mode = true;
  PlaceShownElements();

  // The view the player saw, and the same view of the new scene.
  const int w = gfx::kScreenWidth, h = gfx::kScreenHeight;
  const int view_x = Game().scrollX;
  c.fading.assign(size_t(w) * size_t(h), 0);
  c.target.assign(size_t(w) * size_t(h), 0);
  gfx::SaveRect(old_view_x, 0, w, h, w, 0, 0, c.fading.data());
  const int tw = std::clamp(bg.width - view_x, 0, w), th = std::min(bg.height, h);
  if (tw > 0 && th > 0) gfx::CopyRect(view_x, 0, tw, th, bg.width, c.picture.data(), 0, 0, w, c.target.data());
  gfx::Image16 fading{w, h, c.fading.data()};
  const gfx::Image16 target{w, h, c.target.data()};

  const bool fire = scene::Scenes().sceneNumber == kFireScene;
  for (int step = 0; step < kCrossFadeSteps; ++step) {
    shell::MarkTime();
    gfx::FadeStep(target, fading);
    gfx::RestoreRect(view_x, 0, w, h, w, 0, 0, c.fading.data());
    if (fire) DrawFirePicture(step);
    ++c.steps;
    if (shell::PumpMessages()) shell::FatalExit("Oh!");
    shell::WaitSinceMark(kCrossFadeStepMs);
  }
  // The whole new picture, also outside the view and under the FIR
  // pictures: the fade ends where the plain drawing would.
  gfx::DrawImage16(0, 0, picture);
  sprites.snapshot_mode = false;
  sprites.snapshot = gfx::Image16{};
}

void Refresh(bool may_fade) {
  GameState& g = Game();
  LoopState& l = Loop();
  gfx::SpriteLayerState& sprites = gfx::Sprites();
  const int old_view_x = gfx::Display().view_offset_x;
  sprites.cursor_draw_allowed = false;
  SetScrollX(scene::Scenes().description.initialScrollX);
  g.gameFrozen = true;
  const bool fade = may_fade && l.crossFadeRequested && !sprites.background.Empty();
  l.crossFadeRequested = false;
  if (fade)
    RunCrossFade(old_view_x);
  else
    DrawPlain();
  g.gameFrozen = false;
  sprites.cursor_draw_allowed = true;
}

}  // namespace

CrossFadeState& CrossFade() {
  static CrossFadeState state;
  return state;
}

void RefreshScene() { Refresh(true); }
void RefreshScenePlain() { Refresh(false); }

}  // namespace vv::game
