// The function keys of a frame (quick save and load, the quit prompt, the
// save and load dialogs, the in-game menu, the inventory screen, the walk overlay), what a
// load or a new game changes, and the way to the closing scene.
#include "audio/effect_channels.h"
#include "game/game_state.h"
#include "game/inventory.h"
#include "game/loop_seams.h"
#include "game/loop_state.h"
#include "game/loop_steps.h"
#include "game/save_messages.h"
#include "game/saves.h"
#include "game/scene_switch.h"
#include "game/trace.h"
#include "game/ui_text.h"
#include "gfx/sprites.h"
#include "input/keyboard.h"
#include "platform/codepage.h"
#include "scene/scene_state.h"
#include "scene/variables.h"
#include "script/interpreter.h"
#include "shell/timing.h"
#include "shell/window.h"
#include "world/world.h"

namespace vv::game {
namespace {

constexpr int kKeyF1 = 0x3B;
constexpr int kKeyF2 = 0x3C;
constexpr int kKeyF3 = 0x3D;
constexpr int kKeyF4 = 0x3E;
constexpr int kKeyF5 = 0x3F;
constexpr int kKeyF6 = 0x40;
constexpr int kKeyF9 = 0x43;  // the walk overlay; the game itself leaves it unused
constexpr int kKeyF10 = 0x44;
constexpr int kQuickSaveLabelY = 460;
constexpr const char* kClosingScene = "SC008B.CCG";

// A dialog over the scene: the effect channels hold still meanwhile.
template <typename F>
auto WithChannelsHeld(F dialog) {
  audio::HoldEffectChannels();
  const auto result = dialog();
  audio::ReleaseEffectChannels();
  return result;
}

void QuickSaveKey() {
  const std::string_view text = UiText(TextQuickSave);
  if (!Seams().name_label_shown()) Seams().show_name_label(kQuickSaveLabelY, text);
  const SaveOutcome outcome = QuickSave(platform::GameToUtf8(text));
  TraceSave("quicksave", outcome.file, outcome);
  ReportPlayerSave(outcome);
}

void QuickLoadKey() {
  const SaveOutcome outcome = QuickLoad(platform::GameToUtf8(UiText(TextQuickSave)));
  if (outcome.kind == SaveOutcome::Nothing) return;
  FinishLoad(outcome.file, outcome);
}

void QuitKey() {
  if (WithChannelsHeld([] { return Seams().quit_prompt(); })) GoToClosingScene();
}

void SaveDialogKey() {
  WithChannelsHeld([] { return Seams().show_save_dialog(); });
}

void LoadDialogKey() {
  if (WithChannelsHeld([] { return Seams().show_load_dialog(); })) ChangeSceneAfterLoad();
}

// A new game from the menu starts in the first scene without a saved hero.
void ChangeToNewGame() {
  DropHeldItem();
  Loop().crossFadeRequested = true;
  scene::VariableTable& v = scene::Scenes().variables;
  scene::SetVariableAt(v, v.builtIn.last, kStartLast);
  RequestSceneChange(kFirstScene);
}

// Where the interface tick cannot bring the view back (a left limit above
// 0, scrolling switched off, no timers) it is put there at once.
void ScrollBackToZero() {
  GameState& g = Game();
  if (g.minScrollX > 0 || !g.wideScene || !shell::TimersRunning()) {
    SetScrollX(0);
  } else {
    g.scrollRequest = -1;
    while (g.scrollX > 0) shell::Wait(shell::kTickMs);
  }
  g.scrollRequest = 0;
  shell::WindowState& w = shell::Window();
  w.pointer_x = w.client_mouse_x;
}

}  // namespace

bool DialogsAllowed() {
  const GameState& g = Game();
  const scene::VariableTable& v = scene::Scenes().variables;
  const int menu = v.builtIn.menu >= 0 ? v.variables[size_t(v.builtIn.menu)].value : 0;
  return !Seams().talk_shown().face && !Seams().name_label_shown() && !Seams().action_ring_open() && menu != 0 &&
         !g.scrolling && script::Interp().taken_element_holder < 0;
}

void HandleFunctionKeys() {
  const bool f5 = input::KeyPressed(kKeyF5) != 0;
  const bool f6 = input::KeyPressed(kKeyF6) != 0;
  const bool f10 = input::KeyPressed(kKeyF10) != 0;
  const bool f2 = input::KeyPressed(kKeyF2) != 0;
  const bool f3 = input::KeyPressed(kKeyF3) != 0;
  if (f5) QuickSaveKey();
  if (f6 && DialogsAllowed()) QuickLoadKey();
  if (f10 && !Inventory().heldItem) QuitKey();
  if (f2 && DialogsAllowed()) SaveDialogKey();
  if (f3 && DialogsAllowed() && !Loop().menuRequested) LoadDialogKey();
  if (input::KeyPressed(kKeyF9) != 0) world::ToggleWalkOverlay();
}

void FinishLoad(const std::string& file, const SaveOutcome& outcome) {
  TraceLoad(file, outcome);
  if (outcome.kind != SaveOutcome::Done) {
    ReportPlayerSave(outcome);
    return;
  }
  ChangeSceneAfterLoad();
}

void ChangeSceneAfterLoad() {
  DropHeldItem();
  Loop().crossFadeRequested = true;
  SceneChangeAfterLoad();
}

void GoToClosingScene() {
  ScrollBackToZero();
  DropHeldItem();
  gfx::HideDrawObject(Game().cursorObject);
  ParkCursorFrame();
  Loop().cursorHidden = true;
  RequestSceneChange(kClosingScene);
}

bool OpenMenuIfAsked() {
  LoopState& l = Loop();
  const bool f4 = input::KeyPressed(kKeyF4) != 0 && !input::KeyDown(input::kEitherAlt);
  if (!f4 && !l.menuRequested) return false;
  l.menuRequested = false;
  if (!DialogsAllowed()) return false;
  GameState& g = Game();
  g.gameFrozen = true;
  const MenuOutcome outcome = WithChannelsHeld([] { return Seams().run_ingame_menu(); });
  g.gameFrozen = false;
  switch (outcome) {
    case MenuOutcome::GameLoaded: ChangeSceneAfterLoad(); break;
    case MenuOutcome::NewGame: ChangeToNewGame(); break;
    case MenuOutcome::QuitConfirmed: GoToClosingScene(); break;
    case MenuOutcome::Resumed: break;
  }
  return true;
}

void OpenInventoryIfAsked() {
  const LoopState& l = Loop();
  const bool f1 = input::KeyPressed(kKeyF1) != 0;
  const bool asked = f1 || l.middlePressed || (l.rightPressed && Inventory().heldItem);
  if (!asked || !Game().playerControl || !DialogsAllowed()) return;
  if (Seams().run_inventory_screen()) Loop().menuRequested = true;
}

}  // namespace vv::game
