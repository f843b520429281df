// SHOWE, HIDEE, SETPOSITIONE, SETPOSITIONEV, MOVEE, MOVEEP, SETPOSITIONEMIX,
// EOVERE, BRIGHTNESSE, BRIGHTNESS and SHADOWBY. An element operand that
// resolved to -1, or any element once a scene change has taken the scene's
// draw objects away, does nothing.
#include <algorithm>
#include <cmath>

#include "game/element_drawing.h"
#include "game/loop_commands.h"
#include "game/loop_seams.h"
#include "game/loop_state.h"
#include "gfx/colour.h"
#include "gfx/image.h"
#include "gfx/pixels.h"
#include "gfx/sprites.h"
#include "scene/scene_state.h"

namespace vv::game {
namespace {

constexpr int kParkX = 0;
constexpr int kParkY = 500;
// In this scene a move to the subtitle's corner first takes the subtitle away.
constexpr int kSubtitleScene = 38;
constexpr int kSubtitleX = 160;
constexpr int kSubtitleY = 120;

scene::SceneElement& Element(int e) { return scene::Scenes().description.elements[size_t(e)]; }

void ShowE(script::Step& step) {
  const int e = step.cmd.Arg(1);
  if (!ElementUsable(e)) return;
  Loop().elementHidden[size_t(e)] = false;
  const int index = gfx::FindDrawObject(Element(e).drawObject);
  // Held back from the scene's first drawing: it has never been placed.
  if (index >= 0 && gfx::Sprites().objects[index].w == 0) PlaceElement(e);
  else gfx::ShowDrawObject(Element(e).drawObject);
}

void HideE(script::Step& step) {
  const int e = step.cmd.Arg(1);
  if (!ElementUsable(e)) return;
  Loop().elementHidden[size_t(e)] = true;
  gfx::HideDrawObject(Element(e).drawObject);
}

void SetPositionE(script::Step& step) {
  const script::CommandRecord& c = step.cmd;
  const int e = c.Arg(3);
  if (!ElementUsable(e)) return;
  const int x = script::ValueOf(c.Arg(1), c.Arg(4)), y = script::ValueOf(c.Arg(2), c.Arg(5));
  scene::SceneElement& el = Element(e);
  // A picture decoded from 8 bits only ever leaves the picture this way.
  if (el.from8Bit && !(x == kParkX && y == kParkY)) return;
  if (scene::Scenes().sceneNumber == kSubtitleScene && x == kSubtitleX && y == kSubtitleY &&
      Seams().talk_shown().subtitle)
    Seams().hide_subtitle();
  el.x = static_cast<int16_t>(x);
  el.y = static_cast<int16_t>(y);
  PlaceElement(e);
}

void SetPositionEV(script::Step& step) {
  const int e = step.cmd.Arg(3);
  if (!ElementUsable(e)) return;
  scene::SceneElement& el = Element(e);
  el.x = step.cmd.Arg(1);
  el.y = step.cmd.Arg(2);
  const int index = gfx::FindDrawObject(el.drawObject);
  if (index < 0) return;
  gfx::DrawObject& o = gfx::Sprites().objects[index];
  o.x = el.x;
  o.y = el.y;
}

void MoveE(script::Step& step) {
  const int e = step.cmd.Arg(3);
  if (!ElementUsable(e) || Element(e).from8Bit) return;
  scene::SceneElement& el = Element(e);
  el.x = static_cast<int16_t>(el.x + step.cmd.Arg(1));
  el.y = static_cast<int16_t>(el.y + step.cmd.Arg(2));
  PlaceElement(e);
}

void MoveEP(script::Step& step) {
  const int e = step.cmd.Arg(3);
  if (!ElementUsable(e)) return;
  scene::SceneElement& el = Element(e);
  el.x = static_cast<int16_t>(el.x + step.cmd.Arg(1));
  el.y = static_cast<int16_t>(el.y + step.cmd.Arg(2));
}

// The element's picture blended by `mix` over the scene under it; the
// target element's draw object shows the result at (x, y).
void SetPositionEMix(script::Step& step) {
  const script::CommandRecord& c = step.cmd;
  const int e = c.Arg(3), target = c.Arg(7);
  if (!ElementUsable(e) || !ElementUsable(target)) return;
  scene::SceneDescription& d = scene::Scenes().description;
  scene::SceneElement& el = Element(e);
  const int x = script::ValueOf(c.Arg(1), c.Arg(4)), y = script::ValueOf(c.Arg(2), c.Arg(5));
  el.x = static_cast<int16_t>(x);
  el.y = static_cast<int16_t>(y);
  const int index = gfx::FindDrawObject(Element(target).drawObject);
  if (index < 0 || gfx::Sprites().objects[index].kind != gfx::kKindImage16) return;
  const std::span<const uint8_t> image = scene::ElementDrawImage(d, e);
  std::span<uint8_t> bytes(const_cast<uint8_t*>(image.data()), image.size());
  gfx::Image16 picture16;
  gfx::Image8 picture8;
  const bool is16 = el.kind != 8 && gfx::ViewImage16(bytes, el.name.view(), &picture16, nullptr);
  const bool is8 = el.kind == 8 && gfx::ViewImage8(bytes, el.name.view(), &picture8, nullptr);
  if (!is16 && !is8) return;
  const int w = is16 ? picture16.width : picture8.width, h = is16 ? picture16.height : picture8.height;
  std::vector<uint16_t>& pixels = Loop().mixPictures[size_t(target)];
  pixels.assign(size_t(w) * size_t(h), 0);
  const int depth = gfx::Sprites().objects[index].depth;
  gfx::ComposeRegion(x, y, w, h, depth - 1, 0, 0, w, pixels.data(), Element(target).drawObject, false);
  if (is16) gfx::Translucent16(c.Arg(6), picture16, pixels);
  else gfx::Translucent8(c.Arg(6), picture8, pixels);
  gfx::PlaceDrawObject(Element(target).drawObject, x, y, gfx::Image16{w, h, pixels.data()});
}

// Exchanges in the sprite layer until the first lies just above the second.
void EOverE(script::Step& step) {
  const int first = step.cmd.Arg(1), second = step.cmd.Arg(2);
  if (!ElementUsable(first) || !ElementUsable(second) || first == second) return;
  const int a = Element(first).drawObject, b = Element(second).drawObject;
  for (int guard = 0; guard < gfx::kMaxDrawObjects; ++guard) {
    const int ia = gfx::FindDrawObject(a), ib = gfx::FindDrawObject(b);
    if (ia < 0 || ib < 0 || ia > ib) return;
    gfx::RaiseDrawObject(a);
    if (gfx::FindDrawObject(a) == ia) return;  // nothing above it to pass
  }
}

// Each component of the first 128 colours times the factor, at most its
// largest value. A colour that comes out as 0 would turn transparent: it
// becomes 1; the transparent colour itself stays as it is.
void BrightnessE(script::Step& step) {
  const int e = step.cmd.Arg(1);
  if (!ElementUsable(e)) return;
  scene::SceneElement& el = Element(e);
  if (el.kind != 8 || el.from8Bit) return;
  gfx::Image8 picture;
  if (!gfx::ViewImage8(el.image, el.name.view(), &picture, nullptr)) return;
  const float f = step.cmd.real;
  auto scale = [f](int v, int most) {
    const float r = static_cast<float>(v) * f;
    return !(r > 0.0f) ? 0 : std::min(most, static_cast<int>(r));
  };
  for (int i = 0; i < gfx::kPaletteColours; ++i) {
    uint16_t& colour = picture.palette[i];
    if (colour == 0) continue;
    const int r = scale(colour >> 11, 31), g = scale((colour >> 5) & 63, 63), b = scale(colour & 31, 31);
    colour = static_cast<uint16_t>(r << 11 | g << 5 | b);
    if (colour == 0) colour = 1;
  }
}

void Brightness(script::Step& step) { Seams().set_hero_brightness(step.cmd.real); }

// The element is named by its word; the shadow goes into the background.
void ShadowBy(script::Step& step) {
  if (Game().sceneChangePending) return;
  const int e = scene::FindElement(scene::Scenes().description, scene::UpperCase(script::FieldView(step.cmd.text1)));
  if (e < 0) return;
  Seams().stamp_element_shadow(e, step.cmd.Arg(1), step.cmd.Arg(2), step.cmd.Arg(3));
}

}  // namespace

void InstallElementCommands() {
  InstallCommand("SHOWE", &ShowE);
  InstallCommand("HIDEE", &HideE);
  InstallCommand("SETPOSITIONE", &SetPositionE);
  InstallCommand("SETPOSITIONEV", &SetPositionEV);
  InstallCommand("MOVEE", &MoveE);
  InstallCommand("MOVEEP", &MoveEP);
  InstallCommand("SETPOSITIONEMIX", &SetPositionEMix);
  InstallCommand("EOVERE", &EOverE);
  InstallCommand("BRIGHTNESSE", &BrightnessE);
  InstallCommand("BRIGHTNESS", &Brightness);
  InstallCommand("SHADOWBY", &ShadowBy);
}

}  // namespace vv::game
