// The film players' hooks into the game (the action ring, the cursor, the
// session's circle masks and circular frames, the freeze flag) and the
// loop's refresh_scene slot.
#include "game/film_seams.h"

#include "game/game_state.h"
#include "game/global_assets.h"
#include "gfx/sprites.h"
#include "world/films.h"

namespace vv::game {
namespace {

void CloseRing() {
  if (Seams().action_ring_open()) Seams().close_action_ring();
}

void HideCursor() {
  const GameState& g = Game();
  gfx::HideDrawObject(g.cursorObject);
  gfx::HideDrawObject(g.cursorFrameObject);
}

bool CircleMask(int k, gfx::CircleMask* out) {
  if (k < 0 || k >= kCircleMasks) return false;
  const Asset& a = Assets().circleMasks[size_t(k)];
  return !a.bytes.empty() && gfx::ParseCircleMask(a.bytes, a.name, out, nullptr);
}

std::span<const uint8_t> FramePicture(int k) {
  if (k < 0 || k >= kFilmFrameSlots) return {};
  return Assets().filmFrames[size_t(k)].bytes;
}

bool Frozen() { return Game().gameFrozen; }

int ScrollX() { return Game().scrollX; }

}  // namespace

void FillFilmSlots(LoopSeams& s) { s.refresh_scene = &RefreshScene; }

void InstallFilmHooks() {
  world::FilmHooks& h = world::Films().hooks;
  h.close_action_ring = &CloseRing;
  h.hide_cursor = &HideCursor;
  h.circle_mask = &CircleMask;
  h.frame_picture = &FramePicture;
  h.frozen = &Frozen;
  h.scroll_x = &ScrollX;
}

}  // namespace vv::game
