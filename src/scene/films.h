// Films: a scene's frame-by-frame cut scenes (FCM), each a run of frames of
// the shared frame table with up to 20 sound events.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "scene/file_source.h"
#include "scene/fixed_name.h"
#include "scene/scene_description.h"
#include "scene/scene_sounds.h"
#include "scene/status.h"

namespace vv::scene {

inline constexpr int kMaxFilms = 20;
inline constexpr int kMaxFilmSoundEvents = 20;
inline constexpr int kMaxFilmFrames = 600;
inline constexpr size_t kFilmNameLength = 29;
inline constexpr size_t kFilmSoundNameLength = 15;
inline constexpr const char* kGlobalFilmFile = "GLOBAL.FCM";

struct FilmSoundEvent {
  int16_t frame = -1;  // -1: empty; 0 never plays
  FixedName<kFilmSoundNameLength> soundName;
  int16_t channel = 0;  // 0: channels 1 and 2
  int16_t sound = -1;   // SoundTable index
  uint8_t volume = 0;
};

struct Film {
  FixedName<kFilmNameLength> name;
  bool positioned = false;
  int16_t delay = 0;  // milliseconds per frame
  int16_t firstFrame = 0;
  int16_t frameCount = 0;
  int16_t index = 0;
  int16_t eventCount = 0;
  std::array<FilmSoundEvent, kMaxFilmSoundEvents> events;
};

struct FilmFrame {
  FixedName<kElementNameLength> image;
  int16_t x = 0;
  int16_t y = 0;
};

struct FilmTable {
  int16_t count = 0;
  std::array<Film, kMaxFilms> films;
  int16_t frameCount = 0;  // all films' frames
  std::array<FilmFrame, kMaxFilmFrames> frames;
};

// Reads an FCM file (the scene's, or "GLOBAL.FCM" from the global archive).
Status LoadFilmFile(FilmTable& table, const SoundTable& sounds, FileSource& source, std::string_view file_name);
int FindFilm(const FilmTable& table, std::string_view name);

}  // namespace vv::scene
