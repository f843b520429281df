// The action ring: opening it where the mouse is, its buttons pressed and
// released, the tool chosen, and closing it. Its pictures are placed anew
// each time they are shown, because loading the other cursor set replaces
// the bytes the draw objects were created over.
#include "game/action_ring.h"

#include <algorithm>
#include <span>

#include "game/cursor_state.h"
#include "game/game_state.h"
#include "game/inventory.h"
#include "game/global_assets.h"
#include "game/loop_state.h"
#include "gfx/sprites.h"
#include "scene/scene_state.h"
#include "scene/variables.h"
#include "shell/window.h"

namespace vv::game {
namespace {

// One ring state is shared by all the routines here. Opening places the ring near the pointer and
// sets the cursor mode to 0. HandleActionRing then has to be called repeatedly: it compares the
// mouse button and cursor point with the pressed flags, shows or hides button pictures, and on a
// release inside a button closes the ring and sets the tool.
ActionRingState g_ring;

// The result is a view into the asset's own bytes, so it is fetched again for each placement and
// not kept. A picture that can't be read gives an empty image, not an error.
gfx::Image16 Picture(const Asset& asset) {
  gfx::Image16 image;
  std::span<uint8_t> bytes(const_cast<uint8_t*>(asset.bytes.data()), asset.bytes.size());
  if (!gfx::ViewImage16(bytes, asset.name, &image, nullptr)) return {};
  return image;
}

const Asset& ButtonAsset(int button) {
  const GlobalAssets& a = Assets();
  switch (button) {
    case kRingPointer: return a.cursorSet.pointer;
    case kRingLook: return a.cursorSet.look;
    case kRingTake: return a.cursorSet.take;
    case kRingHit: return a.cursorSet.hit;
    default: return a.shootButton;
  }
}

bool HaveGun() { return scene::GetVariable(scene::Scenes().variables, "GUN") == 1; }

// The picture and its flag change together, because HandleActionRing places a picture only while
// the flag is false.
void HideButton(int button) {
  gfx::HideDrawObject(Game().ringButtonObjects[size_t(button)]);
  g_ring.pressed[size_t(button)] = false;
}

void ChooseTool(int tool) {
  CloseActionRing();
  GameState& g = Game();
  g.cursorMode = g.selectedTool = static_cast<int16_t>(tool);
  SetVerbOfTool(tool);
  SetAreaName(Loop(), "");
}

}  // namespace

ActionRingState& Ring() { return g_ring; }
void ResetActionRing() { g_ring = ActionRingState{}; }

// The horizontal limits move with the scroll; the vertical ones are fixed. The outer max wins when
// the ring doesn't fit, pinning it to the left or top margin.
RingCorner RingCornerFor(int mouse_x, int mouse_y, int scroll_x, int ring_w, int ring_h) {
  const int left = scroll_x + kRingLeftMargin, right = scroll_x + kRingRightEdge - ring_w;
  const int top = kRingTop, bottom = kRingBottomEdge - ring_h;
  // std::clamp would be undefined for a ring wider than the view.
  return {std::max(left, std::min(mouse_x - kRingFromMouseX, right)),
          std::max(top, std::min(mouse_y - kRingFromMouseY, bottom))};
}

// The edges themselves are outside: a button from x 10 with width 30 accepts 11 to 39. Without the
// gun the shoot button is never hit, so it can be neither shown nor chosen.
bool InsideRingButton(int button, int ring_x, int ring_y, int x, int y, bool gun) {
  if (button < 0 || button >= kRingButtons || (button == kRingShoot && !gun)) return false;
  const RingButtonPlace& b = kRingButtonPlaces[size_t(button)];
  const int x0 = ring_x + b.x, y0 = ring_y + b.y;
  return x > x0 && x < x0 + b.w && y > y0 && y < y0 + b.h;
}

bool ActionRingOpen() { return g_ring.open; }

void OpenActionRing() {
  GameState& g = Game();
  const shell::WindowState& w = shell::Window();
  const gfx::Image16 ring = Picture(Assets().cursorSet.ring);
  const RingCorner at = RingCornerFor(w.pointer_x, w.pointer_y, g.scrollX, ring.width, ring.height);
  g_ring.x = static_cast<int16_t>(at.x);
  g_ring.y = static_cast<int16_t>(at.y);
  g_ring.pressed = {};
  gfx::PlaceDrawObject(g.ringObject, at.x, at.y, ring);
  g_ring.open = true;
  g.cursorMode = 0;
}

void HandleActionRing() {
  if (!g_ring.open) return;
  const LoopState& l = Loop();
  const bool held = shell::Window().left_button != 0;
  const bool gun = HaveGun();
  for (int b = 0; b < kRingButtons; ++b) {
    const bool inside = InsideRingButton(b, g_ring.x, g_ring.y, l.cursorPointX, l.cursorPointY, gun);
    bool& pressed = g_ring.pressed[size_t(b)];
    // The press need not begin on the button: sliding onto it with the mouse button held presses
    // it too.
    if (held && inside && !pressed) {
      const RingButtonPlace& p = kRingButtonPlaces[size_t(b)];
      gfx::PlaceDrawObject(Game().ringButtonObjects[size_t(b)], g_ring.x + p.x, g_ring.y + p.y,
                           Picture(ButtonAsset(b)));
      pressed = true;
    } else if (pressed && !(held && inside)) {
      // Reached by releasing or by sliding off. Both hide the picture, but only a release still
      // inside chooses the tool, so sliding off cancels.
      HideButton(b);
      if (inside) {
        ChooseTool(kRingButtonPlaces[size_t(b)].tool);
        // ChooseTool has closed the ring and cleared every pressed flag, so the remaining buttons
        // must not be handled.
        return;
      }
    }
  }
}

void CloseActionRing() {
  // Closed, its pictures are hidden already; hiding redraws their rectangles.
  if (!g_ring.open) return;
  GameState& g = Game();
  gfx::HideDrawObject(g.ringObject);
  // Hides all the buttons, pressed or not, so no flag stays set for the next opening.
  for (int b = 0; b < kRingButtons; ++b) HideButton(b);
  g_ring.open = false;
}

}  // namespace vv::game
