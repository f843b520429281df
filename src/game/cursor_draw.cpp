// The display's cursor hook (DrawCursor): at every presented picture the
// cursor is placed centred on the mouse, alive only over something the
// current tool or item can act on, and a change of shape is shown as the
// old picture shrinking to a quarter and the new one growing back.
#include <algorithm>
#include <span>

#include "game/cursor_state.h"
#include "game/game_state.h"
#include "game/global_assets.h"
#include "game/hit_tests.h"
#include "game/inventory_screen.h"
#include "game/loop_seams.h"
#include "game/loop_state.h"
#include "game/widgets.h"
#include "gfx/pixels.h"
#include "gfx/sprites.h"
#include "scene/scene_state.h"
#include "script/interpreter.h"
#include "shell/window.h"

namespace vv::game {
namespace {

void HideCursor() {
  const int id = Game().cursorObject;
  if (gfx::IsDrawObjectShown(id) == 1) gfx::HideDrawObject(id);
}

void PlaceCentred(const gfx::Image16& picture) {
  const shell::WindowState& w = shell::Window();
  const int pw = picture.Empty() ? 0 : picture.width, ph = picture.Empty() ? 0 : picture.height;
  gfx::PlaceCursorObject(Game().cursorObject, w.pointer_x - pw / 2, w.pointer_y - ph / 2, picture);
}

// The picture at `scale` hundredths, in the state's own buffer.
gfx::Image16 Shrunk(CursorState& c, const gfx::Image16& picture, int scale) {
  if (picture.Empty()) return {};
  const int w = std::clamp(picture.width * scale / kMorphFull, 1, kMorphMaxSide);
  const int h = std::clamp(picture.height * scale / kMorphFull, 1, kMorphMaxSide);
  const std::span<uint16_t> out(c.shrunk.data(), static_cast<size_t>(w) * h);
  std::fill(out.begin(), out.end(), uint16_t{0});
  gfx::BoxScale16(w, h, gfx::StepForScale(static_cast<float>(scale) / kMorphFull, false), picture, out);
  return {w, h, c.shrunk.data()};
}

void StartMorph(CursorState& c) {
  c.morphing = true;
  c.morphScale = kMorphFull;
  c.morphStep = -kMorphStep;
  c.morphTurned = false;
  c.morphFrom = c.drawn;
}

}  // namespace

bool CursorMorphing() { return Cursor().morphing; }

void EndMorph(CursorState& c) {
  c.morphing = false;
  c.morphScale = kMorphFull;
  c.morphStep = 0;
}

bool StepMorph(CursorState& c) {
  if (!c.morphing) return false;
  c.morphScale += c.morphStep;
  if (!c.morphTurned && c.morphScale <= kMorphTurn) {
    c.morphStep = kMorphStep;
    c.morphTurned = true;
  }
  if (c.morphTurned && c.morphScale >= kMorphFull) EndMorph(c);
  return c.morphing;
}

bool CursorWouldAct(int x, int y, int cursor_mode) {
  if (cursor_mode < 0 || cursor_mode > 5) return false;
  const int area = AreaAt(x, y, cursor_mode, AreaUse::Hover);
  if (area >= 0)
    return script::MacroExists(script::ClickMacroName(scene::Scenes().areas.areas[size_t(area)].name.view()));
  CharacterTarget hit;
  return SpriteAt(x, y, &hit) && script::MacroExists(script::ClickMacroName(hit.Name()));
}

void DrawGameCursor() {
  CursorState& c = Cursor();
  const GameState& g = Game();
  const shell::WindowState& w = shell::Window();
  ++c.presentations;
  if (!w.game_cursor_shown || w.system_cursor_mode) {
    HideCursor();
    return;
  }
  if (Widgets().open_count > 0 && c.presentations % kDialogFollowEvery == 0) FollowMouse(c);
  if (g.sceneLoading) {
    PlaceCentred(CursorPicture(Assets().waitCursor[size_t(g.loadingCursorFrame % kWaitCursorShown)]));
    return;
  }
  // A choice list waits for a click while the macro that opened it still
  // blocks, so control stays off: the plain pointer is shown all the same,
  // or the player could not see which line he is about to pick.
  if (Seams().talk_shown().choice && gfx::Sprites().cursor_draw_allowed) {
    c.idle = true;
    PlaceCentred(c.picture);
    return;
  }
  if (!g.playerControl || !gfx::Sprites().cursor_draw_allowed || Loop().cursorHidden) {
    c.idle = true;
    HideCursor();
    return;
  }
  const int mode = g.cursorMode;
  if (c.drawnMode >= 0 && mode != c.drawnMode) StartMorph(c);
  const gfx::Image16 picture = c.picture;
  if (!c.morphing) {
    const LoopState& l = Loop();
    // Over the inventory screen the cursor acts on the grid's items, not on
    // the scene behind it.
    const InventoryScreenState& inv = InventoryScreen();
    c.idle = inv.open ? !inv.cursorAlive : !CursorWouldAct(l.cursorPointX, l.cursorPointY, mode);
    PlaceCentred(picture);
  } else {
    c.idle = true;
    const bool going_on = StepMorph(c);
    const gfx::Image16& shown = c.morphTurned ? picture : c.morphFrom;
    PlaceCentred(going_on ? Shrunk(c, shown, c.morphScale) : picture);
  }
  c.drawnMode = mode;
  c.drawn = picture;
}

}  // namespace vv::game
