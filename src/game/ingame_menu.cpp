// The in-game menu's dialog and what each of its buttons does.
#include "game/ingame_menu.h"

#include "game/about_box.h"
#include "game/game_state.h"
#include "game/save_chooser.h"
#include "game/global_assets.h"
#include "game/inventory.h"
#include "game/ui_text.h"
#include "game/widgets.h"
#include "gfx/font.h"
#include "scene/scene_loader.h"
#include "scene/scene_state.h"
#include "shell/config.h"
#include "shell/timing.h"

namespace vv::game {
namespace {

constexpr uint32_t kAfterMenuMs = 10;

struct MenuButton {
  const char* name;
  UiTextId text;
  int y;
};
constexpr MenuButton kButtons[] = {
    {"NewGame", TextNewGame, 55},        {"Load", TextLoadGame, 92},   {"Save", TextSaveGame, 129},
    {"GameCtrl", TextGameControls, 166}, {"AudioCtrl", TextAudioControls, 203}, {"About", TextAbout, 240},
    {"Quit", TextQuitGame, 277},         {"Resume", TextResumeGame, 325},
};

IngameMenuState g_menu;

// A new game: the cursors without the gun, an empty inventory, the
// variables of a new game, the hero in his first outfit (the one the new
// game's variables name).
void StartNewGame() {
  g_menu.new_game_requested = true;
  LoadCursorSet(false);
  ClearInventory();
  scene::LoadVariables();
  if (Seams().hero_outfit() != 0) Seams().match_hero_outfit();
}

}  // namespace

IngameMenuState& IngameMenu() { return g_menu; }

void ResetIngameMenu() {
  g_menu.menu_open = 0;
  g_menu.new_game_requested = false;
  g_menu.quit_confirmed = false;
  g_menu.quit_requested = false;
}

MenuOutcome RunIngameMenu() {
  IngameMenuState& m = g_menu;
  m.new_game_requested = false;
  const int d = CreateDialog(0, 0, kMenuWidth, kMenuHeight, true);
  AddLabel(d, true, 0, 14, kLabelOutline, kTitleBody, gfx::kLargeFont, "%s", std::string(UiText(TextTitle)).c_str());
  for (const MenuButton& b : kButtons)
    AddButton(d, kMenuButtonX, b.y, kMenuButtonW, kMenuButtonH, kButtonFramed, 0, UiText(b.text), b.name);
  bool loaded = false;
  bool quit = false;
  for (;;) {
    m.menu_open = 1;
    std::string choice = RunDialog(d);
    // A closed menu resumes the game.
    if (!Widgets().dialog_running) choice = "Resume";
    if (choice == "Load") loaded = ShowLoadDialog();
    else if (choice == "Save") ShowSaveDialog();
    else if (choice == "GameCtrl") RunGameControls();
    else if (choice == "AudioCtrl") RunAudioControls();
    else if (choice == "About") RunAboutBox();
    else if (choice == "NewGame") StartNewGame();
    else if (choice == "Quit" && (quit = QuitPrompt())) break;
    else if (choice == "Resume") break;
    if (loaded || m.new_game_requested) break;
  }
  // The easy version's new game starts with the gun.
  if (m.new_game_requested && shell::Config().easy_version) {
    LoadCursorSet(true);
    scene::SetVariable(scene::Scenes().variables, "GUN", 1);
  }
  m.menu_open = 0;
  CloseDialog(d);
  shell::Wait(kAfterMenuMs);
  if (loaded) return MenuOutcome::GameLoaded;
  if (m.new_game_requested) return MenuOutcome::NewGame;
  return quit ? MenuOutcome::QuitConfirmed : MenuOutcome::Resumed;
}

}  // namespace vv::game
