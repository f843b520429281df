// The insertion state of the hero and the persons: which insertion line each
// shows next, its facing and size factor, the hero's gesture state machine
// and the default reply he gave last. Part of the world's state.
#pragma once

#include <cstdint>
#include <vector>

#include "world/characters.h"

namespace vv::world {

// A frame file of an insertion is at most this large.
inline constexpr size_t kInsertionFrameBytes = 300000;
// A gesture's ".S16" sound is at most this large.
inline constexpr size_t kGestureSoundBytes = 600000;
inline constexpr int kDefaultReplyCount = 3;

// GestureState: what a waiting gesture command sees.
enum class GestureState : uint8_t {
  Idle = 0,     // no gesture command runs
  Playing = 1,  // a waited-for gesture plays
  Ended = 2,    // it ended: its command may finish
  HeldPose = 3, // SLAPF 1's punch pose repeats until the next SLAPF
};

struct CharacterInsertion {
  bool playing = false;
  int16_t line = 0;  // the line shown next
  int16_t end = 0;   // first line + line count
  int16_t facing = 1;
  float size_factor = 1.0f;
  char name[32] = {};  // for the trace
  bool played = false; // played one in this scene (the trace tells its end)
  // The line before showed its first / second shadow.
  bool shadow_shown[2] = {false, false};
};

// What the insertions did, for the trace and for tests.
struct InsertionLog {
  int frames_drawn = 0;
  int sounds_played = 0;  // scene and gesture sounds (channel 0 counts once)
  int ends = 0;
  int gestures_started = 0;
  char last_gesture[32] = {};
  int idle_requests = 0;  // idle animations asked for, started or not
  char last_idle[32] = {};
  int default_replies = 0;
};

struct InsertionState {
  CharacterInsertion hero;
  CharacterInsertion persons[kMaxPersons];
  bool gesture_global = false;  // GestureGlobal: the hero's insertion came from "GLOBAL.ICS"
  bool gesture_idle = false;    // an idle animation: it draws no shadows
  bool gesture_waited = false;  // a waiting gesture command started it
  GestureState gesture_state = GestureState::Idle;
  int16_t reply_index = 0;  // the default reply given last
  std::vector<uint8_t> frame;  // the frame file being shown
  std::vector<uint8_t> sound;  // a gesture's sound file
  InsertionLog log;
};

}  // namespace vv::world
