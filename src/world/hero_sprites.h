// The hero's sprite sets: walk views, turning groups, standing pictures and
// their hotspots for both outfits, the asset-name rule, and the fixed tables
// (turn lengths and size factors, standing hotspots and size factors).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/image.h"
#include "scene/file_source.h"

namespace vv::world {

inline constexpr int kHeroViews = 5;
inline constexpr int kWalkFrames = 12;
inline constexpr int kTurnSlots = 21;
inline constexpr int kTurnFrames = 8;
inline constexpr int kRotationFrames = 17;
inline constexpr int kWalkingTurnSlots = 11;  // slots 0..10 turn in mid-stride
inline constexpr int kFirstSpotTurnSlot = 13;  // slots 13..20 turn on the spot
inline constexpr size_t kStandingBufferBytes = 14000;
// A sprite member larger than this is refused (its slot stays empty).
inline constexpr size_t kMaxSpriteFileBytes = 4 << 20;
// A hotspot file is read up to this size; records past its end read 0.
inline constexpr size_t kMaxHotspotFileBytes = 64 << 10;

// An undecoded 8-bit picture file: a buffer of (size rounded down to even)
// + 2 bytes, or more (the standing pictures' fixed buffers), and the file's
// own size.
struct SpriteImage {
  std::vector<uint8_t> bytes;
  int32_t size = 0;
  bool Empty() const { return size <= 0; }
  std::span<const uint8_t> File() const { return {bytes.data(), static_cast<size_t>(size)}; }
};

// The turning frames of a slot are references into the set's turn pool, so
// that the mirrored on-the-spot slots share the pictures of the others.
inline constexpr int kTurnPoolSize = kWalkingTurnSlots * kTurnFrames + kRotationFrames;
inline constexpr int16_t kNoPicture = -1;

struct TurnGroup {
  int16_t picture[kTurnFrames] = {kNoPicture, kNoPicture, kNoPicture, kNoPicture,
                                  kNoPicture, kNoPicture, kNoPicture, kNoPicture};
  gfx::FrameHotspot hotspot[kTurnFrames] = {};
};

struct HeroSpriteSet {
  SpriteImage walk[kHeroViews][kWalkFrames];
  gfx::FrameHotspot walk_hotspot[kHeroViews][kWalkFrames] = {};
  SpriteImage turn_pool[kTurnPoolSize];  // slot g frame f at g x 8 + f; rotation n at 88 + n - 1
  TurnGroup turns[kTurnSlots];
  SpriteImage standing[kHeroViews];
  gfx::FrameHotspot standing_hotspot[kHeroViews] = {};
  float turn_size[kTurnSlots][kTurnFrames] = {};
  int16_t outfit = 0;
};

// "FRON" 12 ".PBM" 1 -> "FRON12.PBM"; "OBPL" 5 ".PBM" 2 -> "OBPL05.PBM".
std::string BuildAssetName(std::string_view prefix, int number, std::string_view extension, int digits);

// Loads outfit 0 or 1 into `set` from the global archive's files and sets
// "VASKISWOJ" when the scene's variables have it. Members that cannot be read
// leave their slot empty (the archive layer has reported them); the count of
// such members is returned. Outfit 1 leaves the walking turns (0..10) alone.
int LoadHeroOutfit(HeroSpriteSet& set, scene::FileSource& global, int outfit);
// The same into the world's set from the scene state's global archive.
int LoadHeroOutfit(int outfit);

// Frames a turn slot plays before it ends, walking or standing.
int TurnLength(int slot, bool walking);
// The perspective scale of a standing hero is multiplied by this.
float StandingSizeFactor(int outfit, int view);
// The view whose standing picture has this name (either outfit's, with or
// without ".PBM", any case), or -1.
int StandingViewOfName(std::string_view name);
// The picture of frame `frame` of turn slot `slot`, or nullptr.
const SpriteImage* TurnPicture(const HeroSpriteSet& set, int slot, int frame);
// The rotation frame (1..17) shown by frame 0..3 of on-the-spot slot 13..20.
int RotationOfTurn(int slot, int frame);

}  // namespace vv::world
