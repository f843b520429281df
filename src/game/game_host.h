// The game's answers to the script interpreter: the variables and the game
// clock of the loaded scene, the hero's items, the freeze flag, the mouse,
// the walk area and the persons that make the hero step aside, and the
// on-screen report of an unknown command. Questions about actors the game
// cannot answer yet keep the base class's "nothing there".
#pragma once

#include "script/scene_names.h"

namespace vv::game {

class GameHost : public script::GameScriptHost {
 public:
  GameHost();
  bool HasItem(const char* name) override;
  bool GameFrozen() override;
  int MouseX() override;
  bool MouseButtonDown() override;
  bool PointInWalkArea(int x, int y) override;
  void SetCheckDistance(int person, bool on) override;
  void HeroStandPose() override;
};

// Makes a fresh host on the current scene state the interpreter's host.
void InstallGameHost();

}  // namespace vv::game
