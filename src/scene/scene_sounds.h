// The sounds of a scene (SSD): decoded sound effects known by their ".SND"
// names, and the two footstep sounds.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "scene/file_source.h"
#include "scene/fixed_name.h"
#include "scene/status.h"

namespace vv::scene {

inline constexpr int kMaxSounds = 100;
inline constexpr size_t kSoundNameLength = 13;
// A compressed sound file is refused above this size.
inline constexpr size_t kMaxSoundFileSize = 16 << 20;

struct Sound {
  FixedName<kSoundNameLength> name;  // upper case, extension "SND"
  std::vector<uint8_t> decoded;      // decoded header and samples
};

struct SoundTable {
  int16_t count = 0;
  std::array<Sound, kMaxSounds> sounds;
  int16_t footstep1 = -1;  // "KROK1.SND"
  int16_t footstep2 = -1;  // "KROK2.SND"
};

// Frees the previous sounds, then loads and decodes every listed sound.
Status LoadSceneSounds(SoundTable& sounds, FileSource& source, std::string_view file_name);
// Index of the sound of that name (upper-cased first), or -1.
int FindSound(const SoundTable& sounds, std::string_view name);
// The name with everything after its first "." replaced by `extension`.
std::string WithExtension(std::string_view name, std::string_view extension);

}  // namespace vv::scene
