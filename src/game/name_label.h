// The fading name label: a line of the small font centred in the view,
// fading in over the scene and out again (item names on the inventory
// screen, the quick-save notice). One label at a time.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "game/loop_seams.h"

namespace vv::game {

inline constexpr int kNameLabelDepth = 1600;
inline constexpr int kNameLabelHeight = 15;
inline constexpr int kNameLabelMaxWidth = 640;  // the view; a longer name is cut
inline constexpr int kNameLabelFull = 32;       // blend level of the fully shown text
inline constexpr int kNameLabelRise = 2;        // per step while fading in
inline constexpr int kNameLabelFall = 1;        // per step while fading out
inline constexpr uint16_t kNameLabelBody = 0xFFFF;
inline constexpr uint16_t kNameLabelOutline = 0x0841;

enum class LabelPhase : uint8_t { None, FadingIn, FadingOut };

struct NameLabelState {
  LabelPhase phase = LabelPhase::None;
  int level = 0;  // 0..32
  int x = 0, y = 0, width = 0;
  int drawObject = -1;
  std::vector<uint16_t> under;  // the scene captured below the label
  std::vector<uint16_t> text;   // the text alone, 0 around it
  std::vector<uint16_t> shown;  // under, blended toward the text by `level`
};

NameLabelState& NameLabel();
// Frees a shown label's sprite too.
void ResetNameLabel();

void ShowNameLabel(int y, std::string_view text);
// One fade step; the label is freed once it has faded out.
void StepNameLabel();
bool NameLabelShown();
// A label fading in turns to fade out from where it is.
void FadeOutNameLabel();
// Steps the label, a frame at a time, until it is gone.
void WaitForNameLabel();

// The label's slots of the loop's seams.
void FillNameLabelSlots(LoopSeams& seams);

}  // namespace vv::game
