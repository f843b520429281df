// The playback state of the scene's animas (kept beside the scene's anima
// table) and of the one film stream that plays at a time.
#pragma once

#include <cstdint>
#include <vector>

#include "movie/flx.h"
#include "scene/scene_description.h"

namespace vv::world {

inline constexpr int kMaxAnimas = scene::kMaxAnimaSlots;
inline constexpr int kMaxSequences = scene::kMaxSequences;
inline constexpr int kMaxSoundTriggers = 30;
inline constexpr int kFilmDrawWidth = 640;  // wider streams are drawn cut
inline constexpr int kFadeFull = 32;
inline constexpr int kFadeOutStep = -8;
inline constexpr int kFadeOutLead = 4;  // frames before the stream's end

enum AnimaMode : int16_t {
  kModeOnce = 1,          // frames in order, then ends
  kModeLoop = 2,          // frames in order, wraps
  kModeSequenceOnce = 3,  // one sequence, then ends
  kModeSequenceLoop = 4,  // one sequence, wraps
  kModeStreamOnce = 5,    // a film stream, then ends
  kModeStreamLoop = 6,    // a film stream, restarts
};

struct AnimaSaved {
  int16_t delay = 0;
  int16_t countdown = 0;
  int16_t mode = kModeSequenceOnce;
  int16_t step = 1;
  int16_t frame = 0;
  int8_t sequence = 0;
  int16_t position = 0;
};

struct SoundTrigger {
  int16_t frame = 0;
  int16_t sequence = 0;
  int16_t channel = 0;
  int16_t sound = -1;
  int16_t volume = 0;
};

// SETDARKNESSANIMA: every channel multiplied by the factor as the darkening
// table does it (red and green rounded, blue at least 1).
struct DarkTable {
  uint16_t red[32];
  uint16_t green[64];
  uint16_t blue[32];
};

struct AnimaState {
  bool running = false;
  int16_t delay = 0;
  int16_t mode = kModeSequenceOnce;
  int16_t step = 1;
  int16_t frame = 0;
  int8_t sequence = 0;
  int16_t positions[kMaxSequences] = {};
  int16_t last_drawn = 0;  // frame 0 is the element's own picture
  bool stop_at_position = false;
  int16_t stop_position = 0;
  bool stop_at_negative = false;
  bool stop_after_draw = false;  // a stop request met: stand once this frame is drawn
  AnimaSaved saved;
  SoundTrigger triggers[kMaxSoundTriggers];
  int16_t trigger_count = 0;
  bool darkened = false;
  DarkTable dark;
};

// The film stream of modes 5 and 6; the frame buffer is the stream's own.
struct FilmPlayback {
  int16_t anima = -1;  // the anima playing it, -1 none
  movie::FilmStream stream;
  bool fade = false;
  int16_t fade_level = 0;
  int16_t fade_step = 0;
  std::vector<uint16_t> load_buffer;  // the frame picture while it is blended
};

}  // namespace vv::world
