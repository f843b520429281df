// The right button's tool chooser: the graphical ring while "BulletOnOff" is
// on, the text list of tools otherwise.
#include "game/action_ring.h"
#include "game/interface_seams.h"
#include "shell/config.h"

namespace vv::game {

void OpenToolChooser() {
  if (shell::ConfigWord(shell::kCfgBulletOnOff) != 0) {
    OpenActionRing();
    return;
  }
  ChooseToolFromList();
}

}  // namespace vv::game
