// The game's answers to the script interpreter: the variables and the game
// clock of the loaded scene, the hero's items, the dialogue answers, the
// freeze flag, what the loop read of the keyboard and the mouse this frame,
// the walk area and the footprints, persons and areas, the persons that make
// the hero step aside, and the on-screen report of an unknown command. The
// actors answer for the hero and the persons.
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
  uint8_t LastTypedChar() override;
  bool PersonPosition(int person, float* x, float* y) override;
  bool PointInWalkArea(int x, int y) override;
  bool PointInElementFootprint(int x, int y) override;
  bool PersonInArea(int person, int area) override;
  void SetCheckDistance(int person, bool on) override;
  void HeroStandPose() override;
  void RestoreWalkingTurns() override;
  void SetHeroFrameDelay(int ticks) override;
};

// Makes a fresh host on the current scene state the interpreter's host.
void InstallGameHost();

}  // namespace vv::game
