// The cursor's picture for each mode and its animation: the frame families,
// their rates and idle rules, the pointer that follows the mouse, and the
// look tool's magnifying glass built from the scene under the mouse.
#include <algorithm>
#include <span>

#include "game/cursor_state.h"
#include "game/game_state.h"
#include "game/game_tick.h"
#include "game/global_assets.h"
#include "game/inventory.h"
#include "game/loop_steps.h"
#include "gfx/display.h"
#include "gfx/pixels.h"
#include "gfx/sprites.h"
#include "shell/window.h"

namespace vv::game {
namespace {

// A scene pixel that happens to be black would read as transparent inside
// the glass; it is shown as the darkest visible colour instead.
constexpr uint16_t kVisibleBlack = 0x0821;

template <size_t N>
gfx::Image16 Frame(const std::array<Asset, N>& family, int frame) {
  return CursorPicture(family[size_t(std::clamp(frame, 0, int(N) - 1))]);
}

int ExitFamily(int mode) {
  switch (mode) {
    case 10: return kExitLeft;
    case 11: return kExitRight;
    case 13: return kExitDown;
    case 14: return kExitIn;
    case 15: return kExitUp;
    case 17: return kExitOut;
    case 20: return kScrollLeft;
    case 21: return kScrollRight;
    default: return -1;
  }
}

gfx::Image16 PictureForMode(const CursorState& c, int mode) {
  const GlobalAssets& a = Assets();
  if (Seams().action_ring_open()) return CursorPicture(a.pointer);
  switch (mode) {
    case 0: return Frame(a.pointerFrames, c.frame);
    case 1: {
      const shell::WindowState& w = shell::Window();
      return BuildLens(c.frame, w.pointer_x, w.pointer_y);
    }
    case 2: return Frame(a.hitFrames, c.frame);
    case 3: return Frame(a.shootFrames, c.frame);
    case 4: return Frame(a.takeFrames, c.frame);
    case 5: return Inventory().heldPicture.View();
    default: break;
  }
  const int family = ExitFamily(mode);
  if (family < 0) return CursorPicture(a.pointer);
  return Frame(a.exitCursors[size_t(family)], c.frame);
}

// One step back and forth between `lo` and `hi`.
void PingPong(CursorState& c, int lo, int hi) {
  if (c.frame < lo) {
    c.frame = lo;
    c.direction = 1;
    return;
  }
  if (c.frame > hi) {
    c.frame = hi;
    c.direction = -1;
    return;
  }
  if (hi == lo) return;
  if (c.frame + c.direction > hi || c.frame + c.direction < lo) c.direction = -c.direction;
  c.frame += c.direction;
}

// Runs on in its direction until it reaches `stop`.
void RunOnUntil(CursorState& c, int lo, int hi, int stop) {
  if (c.frame != stop) PingPong(c, lo, hi);
}

}  // namespace

gfx::Image16 CursorPicture(const Asset& asset) {
  gfx::Image16 image;
  std::span<uint8_t> bytes(const_cast<uint8_t*>(asset.bytes.data()), asset.bytes.size());
  if (!gfx::ViewImage16(bytes, asset.name, &image, nullptr)) return {};
  return image;
}

// Moving right steps towards the last pointer frame, left towards the
// first; a still mouse drifts back to the middle one.
void FollowMouse(CursorState& c) {
  const int x = shell::Window().pointer_x;
  constexpr int last = kPointerFrames - 1;
  if (c.frame > last) c.frame = last;
  if (x > c.lastPointerX) c.frame = std::min(c.frame + 1, last);
  else if (x < c.lastPointerX) c.frame = std::max(c.frame - 1, 0);
  else if (c.frame > kPointerRestFrame) --c.frame;
  else if (c.frame < kPointerRestFrame) ++c.frame;
  c.lastPointerX = x;
}

gfx::Image16 BuildLens(int frame, int mouse_x, int mouse_y) {
  const GlobalAssets& a = Assets();
  frame = std::clamp(frame, 0, kLookFrames - 1);
  const gfx::Image16 rim = CursorPicture(a.lookFrames[size_t(frame)]);
  gfx::Image8 mask;
  {
    const Asset& m = a.lensMasks[size_t(frame)];
    std::span<uint8_t> bytes(const_cast<uint8_t*>(m.bytes.data()), m.bytes.size());
    if (!gfx::ViewImage8(bytes, m.name, &mask, nullptr) || mask.Empty()) return rim;
  }
  CursorState& c = Cursor();
  const int w = std::min(mask.width, kLensMaxSide), h = std::min(mask.height, kLensMaxSide);
  const int sw = (w + 1) / kLensMagnification, sh = (h + 1) / kLensMagnification;
  uint16_t* source = c.lensSource.data();
  std::fill_n(source, sw * sh, uint16_t{0});
  // The part of the source square that lies on the work surface, composed
  // from every layer below the cursor.
  const int sx = mouse_x - kLensSourceOffset, sy = mouse_y - kLensSourceOffset;
  const int x0 = std::max(sx, 0), y0 = std::max(sy, 0);
  const int x1 = std::min(sx + sw, gfx::kWorkWidth), y1 = std::min(sy + sh, gfx::kWorkHeight);
  if (x1 > x0 && y1 > y0)
    gfx::ComposeRegion(x0, y0, x1 - x0, y1 - y0, gfx::kCursorDepth - 1, x0 - sx, y0 - sy, sw, source, -1, false);
  uint16_t* out = c.lens.data();
  for (int j = 0; j < h; ++j) {
    const uint8_t* m = mask.pixels + static_cast<size_t>(j) * mask.width;
    const uint16_t* s = source + static_cast<size_t>(j / kLensMagnification) * sw;
    uint16_t* o = out + static_cast<size_t>(j) * w;
    for (int i = 0; i < w; ++i) {
      const uint16_t p = s[i / kLensMagnification];
      o[i] = mask.Colour(m[i]) == 0 ? uint16_t{0} : p == 0 ? kVisibleBlack : p;
    }
  }
  // The lens frame over it, centred and cut to the glass.
  if (!rim.Empty()) {
    const int ox = (w - rim.width) / 2, oy = (h - rim.height) / 2;
    const int fx = std::max(-ox, 0), fy = std::max(-oy, 0);
    const int cw = std::min(rim.width - fx, w - std::max(ox, 0)), ch = std::min(rim.height - fy, h - std::max(oy, 0));
    if (cw > 0 && ch > 0)
      gfx::CopyRectTransparent(fx, fy, cw, ch, rim.width, rim.pixels, std::max(ox, 0), std::max(oy, 0), w, out);
  }
  return {w, h, out};
}

void UpdateCursor() {
  CursorState& c = Cursor();
  // The click point waits while the shape changes, but a button pressed
  // meanwhile must act where the player sees the cursor, not where it was a
  // third of a second ago: the change ends at once and the point catches up.
  if (c.morphing && shell::Window().mouse_buttons != 0) {
    EndMorph(c);
    UpdateCursorPoint();
  }
  c.picture = PictureForMode(c, Seams().talk_shown().choice ? 0 : Game().cursorMode);
  AnimateCursor();
}

void AnimateCursor() {
  TickState& t = Ticks();
  if (t.cursorDelay > 0) return;
  t.cursorDelay = kCursorDelayTicks;
  CursorState& c = Cursor();
  const GameState& g = Game();
  const uint32_t tick = ++c.cursorTicks;
  const int mode = g.cursorMode;
  if (mode != c.animatedMode) {
    c.animatedMode = mode;
    c.frame = mode <= 1 ? kPointerRestFrame : 0;
    c.direction = 1;
  }
  const TalkShown talk = Seams().talk_shown();
  if (talk.choice || talk.line || Seams().action_ring_open() || !g.playerControl) {
    FollowMouse(c);
    return;
  }
  const bool three_of_four = tick % 4 != 0;
  switch (mode) {
    case 0:
      if (c.idle) FollowMouse(c);
      else PingPong(c, 0, kPointerFrames - 1);
      break;
    case 1:
      if (c.idle) FollowMouse(c);
      else if (tick % 2 == 0) PingPong(c, kLookAliveFirst, kLookFrames - 1);
      break;
    case 2:
      if (!three_of_four) break;
      if (c.idle) RunOnUntil(c, 0, kHitFrames - 1, kHitIdleFrame);
      else PingPong(c, 0, kHitFrames - 1);
      break;
    case 3:
      if (tick % 10 == 0) break;
      if (c.idle) RunOnUntil(c, 0, kShootFrames - 1, 0);
      else PingPong(c, 0, kShootFrames - 1);
      break;
    case 4:
      if (!three_of_four) break;
      if (c.idle) RunOnUntil(c, 0, kTakeFrames - 1, 0);
      else PingPong(c, 0, kTakeFrames - 1);
      break;
    case 5:
      break;
    default:
      if (ExitFamily(mode) >= 0) PingPong(c, 0, kExitCursorFrames - 1);
      break;
  }
}

}  // namespace vv::game
