// The game's answers to the script interpreter: the variables and the game
// clock of the loaded scene, the hero's items, the freeze flag, what the
// loop read of the keyboard and the mouse this frame, the walk area and the
// footprints, persons and areas, and the on-screen report of an unknown
// command. Questions about actors the game cannot answer yet go through the
// loop's seams.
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
  uint8_t LastTypedChar() override;
  bool PersonPosition(int person, float* x, float* y) override;
  bool PointInWalkArea(int x, int y) override;
  bool PointInElementFootprint(int x, int y) override;
  bool PersonInArea(int person, int area) override;
};

// Makes a fresh host on the current scene state the interpreter's host.
void InstallGameHost();

}  // namespace vv::game
