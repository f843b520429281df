// The characters' shadows: the masks handed over by the game session, the
// hero's two shadows, one shadow per scene person, the freely placed extra
// shadow, the shadow element and the shadow paths of the animas. A shadow is
// a patch of the scene under the character, darkened under a mask and shown
// by a draw object of its own at depth 0.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "gfx/image.h"
#include "world/anima_state.h"
#include "world/characters.h"
#include "world/hero_sprites.h"
#include "world/seams.h"

namespace vv::world {

inline constexpr int kShadowViews = 5;
inline constexpr int kShadowWalkFrames = 12;
inline constexpr int kShadowTurnSlots = 8;  // the on-the-spot slots 13..20
inline constexpr int kShadowTurnFrames = 4;
inline constexpr int kShadowDirections = 8;
inline constexpr int kShadowOffsetCount = 17;
inline constexpr int kRoundShadowOffset = 16;
inline constexpr int kHeroShadowCount = 2;
inline constexpr int kShadowDepth = 0;
inline constexpr int kDefaultShadowLevel = 8;
inline constexpr float kMaxShadowFactor = 0.99f;
inline constexpr float kLoneRoundShadowFactor = 0.7f;
// The hero's patches: room for the largest walk shadow at full size.
inline constexpr size_t kHeroShadowPixels = 40000;
// The extra shadow's picture holds 14,000 bytes, its size header included.
inline constexpr size_t kExtraShadowPixels = (14000 - 4) / 2;
// SHOWSHADOW's special and extra shadows sit on this point of the mask.
inline constexpr int kPlacedAnchorX = 60, kPlacedAnchorY = 15;
// HIDESHADOW puts a shadow here, below the visible screen.
inline constexpr int kHiddenShadowX = 0, kHiddenShadowY = 500;
// PUTSHADOW's anchor on the round shadow.
inline constexpr int kStampAnchorX = 55, kStampAnchorY = 14;
inline constexpr int kNoElement = -1;
// A mask larger than this (a screen and more) is refused.
inline constexpr size_t kMaxMaskPixels = 1024 * 1024;

// Where a mask's anchor lies (mask pixels before scaling): 0..7 walk shadows
// by direction, 8..15 shadows of a given frame by direction + 8, 16 the
// round shadow.
inline constexpr std::array<int8_t, kShadowOffsetCount> kShadowOffsetX = {48, 60, 60, 40, 50, 60, 60, 45, 48,
                                                                           55, 60, 42, 50, 65, 60, 55, 55};
inline constexpr std::array<int8_t, kShadowOffsetCount> kShadowOffsetY = {20, 15, 15, 25, 19, 23, 15, 21, 25,
                                                                           20, 15, 22, 30, 23, 15, 20, 14};

// A decoded 8-bit mask; its view is made when it is used, so the bytes may
// move with the state.
struct ShadowMask {
  std::vector<uint8_t> bytes;  // header, palette and pixels
  bool Empty() const { return bytes.empty(); }
  gfx::Image8 View() const;
};

// A fade running over a shadow's next drawings (MINSHADOW, MAXSHADOW).
struct ShadowFade {
  bool active = false;
  int16_t count = 0;
  int16_t end_count = 0;  // fade-in only
  float step = 0.0f;
};

struct HeroShadow {
  bool on = true;
  int draw_object = kNoDrawObject;
  std::vector<uint16_t> picture;  // kHeroShadowPixels
  int16_t last_x = 0, last_y = 0;
  ShadowFade fade_out, fade_in;
  bool hide_next = false;  // a fade-out ended: the next drawing hides it
};

struct PersonShadow {
  bool on = false;
  int8_t level = kDefaultShadowLevel;
  float factor = 1.0f;
  int16_t shift_dx = 0, shift_dy = 0;
  bool special = false;
  ShadowMask special_mask;
  bool detached = false;
  ShadowFade fade_out, fade_in;
  bool hide_next = false;
  int draw_object = kNoDrawObject;
  std::vector<uint16_t> picture;  // sized by the persons file
  int16_t last_x = 0, last_y = 0;
};

struct ShadowPathState {
  bool active = false;
  int character = -1;
  int path = -1;  // the anima slot holding the points
  int point = 0;
  bool resume = false;
};

struct ShadowState {
  bool enabled = true;  // the session switches character shadows on
  std::array<std::array<ShadowMask, kShadowWalkFrames>, kShadowViews> walk;
  std::array<std::array<ShadowMask, kShadowTurnFrames>, kShadowTurnSlots> turn;
  ShadowMask round;

  HeroShadow hero[kHeroShadowCount];
  int8_t hero_level = kDefaultShadowLevel;
  float hero_factor = 1.0f;
  bool hero_detached = false;

  PersonShadow persons[kMaxPersons];
  int person_count = 0;

  int extra_object = kNoDrawObject;
  std::vector<uint16_t> extra_picture;  // kExtraShadowPixels

  bool element_set = false;
  int element = kNoElement;

  ShadowPathState paths[kMaxAnimas];

  std::vector<uint16_t> work;    // stamps: the patch before it goes into the background
  std::vector<uint8_t> scratch;  // an element's mask made from its 16-bit picture

  int patches_drawn = 0;      // shadow patches placed since the reset
  int debug_reports = 0;      // "!!!!!" lines for walk shadows outside the tables
  HeroShadowCall last_hero_call;  // the last request to draw a hero shadow
  int last_person = -1;           // the last person whose shadow was drawn
};

ShadowState& Shadows();
// Back to a program start: no masks, no draw objects.
void ResetShadows();
// Scene start: new draw objects for both hero shadows and every person of
// the persons file, the extra shadow's object if the game has none yet, and
// the values every scene starts with.
void ResetShadowsForScene();

// The session's masks: walk shadows by view and frame (packed), the 17
// rotation shadows by rotation number - 1 (packed), the round shadow (8-bit
// ".BM"). A mask that does not decode stays empty and draws nothing.
struct ShadowMaskFiles {
  std::array<std::array<std::span<const uint8_t>, kShadowWalkFrames>, kShadowViews> walk;
  std::array<std::span<const uint8_t>, kRotationFrames> rotations;
  std::span<const uint8_t> round;
};
void SetShadowMasks(const ShadowMaskFiles& files);

// Decodes a packed (".PBM") or plain 8-bit picture into a mask; false leaves
// it empty.
bool MaskFromPacked(std::span<const uint8_t> file, ShadowMask& out);
bool MaskFromImage8(std::span<const uint8_t> file, ShadowMask& out);

// The shadow direction index of a facing code (view x sign).
int ShadowDirection(int facing_code);

}  // namespace vv::world
