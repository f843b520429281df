// The quit question of F10 and the in-game menu.
#include "game/ingame_menu.h"
#include "game/ui_text.h"
#include "game/widget_boxes.h"
#include "game/widgets.h"
#include "gfx/font.h"
#include "shell/app.h"

namespace vv::game {

bool QuitPrompt() {
  const bool yes = MessageBox(UiText(TextQuitQuestion), gfx::kLargeFont, true, UiText(TextYes), UiText(TextNo),
                              kLabelOutline, kLabelBody) == 1;
  if (!yes) return false;
  IngameMenuState& m = IngameMenu();
  m.quit_requested = true;
  // The first yes leads to the closing scene; a yes there ends the program.
  if (!m.quit_confirmed) {
    m.quit_confirmed = true;
    return true;
  }
  shell::ExitWithMessage("OK. Bye!");
}

}  // namespace vv::game
