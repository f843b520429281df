// What the cursor points at and what a click does: the exit arrows, the
// tool chooser, the item bar, the scroll zones, a click on the scene (an
// area, then a sprite, then the floor) and the panorama's edge scrolling.
#include "game/game_state.h"
#include "game/hit_tests.h"
#include "game/inventory.h"
#include "game/loop_seams.h"
#include "game/loop_state.h"
#include "game/loop_steps.h"
#include "game/trace.h"
#include "input/keyboard.h"
#include "platform/keys.h"
#include "scene/point_tests.h"
#include "scene/scene_state.h"
#include "script/interpreter.h"
#include "shell/window.h"

namespace vv::game {
namespace {

// The two scroll modes double as zone numbers: the same value goes into cursorMode and scrollZone,
// and 0 stands for no zone.
constexpr int kScrollLeftMode = 20;
constexpr int kScrollRightMode = 21;
// Both tests are strict, so the zones cover x below 30 and x from 611 on.
constexpr int kScrollZoneLeft = 30;    // the zones: this close to the view's edges
constexpr int kScrollZoneRight = 610;
constexpr int kPanoramaEdge = 20;
constexpr int kViewWidth = 640;
constexpr std::string_view kWalkAreaName = "WALKAREA";
constexpr std::string_view kHeroName = "VASK";
constexpr std::string_view kNoReactionPrefix = "PIERDOLA-";

struct ExitArrow {
  std::string_view area;
  int16_t mode;
};
constexpr ExitArrow kExitArrows[] = {{"LEWO", 10}, {"PRAWO", 11}, {"DOL", 13}, {"TO_IN", 14}, {"UP", 15}, {"TO_OUT", 17}};

bool IsScrollMode(int mode) { return mode == kScrollLeftMode || mode == kScrollRightMode; }

// One coordinate that differs from the unset value is enough for a point to count as set.
bool PointSet(scene::Point16 p) { return p.x != kUnsetScrollPoint || p.y != kUnsetScrollPoint; }

// The interpreter names click macros by the held item it knows of.
void LetScriptsSeeHeldItem() {
  // This has to run before ClickOn asks for a macro name, or the name would be built from an
  // outdated held item.
  script::InterpreterState& s = script::Interp();
  const InventoryState& inv = Inventory();
  s.item_held = inv.heldItem;
  script::SetField(s.held_item_name, inv.heldItem ? inv.heldItemName.view() : std::string_view{});
}

int ScrollZoneUnderCursor() {
  const GameState& g = Game();
  if (!g.wideScene) return 0;
  const int x = shell::Window().client_mouse_x;
  // A side already at its scroll limit gives no zone, so a click there stays available to the
  // scene.
  if (x < kScrollZoneLeft && g.scrollX > g.minScrollX) return kScrollLeftMode;
  if (x > kScrollZoneRight && g.scrollX < g.maxScrollX) return kScrollRightMode;
  return 0;
}

// With both scroll points set, the hero first walks to the side's point
// (unless talking holds him or a turn is queued); the view then scrolls.
void ClickInScrollZone(int zone) {
  const LoopState& l = Loop();
  if (PointSet(l.scrollPointLeft) && PointSet(l.scrollPointRight)) {
    Seams().close_action_ring();
    const TalkShown talk = Seams().talk_shown();
    if (!talk.choice && !talk.line && !talk.subtitle && !Seams().hero_busy()) {
      const float x = Seams().hero_pose().x;
      // The hero walks only from beyond the opposite point. With the points at x 200 and 400, a
      // left click sends him to 200 from 450, but not from 300.
      if (zone == kScrollLeftMode && x > l.scrollPointRight.x)
        Seams().hero_walk_to(l.scrollPointLeft.x, l.scrollPointLeft.y);
      else if (zone == kScrollRightMode && x < l.scrollPointLeft.x)
        Seams().hero_walk_to(l.scrollPointRight.x, l.scrollPointRight.y);
    }
  }
  // The request is set whether or not a walk was ordered above.
  Game().scrollRequest = zone == kScrollLeftMode ? -1 : 1;
}

// A target under the click: its macro for the verb (or the held item);
// with an item, the "no reaction" macro, then the hero's default reply.
// Returns the macro started, or "" when none.
std::string ClickOn(std::string_view target, int click_x) {
  GameState& g = Game();
  const bool item = Inventory().heldItem;
  if (!item && g.cursorMode == 0 && g.vaskIsMenu && target == kHeroName) {
    // A true result means the screen's option button was used; OpenMenuIfAsked picks the flag up.
    if (Seams().run_inventory_screen()) Loop().menuRequested = true;
    return "inventory";
  }
  std::string name = script::ClickMacroName(target);
  int m = script::ActivateMacroReady(name);
  // Settled before the fallback reuses m. If the first macro gives -1 and the fallback gives 5,
  // item_used stays false, so the item is put back although a macro started and its name is
  // returned.
  const bool item_used = m >= 0 && item;
  if (m < 0 && item) {
    name = std::string(kNoReactionPrefix) + std::string(target);
    m = script::ActivateMacroReady(name);
    if (m < 0) Seams().give_default_reply(click_x);
  }
  if (m >= 0) script::StopOutMacros(m);
  if (item && !item_used) PutBackHeldItem();
  return m >= 0 ? name : std::string{};
}

}  // namespace

void ChooseExitCursor() {
  GameState& g = Game();
  LoopState& l = Loop();
  // Past this test selectedTool is 0, so the mode below falls back to 0 as soon as the cursor
  // leaves an exit area.
  if (Seams().action_ring_open() || g.selectedTool != 0 || IsScrollMode(g.cursorMode)) return;
  const int a = AreaAt(l.cursorPointX, l.cursorPointY, g.cursorMode, AreaUse::Click);
  const std::string_view name = a >= 0 ? scene::Scenes().areas.areas[size_t(a)].name.view() : kNoAreaName;
  if (!Inventory().heldItem && !Seams().talk_shown().choice) {
    int16_t mode = g.selectedTool;
    for (const ExitArrow& e : kExitArrows)
      if (e.area == name) mode = e.mode;
    g.cursorMode = mode;
  }
  // The area name is updated even when a held item or a talk choice keeps the cursor mode
  // unchanged.
  SetAreaName(l, name);
}

void HandleToolChooser() {
  const GameState& g = Game();
  const LoopState& l = Loop();
  // The ring's state is asked anew at each step, so a ring opened by the right press is handled in
  // the same call.
  if (Seams().action_ring_open() && input::KeyDown(platform::kScanEscape)) Seams().close_action_ring();
  if (l.rightPressed && !Seams().action_ring_open() && !Inventory().heldItem && !Seams().talk_shown().face &&
      !g.noWalkScene && g.playerControl)
    Seams().open_tool_chooser();
  if (Seams().action_ring_open()) Seams().handle_action_ring();
}

void OfferClickToItemBar() {
  LoopState& l = Loop();
  // The press is cleared only when the seam takes it; otherwise it remains for HandleSceneClick.
  if (l.leftPressed && Inventory().heldItem && Seams().held_item_click()) l.leftPressed = false;
}

void HandleScrollZones() {
  GameState& g = Game();
  LoopState& l = Loop();
  const bool zones = !g.noWalkScene && !Inventory().heldItem && !Seams().talk_shown().choice;
  const int zone = zones ? ScrollZoneUnderCursor() : 0;
  if (zone != l.scrollZone) {
    // Saved only when coming from no zone, so a jump from one edge to the other cannot save a
    // scroll mode. Mode 10 becomes 20 in the left zone and 10 again on leaving, or 0 if the ring
    // is open.
    if (l.scrollZone == 0) l.savedCursorMode = g.cursorMode;
    g.cursorMode = static_cast<int16_t>(zone != 0 ? zone : Seams().action_ring_open() ? 0 : l.savedCursorMode);
    l.scrollZone = static_cast<int16_t>(zone);
  }
  if (zone != 0 && l.leftPressed && g.playerControl) {
    // Consumed here so that the scene does not act on the same press.
    l.leftPressed = false;
    ClickInScrollZone(zone);
  }
}

void HandleSceneClick() {
  GameState& g = Game();
  LoopState& l = Loop();
  // These early returns leave leftPressed set; the press is consumed only once the scene really
  // handles it.
  if (!l.leftPressed || !g.playerControl || Seams().action_ring_open() || l.scrollZone != 0 || Seams().hero_busy())
    return;
  if (l.blocking) return;
  l.leftPressed = false;
  LetScriptsSeeHeldItem();
  const int x = l.cursorPointX, y = l.cursorPointY;
  bool walk_area = false;
  std::string target;
  const int a = AreaAt(x, y, g.cursorMode, AreaUse::Click);
  if (a >= 0) {
    const std::string_view name = scene::Scenes().areas.areas[size_t(a)].name.view();
    // The walk area is no target of its own: a sprite standing in it can still be hit, and failing
    // that the flag allows a walk without the floor test.
    if (name == kWalkAreaName) walk_area = true;
    else target = std::string(name);
  }
  CharacterTarget sprite;
  if (target.empty() && SpriteAt(x, y, &sprite)) target = std::string(sprite.Name());
  if (!target.empty()) {
    // The click is carried out inside this argument, so dropping the trace call would drop the
    // click too.
    TraceClick(x, y, target, ClickOn(target, x));
    return;
  }
  if (g.cursorMode == 0 && (walk_area || scene::PointInWalkArea(scene::Scenes().description, x, y) != 0)) {
    Seams().hero_walk_to(x, y);
    TraceClick(x, y, "", "walk");
    return;
  }
  // Reached when nothing was hit and no walk began; the walk branch above does not put a held item
  // back.
  if (Inventory().heldItem) PutBackHeldItem();
  TraceClick(x, y, "", "");
}

void ScrollPanoramaAtEdges() {
  GameState& g = Game();
  // Serves just the scenes that HandleScrollZones leaves out. No click is needed: x below 20 or
  // from 620 on asks for a scroll, and between them an earlier request is left as it is.
  if (!g.noWalkScene) return;
  const int x = shell::Window().client_mouse_x;
  if (x < kPanoramaEdge) g.scrollRequest = -1;
  else if (x >= kViewWidth - kPanoramaEdge) g.scrollRequest = 1;
}

}  // namespace vv::game
