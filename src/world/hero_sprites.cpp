// Loading the hero's outfits from the global archive, and the fixed tables
// that come with them.
#include "world/hero_sprites.h"

#include <algorithm>
#include <cstdio>

#include "scene/fixed_name.h"
#include "scene/scene_state.h"
#include "world/world_state.h"

namespace vv::world {
namespace {

// The first index is the outfit and the second the view. The same prefix names both the pictures
// and the hotspot file, so view 1 of outfit 0 reads "PROF1.PBM" to "PROF12.PBM" and "PROF.SFB".
constexpr const char* kWalkPrefix[2][kHeroViews] = {{"FRON", "PROF", "BACK", "SKFR", "SKBA"},
                                                   {"FRONW", "PROFW", "BACKW", "SKFRW", "SKBAW"}};
constexpr const char* kRotationPrefix[2] = {"ROTP", "ROTW"};
constexpr const char* kStandingName[2][kHeroViews] = {
    {"SSFR2.PBM", "SSPR2.PBM", "SSBA2.PBM", "SSSP2.PBM", "SSST2.PBM"},
    {"STFRW13.PBM", "STPRW13.PBM", "STBAW13.PBM", "STSFW13.PBM", "STSBW13.PBM"}};
// Only the order of the reads follows this table. Each file still lands under its own view number,
// so the second file read, "BACK.SFB", fills walk_hotspot[2].
constexpr int kHotspotViewOrder[kHeroViews] = {0, 2, 1, 3, 4};

// Fixed standing foot points (x as drawn, y); the mirrored x is the
// picture's width minus x.
constexpr int16_t kStandingHotspot[2][kHeroViews][2] = {
    {{46, 264}, {23, 262}, {50, 266}, {36, 264}, {46, 260}},
    {{47, 268}, {24, 262}, {46, 264}, {39, 266}, {49, 263}}};

// Turn size factors of frames 0..3 of each slot; every other entry is 1.
constexpr float kTurnSize[2][kTurnSlots][4] = {
    {{1, 1, 1, 1},
     {1, 1.02f, 1.04f, 1.08f},
     {1.05f, 1.06f, 1.07f, 1.08f},
     {1.02f, 1.03f, 1.04f, 1.05f},
     {1, 1, 1, 1},
     {1.02f, 1.02f, 1.02f, 1.02f},
     {1.045f, 1.02f, 1, 0.98f},
     {1, 0.99f, 0.98f, 0.97f},
     {1, 1, 1, 1},
     {1, 1, 1, 1},
     {1, 1, 1, 1},
     {1, 1, 1, 1},
     {1, 1, 1, 1},
     {1, 1, 1, 1},
     {0.98f, 0.98f, 0.975f, 0.97f},
     {0.97f, 0.98f, 0.975f, 0.97f},
     {0.977f, 0.977f, 0.977f, 0.977f},
     {0.985f, 0.987f, 0.99f, 0.99f},
     {0.99f, 0.98f, 0.97f, 0.97f},
     {0.97f, 0.98f, 0.99f, 1},
     {1, 1, 1, 1}},
    {{1, 1, 1, 1},
     {1, 1.02f, 1.04f, 1.08f},
     {1.05f, 1.06f, 1.07f, 1.08f},
     {1.02f, 1.03f, 1.04f, 1.05f},
     {1, 1, 1, 1},
     {1.02f, 1.02f, 1.02f, 1.02f},
     {1.045f, 1.02f, 1, 0.98f},
     {1, 0.99f, 0.98f, 0.97f},
     {1, 1, 1, 1},
     {1, 1, 1, 1},
     {1, 1, 1, 1},
     {1, 1, 1, 1},
     {1, 1, 1, 1},
     {0.98f, 0.98f, 0.985f, 0.99f},
     {0.98f, 0.98f, 0.975f, 0.97f},
     {0.96f, 0.955f, 0.95f, 0.945f},
     {0.98f, 0.98f, 0.98f, 0.98f},
     {1, 1, 1, 1},
     {0.97f, 0.97f, 0.97f, 0.97f},
     {0.97f, 0.977f, 0.98f, 0.99f},
     {0.98f, 0.976f, 0.976f, 1}}};

// The rotation frames (1..17) of the on-the-spot slots 13..20, frames 0..3.
constexpr int kRotationOfSlot[8][4] = {{16, 15, 14, 13}, {12, 11, 10, 9}, {8, 7, 6, 5},    {4, 3, 2, 1},
                                       {2, 3, 4, 5},     {6, 7, 8, 9},    {10, 11, 12, 13}, {14, 15, 16, 17}};

// n counts from 1, so rotations 1..17 take pool entries 88..104, the last ones of the pool. An n
// of 0 would hit entry 87, which belongs to frame 7 of slot 10.
constexpr int16_t RotationPicture(int n) { return static_cast<int16_t>(kWalkingTurnSlots * kTurnFrames + n - 1); }
// Valid for slots 0..10 alone: slot 8 frame 3 gives entry 67, while slot 11 would run into the
// rotation pictures.
constexpr int16_t WalkingTurnPicture(int slot, int frame) { return static_cast<int16_t>(slot * kTurnFrames + frame); }

// The slot is emptied first, as the game frees before it loads; a member that
// cannot be read leaves it empty.
bool LoadSprite(scene::FileSource& source, const std::string& name, SpriteImage& out, size_t min_buffer = 0) {
  out.bytes.clear();
  out.size = 0;
  std::vector<uint8_t> file;
  if (source.Load(name, file, kMaxSpriteFileBytes) != scene::LoadOutcome::Ok) return false;
  const size_t size = file.size();
  // The buffer always ends in at least one zero byte past the file: 5 bytes get a buffer of 6, and
  // 6 bytes get 8. A larger min_buffer wins, and the added space is zero too.
  file.resize(std::max((size & ~size_t{1}) + 2, min_buffer), 0);
  out.bytes = std::move(file);
  // The file's own length is kept apart from the buffer's, so File() never hands out the padding.
  // An empty file loads successfully but still counts as Empty().
  out.size = static_cast<int32_t>(size);
  return true;
}

// The low byte comes first, and the cast makes the value signed: FF FF reads as -1. The caller
// must make sure that at + 1 lies inside the buffer.
int16_t Le16(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<int16_t>(b[at] | (b[at + 1] << 8));
}

// `count` records; records the file does not hold whole read 0.
bool LoadHotspots(scene::FileSource& source, const std::string& name, gfx::FrameHotspot* out, int count) {
  // Zeroing comes before the read, so a failed load does not leave the previous outfit's hotspots
  // behind.
  std::fill(out, out + count, gfx::FrameHotspot{});
  std::vector<uint8_t> file;
  if (source.Load(name, file, kMaxHotspotFileBytes) != scene::LoadOutcome::Ok) return false;
  for (int i = 0; i < count; ++i) {
    const size_t at = static_cast<size_t>(i) * gfx::kHotspotRecordBytes;
    if (at + gfx::kHotspotRecordBytes > file.size()) break;
    out[i] = {Le16(file, at), Le16(file, at + 2), Le16(file, at + 4)};
  }
  return true;
}

// Counts failures instead of stopping at the first, so one bad member costs only its own slot. A
// single Loader serves all steps of LoadHeroOutfit, which makes `missing` the total for the
// outfit.
struct Loader {
  scene::FileSource& source;
  int missing = 0;
  void Sprite(const std::string& name, SpriteImage& out, size_t min_buffer = 0) {
    if (!LoadSprite(source, name, out, min_buffer)) ++missing;
  }
  void Hotspots(const std::string& name, gfx::FrameHotspot* out, int count) {
    if (!LoadHotspots(source, name, out, count)) ++missing;
  }
};

void LoadWalkViews(Loader& l, HeroSpriteSet& set, int outfit) {
  for (int v = 0; v < kHeroViews; ++v)
    for (int n = 1; n <= kWalkFrames; ++n)
      l.Sprite(BuildAssetName(kWalkPrefix[outfit][v], n, ".PBM", 1), set.walk[v][n - 1]);
  for (int v : kHotspotViewOrder)
    l.Hotspots(std::string(kWalkPrefix[outfit][v]) + ".SFB", set.walk_hotspot[v], kWalkFrames);
}

// Slots 0..7 share one running file number, four to a slot: slot 2 with f = 3 reads "OBPL11.PBM"
// into pool entry 18. Slots 8..10 have a prefix each and use all eight frames.
void LoadWalkingTurns(Loader& l, HeroSpriteSet& set) {
  for (int g = 0; g < 8; ++g)
    for (int f = 1; f <= 4; ++f)
      l.Sprite(BuildAssetName("OBPL", 4 * g + f, ".PBM", 2), set.turn_pool[WalkingTurnPicture(g, f - 1)]);
  constexpr const char* kLong[3] = {"PROPRO", "OBPLBF", "OBPLFB"};
  for (int k = 0; k < 3; ++k)
    for (int f = 1; f <= 8; ++f)
      l.Sprite(BuildAssetName(kLong[k], f, ".PBM", 1), set.turn_pool[WalkingTurnPicture(8 + k, f - 1)]);
  for (int g = 0; g < 8; ++g) {
    TurnGroup& t = set.turns[g];
    l.Hotspots("OBPL_" + std::to_string(g) + ".SFB", t.hotspot, 4);
    // Frames 4..7 of these short slots are marked as having no picture, because their pool entries
    // are never loaded.
    for (int f = 0; f < kTurnFrames; ++f) t.picture[f] = f < 4 ? WalkingTurnPicture(g, f) : kNoPicture;
  }
  for (int k = 0; k < 3; ++k) {
    TurnGroup& t = set.turns[8 + k];
    l.Hotspots(std::string(kLong[k]) + ".SFB", t.hotspot, 8);
    for (int f = 0; f < kTurnFrames; ++f) t.picture[f] = WalkingTurnPicture(8 + k, f);
  }
}

void LoadRotations(Loader& l, HeroSpriteSet& set, int outfit) {
  // Frames 16 down to 1 for slots 13..16, then frame 17 for slot 20 alone.
  for (int n = 16; n >= 1; --n)
    l.Sprite(BuildAssetName(kRotationPrefix[outfit], n, ".PBM", 2), set.turn_pool[RotationPicture(n)]);
  l.Sprite(BuildAssetName(kRotationPrefix[outfit], 17, ".PBM", 2), set.turn_pool[RotationPicture(17)]);
  // LoadHotspots fills the whole array with zeros before it reads, so the copies below are defined
  // even when the file is missing.
  gfx::FrameHotspot rotation[kRotationFrames];
  l.Hotspots(std::string(kRotationPrefix[outfit]) + ".SFB", rotation, kRotationFrames);
  // The rotation number selects both picture and hotspot, which keeps the two in step. Slot 13
  // frame 0 shows rotation 16: pool entry 103 and rotation[15]. Slot 16 frame 2 and slot 17 frame
  // 0 both refer to rotation 2, so they share one picture.
  for (int k = 0; k < 8; ++k) {
    TurnGroup& t = set.turns[kFirstSpotTurnSlot + k];
    for (int f = 0; f < kTurnFrames; ++f) {
      t.picture[f] = f < 4 ? RotationPicture(kRotationOfSlot[k][f]) : kNoPicture;
      t.hotspot[f] = f < 4 ? rotation[kRotationOfSlot[k][f] - 1] : gfx::FrameHotspot{};
    }
  }
}

void LoadStanding(Loader& l, HeroSpriteSet& set, int outfit) {
  for (int v = 0; v < kHeroViews; ++v) {
    SpriteImage& img = set.standing[v];
    l.Sprite(kStandingName[outfit][v], img, kStandingBufferBytes);
    // The picture's first two bytes hold its width, low byte first, so the sprite must be loaded
    // before this line. With width 100 and x 46 the mirrored x is 54. An unread picture has no
    // bytes to index; its width counts as 0.
    const int width = img.size >= 2 ? (img.bytes[0] | (img.bytes[1] << 8)) : 0;
    const int16_t x = kStandingHotspot[outfit][v][0];
    set.standing_hotspot[v] = {x, static_cast<int16_t>(width - x), kStandingHotspot[outfit][v][1]};
  }
}

}  // namespace

// Only a `digits` of exactly 2 pads, and only for 0..9; any other value writes the number as it
// is.
std::string BuildAssetName(std::string_view prefix, int number, std::string_view extension, int digits) {
  std::string name(prefix);
  if (digits == 2 && number >= 0 && number < 10) name += '0';
  name += std::to_string(number);
  name += extension;
  return name;
}

// Any outfit other than 1 becomes 0 before it is used as a table index. Loading outfit 1 into a
// fresh set leaves slots 0..10 without pictures, since only outfit 0 loads them; their size
// factors are filled in either way.
int LoadHeroOutfit(HeroSpriteSet& set, scene::FileSource& global, int outfit) {
  outfit = outfit == 1 ? 1 : 0;
  Loader l{global};
  LoadWalkViews(l, set, outfit);
  if (outfit == 0) LoadWalkingTurns(l, set);
  set.outfit = static_cast<int16_t>(outfit);
  LoadRotations(l, set, outfit);
  LoadStanding(l, set, outfit);
  for (int g = 0; g < kTurnSlots; ++g)
    for (int f = 0; f < kTurnFrames; ++f) set.turn_size[g][f] = f < 4 ? kTurnSize[outfit][g][f] : 1.0f;
  scene::SetVariable(scene::Scenes().variables, "VASKISWOJ", static_cast<int16_t>(outfit));
  return l.missing;
}

// Returns -1 and changes nothing when there is no global archive. The hero takes his outfit from
// the set, so he gets the value already limited to 0 or 1.
int LoadHeroOutfit(int outfit) {
  scene::FileSource* global = scene::Scenes().globalFiles;
  if (!global) return -1;
  const int missing = LoadHeroOutfit(World().sprites, *global, outfit);
  World().hero.outfit = World().sprites.outfit;
  if (missing > 0) std::fprintf(stderr, "Hero outfit %d: %d files could not be read\n", outfit, missing);
  return missing;
}

// Slots 11 and 12 hold no turn and give 0. A walking hero leaves two turns early: slot 15 stops
// after rotations 8 and 7, slot 16 after 4, 3 and 2.
int TurnLength(int slot, bool walking) {
  if (slot < 0 || slot >= kTurnSlots) return 0;
  if (slot < 8) return 4;
  if (slot <= 10) return 8;
  if (slot < kFirstSpotTurnSlot) return 0;
  if (walking && slot == 15) return 2;
  if (walking && slot == 16) return 3;
  return 4;
}

float StandingSizeFactor(int outfit, int view) {
  if (outfit == 1) {
    if (view == 0) return 0.978f;
    if (view == 4) return 1.014f;
    return 1.0f;
  }
  switch (view) {
    case 0: return 0.978f;
    case 2:
    case 3: return 0.988f;
    case 4: return 1.015f;
    default: return 1.0f;
  }
}

// The short form is found by cutting the last four characters, so each name in the table must end
// in a dot and three letters. "ssba2" gives view 2.
int StandingViewOfName(std::string_view name) {
  const std::string upper = scene::UpperCase(name);
  for (const auto& outfit : kStandingName)
    for (int v = 0; v < kHeroViews; ++v) {
      const std::string_view full(outfit[v]);
      if (upper == full || upper == full.substr(0, full.size() - 4)) return v;
    }
  return -1;
}

// Null covers a bad index, a frame without a picture and a picture that failed to load. The
// pointer leads into the set, and the next outfit load replaces what it shows.
const SpriteImage* TurnPicture(const HeroSpriteSet& set, int slot, int frame) {
  if (slot < 0 || slot >= kTurnSlots || frame < 0 || frame >= kTurnFrames) return nullptr;
  const int16_t p = set.turns[slot].picture[frame];
  if (p < 0 || p >= kTurnPoolSize || set.turn_pool[p].Empty()) return nullptr;
  return &set.turn_pool[p];
}

// 0 lies outside 1..17 and so marks a slot or frame without a rotation. Slot 15 frame 1 gives 7.
int RotationOfTurn(int slot, int frame) {
  if (slot < kFirstSpotTurnSlot || slot >= kTurnSlots || frame < 0 || frame >= 4) return 0;
  return kRotationOfSlot[slot - kFirstSpotTurnSlot][frame];
}

}  // namespace vv::world
