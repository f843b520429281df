// The actors' one state: the hero's sprite sets and record, the persons of
// the scene, the animas' playback, the counters the game tick decrements, the
// brightness and drawing setting, the buffers characters are drawn from, and
// what the seams to later subsystems were asked.
#pragma once

#include <atomic>
#include <cstdint>
#include <span>
#include <vector>

#include "world/anima_state.h"
#include "world/characters.h"
#include "world/hero_sprites.h"
#include "world/insertion_state.h"
#include "world/seams.h"
#include "world/walking.h"

namespace vv::world {

// The hero's decoded frame: the work memory's region for it.
inline constexpr size_t kHeroFrameBytes = 300000;
// Characters and animas are drawn above the scene elements (depths 0..59).
inline constexpr int kCharacterDepth = scene::kMaxElements;
// A decoded picture larger than this either way is not drawn.
inline constexpr int kMaxDrawnSide = 4096;

// Decremented by the game tick on the timer's thread; read and reloaded by
// the main thread. A step is due when a countdown is below 1.
struct TickCounters {
  std::atomic<int32_t> hero{0};
  std::atomic<uint32_t> path_clock{0};  // the interface tick's, for the path search's deadline
  std::atomic<int16_t> anima[kMaxAnimas] = {};
  std::atomic<int16_t> person[kMaxPersons] = {};
};

// Where a character's frame is decoded and pre-scaled; the draw object shows
// one of them until the next drawing.
struct CharacterBuffers {
  std::vector<uint8_t>* decoded;
  std::vector<uint16_t>* scaled;
};

// Walking: the hero's walk, the last search, the scene's walk map and the
// candidate points of its triangles, LOCKWALK, the hero's step sounds.
struct WalkState {
  HeroWalk hero;
  WalkSearchLog last;
  WalkMap map;
  TriangleLinks links;
  std::vector<scene::WalkTriangle> links_of;  // the triangles `links` belong to
  bool links_built = false;
  bool locked = false;
  std::array<int16_t, kHeroStepSounds> hero_step_sounds{-1, -1};
};

struct WorldState {
  HeroSpriteSet sprites;
  HeroState hero;
  Person persons[kMaxPersons];
  int person_count = 0;
  AnimaState animas[kMaxAnimas];
  int anima_count = 0;
  FilmPlayback film;
  TickCounters counters;

  float brightness = 1.0f;     // BRIGHTNESS: the base of every light factor
  bool scaled_drawing = true;  // setting "ScaledDrawing"

  std::vector<uint8_t> frame_copy;   // the frame being brightened
  std::vector<uint8_t> hero_frame;   // the hero's decoded frame
  std::vector<uint16_t> hero_scaled; // and pre-scaled
  std::vector<uint8_t> anima_work;   // 8-bit-origin anima frames before composing
  // The picture shown for a view or walk frame outside the tables (the
  // session hands over the walk shadow of view 0, frame 4).
  std::span<const uint8_t> bad_frame_picture;
  int bad_frame_reports = 0;  // "!!!!!" lines written

  WalkState walk;
  InsertionState insertions;
  SeamLog seams;
  SoundLog sounds;
};

WorldState& World();
// The whole state back to a program start (sprite sets emptied, hero at his
// start values, no persons, no animas); the characters' draw objects leave
// the sprite layer.
void ResetWorld();

}  // namespace vv::world
