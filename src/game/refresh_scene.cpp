// The scene's first drawing as long as the films' scene refresh is not
// there: the view at the scene's initial scroll, the background, and every
// element HIDEE has not held back, at once (a requested cross-fade is
// dropped). The animas show their first frame when they first play.
#include "game/element_drawing.h"
#include "game/loop_seams_interim.h"
#include "game/loop_state.h"
#include "game/scene_switch.h"
#include "gfx/sprites.h"
#include "gfx/surface.h"
#include "scene/scene_state.h"

namespace vv::game::interim {

void RefreshSceneAtOnce() {
  ++InterimCalls().sceneRefreshes;
  GameState& g = Game();
  LoopState& l = Loop();
  gfx::SpriteLayerState& sprites = gfx::Sprites();
  const scene::SceneDescription& d = scene::Scenes().description;
  sprites.cursor_draw_allowed = false;
  SetScrollX(d.initialScrollX);
  g.gameFrozen = true;
  l.crossFadeRequested = false;
  if (!sprites.background.Empty()) gfx::DrawImage16(0, 0, sprites.background);
  for (int e = 0; e < d.elementCount && e < scene::kMaxElements; ++e)
    if (!l.elementHidden[size_t(e)]) PlaceElement(e);
  g.gameFrozen = false;
  sprites.cursor_draw_allowed = true;
}

}  // namespace vv::game::interim
