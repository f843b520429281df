// The quit question in the platform's message box (OK / Cancel) until the
// game's own widgets ask it: the first yes of a game session answers true,
// a later yes ends the program.
#include "game/loop_seams_interim.h"
#include "game/ui_text.h"
#include "platform/codepage.h"
#include "platform/platform.h"
#include "shell/app.h"
#include "shell/timing.h"

namespace vv::game::interim {

bool QuitPromptBox() {
  InterimCallRecord& r = InterimCalls();
  ++r.quitPrompts;
  shell::PauseTimers(0);
  const platform::MsgBoxAnswer answer =
      platform::Get().MessageBox("Vask Veltrix", platform::GameToUtf8(UiText(TextQuitQuestion)),
                                 platform::MsgBoxButtons::OkCancel, platform::MsgBoxIcon::Warning);
  shell::PauseTimers(1);
  if (answer != platform::MsgBoxAnswer::Ok) return false;
  if (!r.quitConfirmed) {
    r.quitConfirmed = true;
    return true;
  }
  shell::ExitWithMessage("OK. Bye!");
}

}  // namespace vv::game::interim
