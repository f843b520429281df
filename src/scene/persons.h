// Walking persons of a scene as the persons file (PCS) gives them: name,
// buffers, shadow settings and per direction the frames with their foot
// points. The run-time part of a person (position, walking) lives with the
// actors; this is what the file fills.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "scene/file_source.h"
#include "scene/fixed_name.h"
#include "scene/scene_description.h"
#include "scene/status.h"

namespace vv::scene {

inline constexpr int kMaxPersons = 17;
inline constexpr int kPersonDirections = 8;
inline constexpr int kMaxPersonFrames = 18;  // per direction
inline constexpr size_t kPersonNameLength = 19;
inline constexpr int kDrawBufferUnit = 20;
inline constexpr size_t kDefaultShadowBufferSize = 12000;
inline constexpr size_t kMaxPersonFrameSize = 1 << 20;

struct PersonFrame {
  FixedName<kElementNameLength> name;
  std::vector<uint8_t> image;  // raw packed image, (size & ~1) + 2 bytes
  int32_t size = 0;            // the file's byte size
  int16_t hotspotX = 0;
  int16_t hotspotXMirrored = 0;
  int16_t hotspotY = 0;
};

struct Person {
  FixedName<kPersonNameLength> name;
  std::vector<uint8_t> drawBuffer;  // n x 20 bytes
  int16_t framesPerDirection = 0;
  std::vector<uint8_t> shadowBuffer;
  uint8_t shadowKind = 0;
  float shadowParameter = 0.0f;
  uint8_t scalable = 0;
  int16_t horizonY = 0;
  std::array<std::array<PersonFrame, kMaxPersonFrames>, kPersonDirections> frames;
};

struct PersonTable {
  int16_t count = 0;
  int16_t globalHorizonY = 240;  // the scene's horizon, as the persons file was read
  std::array<Person, kMaxPersons> persons;
};

// Frees every person, takes the scene's horizon, then reads the file.
Status LoadPersonFile(PersonTable& persons, const Perspective& perspective, FileSource& source,
                      std::string_view file_name);

}  // namespace vv::scene
