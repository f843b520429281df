// The run-time records of the characters: the hero (HeroState) and the
// walking persons of the current scene (Person, beside the scene's table).
// Their step countdowns live with the tick counters (world_state.h), which
// the timer thread decrements.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "scene/persons.h"

namespace vv::world {

inline constexpr int kMaxPersons = scene::kMaxPersons;
inline constexpr int kMaxPersonFrames = scene::kMaxPersonFrames;
inline constexpr int kMaxTurnQueue = 4;
inline constexpr int kNoDrawObject = -1;
inline constexpr int16_t kHeroStartSpeed = 12;
inline constexpr int32_t kHeroStartDelay = 4;
// The walk frame of a standing hero.
inline constexpr int32_t kStandingWalkFrame = 3;

struct TurnEntry {
  int16_t slot = -1;  // -1: none
  int16_t frame = 0;
  int16_t sign = 1;
};

struct HeroState {
  float x = 320.0f, y = 240.0f;
  int16_t view = 0;
  int16_t sign = 1;
  int16_t previous_sign = 1;
  int32_t walk_frame = kStandingWalkFrame;
  float scale = 1.0f;
  int16_t horizon_y = 240, base_y = 480;
  float base_scale = 1.0f;
  bool no_perspective = false;
  bool full_size = false;
  int16_t speed = kHeroStartSpeed;
  int32_t step_delay = kHeroStartDelay;
  int16_t target_x = 0, target_y = 0;
  float vx = 0.0f, vy = 0.0f;
  bool walking = false;
  bool stepped_since_standing = false;
  bool turning = false;
  TurnEntry queue[kMaxTurnQueue];
  uint8_t queue_count = 0;
  int16_t queue_position = 0;
  TurnEntry current_turn;
  // The turn picture the last step drew; kept through the frame in which
  // the turn ended, whose standing pose covers it at once.
  TurnEntry drawn_turn;
  bool first_step_mark = false;  // one footstep when the first entry reaches frame 2
  bool fixed_direction = false;
  int16_t fixed_facing = 0;
  bool walking_turns_off = false;
  int16_t point_rotate = 0;  // what a long walk's end restores (POINTROTATE)
  int16_t outfit = 0;
  int draw_object = kNoDrawObject;

  // Beside the record: what the standing pose and the light leave.
  int16_t standing_view = 0, standing_sign = 1;
  float light_factor = 1.0f;
  bool drawn_in_scene = false;  // "placed in the scene": drawn since it began
  bool tempo_fixed = false;     // VASKTEMPO other than "FREE"
  bool stepping_aside = false;  // walks out of a person's way
  bool keeps_draw_order = true; // SETCHKPRIOR
};

constexpr std::array<int16_t, kMaxPersonFrames> FilledSounds() {
  std::array<int16_t, kMaxPersonFrames> a{};
  for (int16_t& v : a) v = -1;
  return a;
}

struct Person {
  int16_t frames_per_direction = 0;
  bool scalable = true;
  float x = 0.0f, y = 0.0f;
  int16_t target_x = 0, target_y = 0;
  float vx = 0.0f, vy = 0.0f;
  float scale = 1.0f;
  int16_t horizon_y = 240, base_y = 480;
  float base_scale = 1.0f;
  bool no_perspective = false;
  bool full_size = false;
  int16_t speed = kHeroStartSpeed;
  int16_t step_delay = kHeroStartDelay;
  int16_t direction = 0;
  int16_t sign = 1, previous_sign = 1;
  int16_t current_frame = 0;
  bool walking = false;
  bool showing_fixed_frame = false;
  float light_factor = 1.0f;
  int16_t waiting_macro = -1;
  int draw_object = kNoDrawObject;
  std::array<int16_t, kMaxPersonFrames> step_sounds = FilledSounds();  // WALKEFFECT, -1: none
  bool backward = false;          // SETDIRWALK: the walk cycle counts down
  bool checks_hero = false;       // CHKDISTANCE: the hero steps aside
  bool keeps_draw_order = true;   // SETCHKPRIOR
  // The decoded frame (the persons file's draw buffer, grown to fit) and
  // the pre-scaled picture the draw object shows.
  std::vector<uint8_t> draw_buffer;
  std::vector<uint16_t> scaled;
};

}  // namespace vv::world
