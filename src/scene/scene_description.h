// The scene description: background, elements, perspective, light points,
// walk triangles, text colours, and the animas and shadow paths of the scene.
// Filled by LoadSceneDescription (CCG) and LoadAnimaFile (ACI).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "scene/file_source.h"
#include "scene/fixed_name.h"
#include "scene/status.h"

namespace vv::scene {

inline constexpr int kMaxElements = 60;
inline constexpr int kMaxFilmPlaceholders = 10;
inline constexpr int kMaxAnimaSlots = 60;  // animas and shadow paths together
inline constexpr int kMaxAnimaFrames = 300;
inline constexpr int kMaxSequences = 15;
inline constexpr int kMaxSequenceLength = 300;  // a block reaching this is refused
inline constexpr int kMaxShadowPaths = 4;
inline constexpr int kMaxLightPoints = 15;
inline constexpr int kMaxWalkTriangles = 100;
inline constexpr size_t kElementNameLength = 13;
inline constexpr size_t kAnimaNameLength = 59;

inline constexpr int kScreenWidth = 640;
inline constexpr int kMaxBackgroundWidth = 1016;
inline constexpr int kMaxBackgroundHeight = 480;
inline constexpr int kNormalMaxScrollX = 376;
inline constexpr size_t kBackgroundBufferSize = 4 + size_t{kMaxBackgroundWidth} * kMaxBackgroundHeight * 2;
// A packed 8-bit element image is staged in a buffer of this size.
inline constexpr size_t kImage8StagingSize = 78000;
// Any other raw picture (16-bit element, anima frame) is refused above this.
inline constexpr size_t kMaxRawImageSize = 4 << 20;
// Frames of an anima's decode buffer come in units of this many bytes.
inline constexpr int kDecodeBufferUnit = 200;

struct Point16 {
  int16_t x = 0;
  int16_t y = 0;
};

struct SceneElement {
  FixedName<kElementNameLength> name;
  int16_t kind = 0;                // 8 or 16
  std::vector<uint8_t> image;      // decoded 8-bit image, or raw 16-bit file; empty for a film slot
  // For an element of 8-bit origin: its picture as a 16-bit image, which is
  // what its kind 16 draw object shows.
  std::vector<uint8_t> image16;
  int16_t filmPlaceholder = -1;    // placeholder slot of a film slot
  bool from8Bit = false;
  bool filmSlot = false;
  bool hasAnima = false;
  int16_t x = 0;
  int16_t y = 0;
  float scale = 0.0f;
  float secondFloat = 0.0f;
  std::array<Point16, 4> footprint{};
  bool footprintValid = false;
  Point16 footprintCentre;
  uint16_t drawObject = 0;
  uint16_t animaDrawObject = 0;  // the one its anima draws with
};

struct Perspective {
  int16_t vanishingX = 320;
  int16_t horizonY = 240;
  int16_t baseY = 480;
  float baseScale = 1.0f;
};

struct WalkTriangle {
  std::array<Point16, 3> corners{};
  int16_t lowestY = 0;
  int16_t highestY = 0;
};

struct Anima {
  FixedName<kAnimaNameLength> name;
  int16_t element = -1;
  uint16_t drawObject = 0;
  int16_t kind = 0;
  bool from8Bit = false;
  bool film = false;
  int16_t mode = 3;
  int16_t darknessTable = -1;
  bool castsShadow = false;
  int16_t decodeBufferSize = 0;       // in units of kDecodeBufferUnit
  std::vector<uint8_t> decodeBuffer;  // decodeBufferSize x 200 + 2 bytes
  int16_t frameCount = 0;             // a shadow path: its number of points
  // Frame 0 is the element's own image (see AnimaFrameImage); 1 onward owned.
  std::array<std::vector<uint8_t>, kMaxAnimaFrames> frames;
  std::array<Point16, kMaxAnimaFrames> frameOffsets{};
  std::array<int16_t, kMaxSequences> sequenceLengths{};
  std::array<std::array<int16_t, kMaxSequenceLength>, kMaxSequences> sequences{};
};

// The 4 x 1 picture a film slot element shows until its film stream plays.
using FilmPlaceholder = std::array<uint8_t, 14>;

struct SceneDescription {
  FixedName<kElementNameLength> backgroundName;
  std::vector<uint8_t> backgroundImage;  // raw 16-bit image file
  bool wideScene = false;
  uint16_t initialScrollX = 0;
  int16_t minScrollX = 0;
  int16_t maxScrollX = kNormalMaxScrollX;
  std::array<int16_t, 4> sceneClip{0, 0, kScreenWidth, kMaxBackgroundHeight};
  int16_t scrollDirection = 0;
  uint16_t graphicsCount = 0;
  uint16_t elementCount = 0;
  std::array<SceneElement, kMaxElements> elements;
  int16_t filmPlaceholdersUsed = 0;
  std::array<FilmPlaceholder, kMaxFilmPlaceholders> filmPlaceholders{};
  Perspective perspective;
  uint16_t lightCount = 0;
  std::array<Point16, kMaxLightPoints> lightPoints{};
  uint16_t walkTriangleCount = 0;
  std::array<WalkTriangle, kMaxWalkTriangles> walkTriangles{};
  std::array<int16_t, 6> textColours{1, -32, 1, -2056, 1, -2056};
  int16_t animaCount = 0;
  int16_t shadowPathCount = 0;
  std::array<Anima, kMaxAnimaSlots> animas;

  SceneDescription();
};

// Scene description file (CCG). Frees the previous element images first.
Status LoadSceneDescription(SceneDescription& scene, FileSource& source, std::string_view file_name);
// Footprint validity, centres and corner nudging; run right after loading.
void PrepareFootprints(SceneDescription& scene);
void FreeSceneImages(SceneDescription& scene);

// Anima file (ACI). Frees the previous animas first; a missing or empty file
// leaves the scene without animas.
Status LoadAnimaFile(SceneDescription& scene, FileSource& source, std::string_view file_name);
void FreeAnimas(SceneDescription& scene);

// Name look-ups: whole names, upper-case; the index or -1.
int FindElement(const SceneDescription& scene, std::string_view name);
int FindAnima(const SceneDescription& scene, std::string_view name);
int FindShadowPath(const SceneDescription& scene, std::string_view name);

// The picture an element shows (its placeholder for a film slot).
std::span<const uint8_t> ElementImage(const SceneDescription& scene, int element);
// The picture the element's draw object is registered with.
std::span<const uint8_t> ElementDrawImage(const SceneDescription& scene, int element);
// Frame f of anima a; frame 0 is the element's own picture.
std::span<const uint8_t> AnimaFrameImage(const SceneDescription& scene, int anima, int frame);

}  // namespace vv::scene
