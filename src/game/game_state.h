// The game flow's shared state: what the main loop, the session, the saves,
// the interface and this layer's script commands read and write between
// frames. One struct, so a test can build and reset it.
#pragma once

#include <cstdint>
#include <string>

namespace vv::game {

// Where the hero stands and how he looks, as a save stores it and a scene
// start restores it.
struct HeroPose {
  float x = 320.0f;
  float y = 240.0f;
  float scale = 1.0f;
  int16_t view = 0;  // 0-4
  int16_t sign = 1;  // mirror sign, +1 or -1
};

struct GameState {
  std::string currentScene;         // "SC034.CCG"
  bool sceneChangePending = false;  // ends the frame cycle
  bool playerControl = true;
  int16_t cursorMode = 0;
  int16_t selectedTool = 0;
  int quickSaveMode = 1;  // 1: quick saves store the current state
  bool noWalkScene = false;
  bool firstFrameDone = false;
  bool gameFinished = false;
  uint32_t frameCounter = 0;

  // Frame step 3: the hero as last seen while no blocking macro ran.
  HeroPose rememberedHero;
  // A loaded game supplies the hero for the next scene start.
  bool restoreHero = false;
  HeroPose restoredHero;
  bool gameLoaded = false;
  // The track the next scene start asks the music layer for; a loaded game
  // sets it to the saved one.
  std::string requestedMusic = "TR202-22.PMS";
};

GameState& Game();
void ResetGame();

}  // namespace vv::game
