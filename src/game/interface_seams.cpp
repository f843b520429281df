// The interface's answers to the loop: its dialogs in the loop's terms, and
// the text list of tools.
#include "game/interface_seams.h"

#include <algorithm>
#include <string>

#include "audio/effect_channels.h"
#include "game/game_commands.h"
#include "game/game_state.h"
#include "game/ingame_menu.h"
#include "game/save_chooser.h"
#include "game/ui_text.h"
#include "game/widget_boxes.h"
#include "game/widgets.h"
#include "scene/scene_state.h"
#include "scene/variables.h"
#include "script/interpreter.h"
#include "shell/config.h"
#include "shell/window.h"

namespace vv::game {
namespace {

struct ToolEntry {
  UiTextId text;
  int16_t tool;
};
// In the list's order; the gun comes last and only while "GUN" is 1.
constexpr ToolEntry kToolEntries[] = {
    {TextToolPointer, 0}, {TextToolTake, 4}, {TextToolHit, 2}, {TextToolLook, 1}, {TextToolGun, 3}};
constexpr int kToolsWithoutGun = 4;
constexpr int kToolListWidthGerman = 240;
constexpr int kToolListWidth = 145;

// GAMEOVER's list answers 1 for "CONTINUE" and 2-5 for the episodes; "Exit"
// or a closed list go on as "CONTINUE" does ("EXIT PROGRAM" ends the
// program in the list itself).
int ChooseGameOverEntry() {
  const int answer = EpisodeMenu();
  return answer >= 2 ? kGameOverEpisode1 + (answer - 2) : kGameOverContinue;
}

}  // namespace

void FillInterfaceSlots(LoopSeams& s) {
  s.run_ingame_menu = &RunIngameMenu;
  s.quit_prompt = &QuitPrompt;
  s.show_save_dialog = &ShowSaveDialog;
  s.show_load_dialog = &ShowLoadDialog;
  s.choose_game_over_entry = &ChooseGameOverEntry;
}

void ChooseToolFromList() {
  GameState& g = Game();
  const bool gun = scene::GetVariable(scene::Scenes().variables, "GUN") == 1;
  const int count = gun ? kToolsWithoutGun + 1 : kToolsWithoutGun;
  std::string entries;
  for (int i = 0; i < count; ++i) {
    if (i) entries += '|';
    entries += UiText(kToolEntries[i].text);
  }
  const int width = shell::kLanguage == 'D' ? kToolListWidthGerman : kToolListWidth;
  const int height = kChoiceFirstY + count * kChoiceSpacing + 12;
  const shell::WindowState& w = shell::Window();
  const int x = std::clamp(w.pointer_x - 7 - width / 2 - g.scrollX, 10, 630 - width);
  const int y = std::clamp(w.pointer_y - 63, 15, 470 - height);

  audio::HoldEffectChannels();
  const int d = ToolList(x, y, entries, false, UiText(TextToolTitle), width);
  const std::string chosen = RunChoiceList(d);
  CloseDialog(d);
  audio::ReleaseEffectChannels();

  for (int i = 0; i < count; ++i)
    if (!chosen.empty() && chosen == UiText(kToolEntries[i].text)) {
      g.cursorMode = g.selectedTool = kToolEntries[i].tool;
      script::Interp().selected_tool = g.selectedTool;
      return;
    }
}

}  // namespace vv::game
