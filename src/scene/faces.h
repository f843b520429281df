// Faces of the talking characters (FCC): a face picture with three eye and
// five mouth frames at their offsets. Slots 0 and 1 are the hero's own.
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

inline constexpr int kMaxFaces = 16;
inline constexpr int kHeroFaces = 2;  // loaded by the game session
inline constexpr int kEyeFrames = 3;
inline constexpr int kMouthFrames = 5;
inline constexpr size_t kFaceNameLength = 19;
// A face picture or frame is refused above this size.
inline constexpr size_t kMaxFaceImageSize = 1 << 20;

struct FaceImage {
  FixedName<kElementNameLength> name;
  std::vector<uint8_t> bytes;  // raw packed image, (size & ~1) + 2 bytes
};

struct Face {
  FixedName<kFaceNameLength> name;
  FaceImage image;
  Point16 eyeOffset;
  std::array<FaceImage, kEyeFrames> eyeFrames;
  Point16 mouthOffset;
  std::array<FaceImage, kMouthFrames> mouthFrames;
};

struct FaceTable {
  int16_t count = kHeroFaces;
  std::array<Face, kMaxFaces> faces;
};

// Frees faces 2 and up, then reads the scene's faces when the file exists.
Status LoadFaceFile(FaceTable& faces, FileSource& source, std::string_view file_name);

}  // namespace vv::scene
