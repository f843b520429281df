// A game session: everything a game needs that outlives a scene (work
// buffers, the global assets, the interface texts, the timers, the
// variables), the first scene, then the main loop until the game ends.
#pragma once

#include <string>

namespace vv::game {

// What the command line asks of the sessions of this run.
struct SessionOptions {
  std::string startScene;  // "" starts a new game at "SC034"
  std::string loadFile;    // a save loaded on the first frame
  std::string tracePath;   // --trace
};

struct SessionState {
  bool firstSession = true;  // FirstSession: cleared when the first session starts its loop
  int sessionsRun = 0;
  SessionOptions options;
  bool loadFilePending = false;
};

SessionState& Session();
void ResetSession();
// Every state a game touches back to its start, from the archives to the
// settings: for programs that run many games in one process (tests,
// benchmarks, fuzzing).
void ResetGameLayer();

// Remembered for every session of the run.
void SetSessionOptions(const SessionOptions& options);

// Runs one game session to its end (the main loop returns when the game is
// over).
void RunGameSession();

// The steps before the main loop, and the one after it; RunGameSession is
// these around RunSceneLoop (tests run them apart).
void BeginGameSession();
void EndGameSession();

// The game's cursor routine, drawn at every presented picture (the
// display's cursor hook during game sessions).
void DrawCursor();

}  // namespace vv::game
