// The game flow's shared state: what the main loop, the session, the saves,
// the interface and this layer's script commands read and write between
// frames. One struct, so a test can build and reset it. The few values the
// timer threads touch are atomic.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

namespace vv::game {

inline constexpr const char* kFirstScene = "SC034.CCG";
inline constexpr int16_t kStartLast = 33;  // "LAST" of a new game
inline constexpr int16_t kMinScrollX = 0;
inline constexpr int16_t kNormalMaxScrollX = 376;
inline constexpr int kScrollStep = 4;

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
  // Ends the frame cycle; until the new scene has loaded a fatal error
  // leaves the sound device up.
  bool sceneChangePending = false;
  bool playerControl = true;
  int16_t cursorMode = 0;
  int16_t selectedTool = 0;
  int quickSaveMode = 1;  // 1: quick saves store the current state
  bool noWalkScene = false;
  bool firstFrameDone = false;
  bool gameFinished = false;
  uint32_t frameCounter = 0;

  // The hero as each frame last saw him while no blocking macro ran.
  HeroPose rememberedHero;
  // A loaded game supplies the hero for the next scene start.
  bool restoreHero = false;
  HeroPose restoredHero;
  bool gameLoaded = false;

  // The track the next scene start asks the music layer for; a loaded game
  // sets it to the saved one.
  std::string requestedMusic = "TR202-22.PMS";
  bool soundAtSessionStart = false;
  bool vaskIsMenu = false;       // a pointer click on the hero opens the inventory
  bool loadDialogRequested = false;
  bool shadowsOn = true;
  // A movie a script asked for at the end of the scene.
  std::string endMovieName;
  bool endMovieRequested = false;
  // The cursor frame and the cursor (draw object ids, -1 none).
  int cursorFrameObject = -1;
  int cursorObject = -1;
  // The action ring, its five buttons and the two talking-face windows.
  int ringObject = -1;
  std::array<int, 5> ringButtonObjects{-1, -1, -1, -1, -1};
  std::array<int, 2> faceWindowObjects{-1, -1};

  // Shared with the interface tick (timer thread).
  std::atomic<int16_t> scrollX{0};         // ScrollX; the display's origin follows it
  std::atomic<int16_t> minScrollX{kMinScrollX};
  std::atomic<int16_t> maxScrollX{kNormalMaxScrollX};
  std::atomic<bool> wideScene{false};
  std::atomic<int> scrollRequest{0};       // -1, 0 or +1
  std::atomic<bool> scrolling{false};      // the view is scrolling
  std::atomic<bool> sceneLoading{false};   // the waiting cursor cycles
  std::atomic<int> loadingCursorFrame{0};  // 0..9 of the "CD" pictures
  std::atomic<bool> fullScreen{false};     // the display's mode, as the last frame saw it
  // Shared with the game tick: no script step and no tick while set.
  std::atomic<bool> gameFrozen{false};
};

GameState& Game();
void ResetGame();

}  // namespace vv::game
