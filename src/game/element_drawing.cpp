// Placing scene elements.
#include "game/element_drawing.h"

#include "game/game_state.h"
#include "gfx/image.h"
#include "gfx/sprites.h"
#include "scene/scene_state.h"

namespace vv::game {

bool ElementUsable(int e) {
  const scene::SceneDescription& d = scene::Scenes().description;
  // The second upper bound keeps e below kMaxElements even if the scene's elementCount is larger.
  return e >= 0 && e < d.elementCount && e < scene::kMaxElements && !Game().sceneChangePending;
}

void PlaceElement(int e) {
  scene::SceneDescription& d = scene::Scenes().description;
  // The range tests are repeated here, but not the one for a pending scene change: a command that
  // must respect it asks ElementUsable first.
  if (e < 0 || e >= d.elementCount || e >= scene::kMaxElements) return;
  const scene::SceneElement& el = d.elements[size_t(e)];
  const std::span<const uint8_t> image = scene::ElementDrawImage(d, e);
  // The loader checked the pictures; the views only let the sprite layer read them.
  std::span<uint8_t> bytes(const_cast<uint8_t*>(image.data()), image.size());
  // Every kind other than 8 is read as a 16-bit picture. When the view fails, nothing is placed
  // and the draw object is left alone.
  if (el.kind == 8) {
    gfx::Image8 view;
    if (gfx::ViewImage8(bytes, el.name.view(), &view, nullptr))
      gfx::PlaceDrawObject(el.drawObject, el.x, el.y, view, gfx::kKeepScale);
  } else {
    gfx::Image16 view;
    if (gfx::ViewImage16(bytes, el.name.view(), &view, nullptr)) gfx::PlaceDrawObject(el.drawObject, el.x, el.y, view);
  }
}

}  // namespace vv::game
