// The script commands that belong to the game flow: GOTOSCENE, RUNAVX,
// GAMEOVER, SAVEABLE, EXITGAME and EXITTODOS. InstallGameCommands installs
// them and the loop's command groups (loop_commands.h).
#pragma once

#include <string>
#include <string_view>

namespace vv::game {

// The entries of GAMEOVER's list, in its order.
enum GameOverEntry : int {
  kGameOverContinue,
  kGameOverEpisode1,
  kGameOverEpisode2,
  kGameOverEpisode3,
  kGameOverEpisode4,
  kGameOverExit,
};

void InstallGameCommands();

// GOTOSCENE's word as a scene file: cut at its first ".", ".CCG" added.
std::string SceneFileFromWord(std::string_view word);
// What the chosen entry of GAMEOVER's list does.
void HandleGameOverEntry(int entry);
// The music goes down 5 units a wait until it is silent, then stops.
void FadeMusicOutStepwise();

}  // namespace vv::game
