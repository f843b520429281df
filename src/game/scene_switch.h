// Changing scenes: the scene loader's hooks into the game, the request a
// script or a load makes, and the switch the loop performs at the end of
// the frame (old archives closed, the new ones opened, the scene loaded).
#pragma once

#include <string>
#include <string_view>

namespace vv::game {

// The scene loader's hooks (hero placement, the script compiler, the music,
// the scroll position) and the shell's "scene change in progress".
void InstallSceneHooks();

// Loads `scene_file` from the open scene archive while the waiting cursor
// cycles; a data error ends the program.
void LoadSceneNow(std::string_view scene_file);

// GOTOSCENE, RUNAVX, GAMEOVER: the new scene is stored, the hero and the
// elements leave the picture, the frame cycle ends after this frame. A
// hero restored by a load only serves the scene the load asked for.
void RequestSceneChange(std::string_view scene_file);
// The same after a successful load: its scene is already `currentScene`
// and its hero stays restored.
void SceneChangeAfterLoad();

// The end of the frame that saw a request: the scene's archives are
// replaced, the scene is loaded, the hero's draw object parked.
void PerformSceneSwitch();

// ScrollX and the display's origin.
void SetScrollX(int x);

}  // namespace vv::game
