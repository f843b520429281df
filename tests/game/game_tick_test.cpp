// The game tick's rhythm (12 ticks per 33 calls), what a tick counts and
// what it leaves alone under GameFrozen, the game clock, and the interface
// tick's scrolling, waiting cursor and window test.
#include <gtest/gtest.h>

#include <memory>

#include "game/game_state.h"
#include "game/game_tick.h"
#include "platform/null_backend.h"
#include "platform/platform.h"
#include "scene/scene_state.h"
#include "scene/variables.h"
#include "script/interpreter.h"
#include "shell/window.h"

namespace vv::game {
namespace {

int g_hero_steps = 0;
void CountHeroStep() { ++g_hero_steps; }

class Tick : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGame();
    ResetTicks();
    scene::ResetScene();
    script::ResetInterpreter();
    shell::ResetWindowState();
    g_hero_steps = 0;
    Ticks().hooks.hero_step = &CountHeroStep;
  }
  void TearDown() override { Ticks().hooks = {}; }
};

TEST_F(Tick, ThirtyThreeCallsMakeTwelveTicks) {
  const int16_t before = script::Interp().periodic_counter;
  for (int i = 0; i < 33; ++i) TickGame();
  EXPECT_EQ(Ticks().ticks, 12u);
  EXPECT_EQ(g_hero_steps, 12);
  EXPECT_EQ(script::Interp().periodic_counter, before - 12);
  // The extra tick follows the eleventh at once: one call less makes ten.
  ResetTicks();
  for (int i = 0; i < 32; ++i) TickGame();
  EXPECT_EQ(Ticks().ticks, 10u);
}

TEST_F(Tick, NothingCountsWhileTheGameIsFrozen) {
  Game().gameFrozen = true;
  const int16_t before = script::Interp().periodic_counter;
  for (int i = 0; i < 33 * 4; ++i) TickGame();
  EXPECT_EQ(Ticks().ticks, 0u);
  EXPECT_EQ(g_hero_steps, 0);
  EXPECT_EQ(script::Interp().periodic_counter, before);
  EXPECT_EQ(Ticks().clockSteps, 0);
  Game().gameFrozen = false;
  for (int i = 0; i < 3; ++i) TickGame();
  EXPECT_EQ(Ticks().ticks, 1u);
}

TEST_F(Tick, TheGameClockStepsEverySixtyFourTicksAndRestartsPastItsMaximum) {
  scene::VariableTable& v = scene::Scenes().variables;
  v.count = 2;
  v.clockVariable = 1;
  v.clockRestart = 3;
  v.clockMaximum = 5;
  v.variables[1].value = 4;
  for (int i = 0; i < 63; ++i) RunGameTick();
  ApplyGameClock();
  EXPECT_EQ(v.variables[1].value, 4);
  RunGameTick();
  ApplyGameClock();
  EXPECT_EQ(v.variables[1].value, 5);
  for (int i = 0; i < 64; ++i) RunGameTick();
  ApplyGameClock();
  EXPECT_EQ(v.variables[1].value, 3);  // passed the maximum
  // Steps counted while the main thread was busy all arrive.
  for (int i = 0; i < 64 * 2; ++i) RunGameTick();
  ApplyGameClock();
  EXPECT_EQ(v.variables[1].value, 5);
  // No clock: nothing is written.
  v.clockVariable = -1;
  for (int i = 0; i < 64; ++i) RunGameTick();
  ApplyGameClock();
  EXPECT_EQ(v.variables[1].value, 5);
}

TEST_F(Tick, ScrollingMovesTheViewAndThePointerByFourWithinTheLimits) {
  GameState& g = Game();
  shell::WindowState& w = shell::Window();
  g.wideScene = true;
  g.maxScrollX = 10;
  w.pointer_x = 100;
  g.scrollRequest = 1;
  InterfaceTick();
  EXPECT_EQ(g.scrollX, 4);
  EXPECT_EQ(w.pointer_x, 104);
  EXPECT_TRUE(g.scrolling);
  InterfaceTick();
  InterfaceTick();
  EXPECT_EQ(g.scrollX, 10);  // not past the scene's limit
  EXPECT_TRUE(g.scrolling);
  InterfaceTick();
  EXPECT_EQ(g.scrollX, 10);
  EXPECT_FALSE(g.scrolling);
  g.scrollRequest = -1;
  for (int i = 0; i < 5; ++i) InterfaceTick();
  EXPECT_EQ(g.scrollX, 0);
  EXPECT_EQ(w.pointer_x, 100);
  // A scene that is not wide does not scroll to the right.
  g.wideScene = false;
  g.scrollRequest = 1;
  InterfaceTick();
  EXPECT_EQ(g.scrollX, 0);
  EXPECT_FALSE(g.scrolling);
}

TEST_F(Tick, TheWaitingCursorCyclesTheFirstTenPicturesWhileASceneLoads) {
  GameState& g = Game();
  InterfaceTick();
  EXPECT_EQ(g.loadingCursorFrame, 0);
  g.sceneLoading = true;
  int frames = 0;
  for (int call = 0; call < 200; ++call) {
    const int before = g.loadingCursorFrame;
    InterfaceTick();
    TickGame();  // the delay runs down on the game tick
    TickGame();
    TickGame();
    if (g.loadingCursorFrame != before) {
      ++frames;
      EXPECT_EQ(g.loadingCursorFrame, (before + 1) % 10);
    }
  }
  EXPECT_GT(frames, 20);
}

class PointerBackend final : public platform::NullBackend {
 public:
  bool inside = true;
  bool PointerInWindow() override { return inside; }
};

TEST_F(Tick, EveryThirdCallHidesTheCursorAndForgetsTheButtonsOutsideTheWindow) {
  auto owned = std::make_unique<PointerBackend>();
  PointerBackend* backend = owned.get();
  platform::Install(std::move(owned));
  shell::WindowState& w = shell::Window();
  w.game_cursor_shown = 1;
  w.mouse_buttons = 1;
  w.left_button = 1;
  backend->inside = false;
  InterfaceTick();
  InterfaceTick();
  EXPECT_EQ(w.game_cursor_shown, 1);
  InterfaceTick();
  EXPECT_EQ(w.game_cursor_shown, 0);
  EXPECT_EQ(w.mouse_buttons, 0);
  EXPECT_EQ(w.left_button, 0);
  backend->inside = true;
  for (int i = 0; i < 3; ++i) InterfaceTick();
  EXPECT_EQ(w.game_cursor_shown, 1);
  // Full screen: the cursor is always the game's.
  backend->inside = false;
  Game().fullScreen = true;
  for (int i = 0; i < 3; ++i) InterfaceTick();
  EXPECT_EQ(w.game_cursor_shown, 1);
  platform::Install(std::make_unique<platform::NullBackend>());
}

}  // namespace
}  // namespace vv::game
