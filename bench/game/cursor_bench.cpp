// The game's cursor at one presented picture, next to a memcpy of a
// 640 x 480 screen ("ratio" = time / memcpy time): the pointer moved and
// redrawn, the look tool's glass built from the scene and drawn, and one
// step of a change of shape. Goal: each under 50 us.
#include <benchmark/benchmark.h>

#include "support/memcpy_ratio.h"

#include <vector>

#include "game/cursor_state.h"
#include "game/game_state.h"
#include "game/global_assets.h"
#include "game/loop_seams.h"
#include "game/loop_state.h"
#include "gfx/display.h"
#include "gfx/sprites.h"
#include "shell/window.h"

using namespace vv;

namespace {

using vv::bench::Measure;

constexpr size_t kScreenBytes = 640 * 480 * 2;

std::vector<uint8_t> Picture(int w, int h, uint16_t colour) {
  std::vector<uint8_t> b(4 + size_t(w) * h * 2);
  b[0] = uint8_t(w), b[1] = uint8_t(w >> 8), b[2] = uint8_t(h), b[3] = uint8_t(h >> 8);
  for (size_t i = 4; i < b.size(); i += 2) b[i] = uint8_t(colour), b[i + 1] = uint8_t(colour >> 8);
  return b;
}

std::vector<uint8_t> RoundMask(int side) {
  std::vector<uint8_t> b(gfx::kImage8HeaderBytes + size_t(side) * side, 0);
  b[0] = uint8_t(side), b[2] = uint8_t(side);
  b[6] = b[7] = 0xFF;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const int dx = 2 * x + 1 - side, dy = 2 * y + 1 - side;
      if (dx * dx + dy * dy <= side * side * 3 / 4) b[gfx::kImage8HeaderBytes + size_t(y) * side + x] = 2;
    }
  return b;
}

// A painted scene on the work surface, the demo's cursor sizes, and the
// cursor's draw object; the player has control.
class CursorScene {
 public:
  CursorScene() : background_(static_cast<size_t>(gfx::kWorkWidth) * gfx::kWorkHeight) {
    gfx::ResetDisplay();
    gfx::UseOffscreenWorkSurface(false);
    gfx::ResetSpriteLayer();
    game::ResetGame();
    game::ResetAssets();
    game::ResetLoopSeams();
    for (size_t i = 0; i < background_.size(); ++i) background_[i] = static_cast<uint16_t>(0x1000 + i % 4093);
    gfx::SetSceneBackground({gfx::kWorkWidth, gfx::kWorkHeight, background_.data()});
    gfx::RedrawScene(0);
    game::GlobalAssets& a = game::Assets();
    for (game::Asset& f : a.pointerFrames) f.bytes = Picture(20, 24, 0xFFE0);
    for (game::Asset& f : a.exitCursors[game::kExitLeft]) f.bytes = Picture(32, 32, 0x07E0);
    for (game::Asset& f : a.lookFrames) f.bytes = Picture(48, 48, 0);
    for (game::Asset& f : a.lensMasks) f.bytes = RoundMask(48);
    game::Game().cursorObject = gfx::CreateDrawObject(game::CursorPicture(a.pointerFrames[0]), gfx::kCursorDepth, 0, 0,
                                                      gfx::kRedrawRight, gfx::kRedrawBottom, 0);
    shell::Window().game_cursor_shown = 1;
    game::Game().playerControl = true;
  }
  ~CursorScene() {
    game::ResetLoopSeams();
    gfx::ResetSpriteLayer();
    gfx::ResetDisplay();
  }

  // The mouse one step further along a small circle round (300, 200).
  void Move() {
    static constexpr int kPath[8][2] = {{0, 0}, {3, 1}, {5, 4}, {4, 7}, {1, 8}, {-2, 6}, {-3, 3}, {-2, 1}};
    shell::WindowState& w = shell::Window();
    const int* d = kPath[step_++ % 8];
    w.pointer_x = 300 + d[0];
    w.pointer_y = 200 + d[1];
    game::Loop().cursorPointX = static_cast<int16_t>(w.pointer_x - 9);
    game::Loop().cursorPointY = static_cast<int16_t>(w.pointer_y - 12);
  }

 private:
  std::vector<uint16_t> background_;
  int step_ = 0;
};

void BM_DrawCursorPointer(benchmark::State& state) {
  CursorScene scene;
  game::Game().cursorMode = 0;
  game::UpdateCursor();
  Measure(state, kScreenBytes, [&] {
    scene.Move();
    game::DrawGameCursor();
  });
}
BENCHMARK(BM_DrawCursorPointer)->Unit(benchmark::kMicrosecond);

// The glass is built in the frame (UpdateCursor) and drawn at the present.
void BM_DrawCursorLens(benchmark::State& state) {
  CursorScene scene;
  game::Game().cursorMode = 1;
  game::UpdateCursor();
  game::DrawGameCursor();
  Measure(state, kScreenBytes, [&] {
    scene.Move();
    game::UpdateCursor();
    game::DrawGameCursor();
  });
}
BENCHMARK(BM_DrawCursorLens)->Unit(benchmark::kMicrosecond);

// One presentation of a change of shape between the pointer and the exit
// arrow: nineteen of each twenty are shrunk or grown pictures.
void BM_DrawCursorMorphStep(benchmark::State& state) {
  CursorScene scene;
  game::Game().cursorMode = 0;
  game::UpdateCursor();
  game::DrawGameCursor();
  Measure(state, kScreenBytes, [&] {
    if (!game::CursorMorphing()) {
      game::Game().cursorMode = game::Game().cursorMode == 0 ? 10 : 0;
      game::UpdateCursor();
    }
    game::DrawGameCursor();
  });
}
BENCHMARK(BM_DrawCursorMorphStep)->Unit(benchmark::kMicrosecond);

}  // namespace
