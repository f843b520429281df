// The main game loop: scene after scene, each with its start, its frame
// cycle and its end, until the game is over.
#pragma once

namespace vv::game {

// Runs the game from the loaded first scene until it ends.
void RunSceneLoop();

// The loop's parts, in the order RunSceneLoop calls them.
void EnterGame();
void StartScene();
// One frame; false when the frame cycle ends (a scene change, or quitting).
bool RunFrame();
// The end of a scene; true when another scene follows.
bool EndScene();

}  // namespace vv::game
