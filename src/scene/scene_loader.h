// Loading a whole scene in the order its files depend on each other, the
// element draw objects, and the scene number and episode rule.
#pragma once

#include <string>
#include <string_view>

#include "scene/scene_state.h"
#include "scene/status.h"

namespace vv::scene {

inline constexpr float kHeroStartX = 320.0f;
inline constexpr float kHeroStartY = 240.0f;

// Loads the scene named `scene_name` ("SC034" or "SC034.CCG", any case);
// a data error ends the program with its message.
void LoadScene(std::string_view scene_name);
// The same on any state, returning the error instead of exiting.
Status LoadSceneInto(SceneState& state, std::string_view scene_name);

// The game's variables from Scenes().resourceFiles, with the start argument
// in Scenes().startArgumentLast; a data error ends the program.
void LoadVariables();
// Insertion `name` of "GLOBAL.ICS" (from Scenes().globalFiles) into the entry
// behind the scene's; false when the file has no such insertion.
bool LoadGlobalInsertion(std::string_view name);

// Registers every element with the sprite layer (depth = element index).
void RegisterElementDrawObjects(SceneDescription& scene);
// Removes them again, before a scene change.
void UnregisterElementDrawObjects(SceneDescription& scene);

// "SC034" or "sc034.ccg" -> "SC034.CCG"; empty when it is no scene name.
std::string NormaliseSceneName(std::string_view scene_name);
SceneFileNames BuildSceneFileNames(std::string_view scene_file_name);
// "SC005B.CCG" gives 5.
int SceneNumber(std::string_view scene_file_name);
// 1 below 31, 2 below 75, 3 below 100, 4 below 200, and 2 from 200 on.
int EpisodeOfScene(int scene_number);

}  // namespace vv::scene
