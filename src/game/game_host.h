// The game's answers to the script interpreter: the variables and the game
// clock of the loaded scene, the hero's items, the dialogue answers, the
// freeze flag, the mouse, and the on-screen report of an unknown command.
// Questions about actors the game cannot answer yet keep the base class's
// "nothing there".
#pragma once

#include "script/scene_names.h"

namespace vv::game {

class GameHost : public script::GameScriptHost {
 public:
  GameHost();
  bool DialogAnswerIs(int dialog, int answer) override;
  bool HasItem(const char* name) override;
  bool GameFrozen() override;
  int MouseX() override;
  bool MouseButtonDown() override;
};

// Makes a fresh host on the current scene state the interpreter's host.
void InstallGameHost();

}  // namespace vv::game
