// The subtitle box of a spoken line: the text wrapped into at most five
// lines, the box kept on the visible screen, and the lines drawn as a dark
// copy of the scene behind them under the text in its colours.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "gfx/text.h"

namespace vv::world {

inline constexpr int kMaxSubtitleLines = 5;
inline constexpr int kSubtitleFont = 0;
inline constexpr int kSubtitleLineStep = 24;    // from one line's top to the next
inline constexpr int kSubtitleLineHeight = 25;  // rows of the box per line
inline constexpr int kSubtitleShadowOffset = 2;
inline constexpr int kSubtitleShadowOutline = 10;  // darkening levels of the shadow
inline constexpr int kSubtitleShadowBody = 6;
inline constexpr int kMaxBoxWidth = 640;
inline constexpr int kMaxBoxHeight = kMaxSubtitleLines * kSubtitleLineHeight;
inline constexpr int kViewWidth = 640;
inline constexpr int kViewBottom = 479;

struct SubtitleLine {
  uint16_t start = 0;
  uint16_t length = 0;
};

struct SubtitleLayout {
  int count = 0;
  std::array<SubtitleLine, kMaxSubtitleLines> lines{};
  std::string_view Line(std::string_view text, int i) const {
    return text.substr(lines[static_cast<size_t>(i)].start, lines[static_cast<size_t>(i)].length);
  }
};

// A box width a line can be drawn in: 1 .. 640.
int BoxWidth(int width);

// Words are separated by single spaces; a line takes the next word while
// its width with that word stays below `width`; a line's first word is
// always taken; text beyond the fifth line is dropped.
SubtitleLayout WrapSubtitle(std::string_view text, int width, int font = kSubtitleFont);

struct BoxPlace {
  int x = 0;
  int y = 0;
};

// The box's top-left corner for a box asked for centred at `centre_x` with
// its bottom at `bottom_y`, pressed back onto the visible screen.
BoxPlace PlaceSubtitleBox(int centre_x, int bottom_y, int width, int lines, int scroll_x);

// Draws the lines into `box` (width x lines x 25, cleared by the caller):
// each line centred, its dark copy of `scene` (the picture under the box,
// same pitch) at (+2, +2), then the text in (outline, body).
void DrawSubtitleLines(const SubtitleLayout& layout, std::string_view text, const gfx::TextTarget& box,
                       const uint16_t* scene, uint16_t outline, uint16_t body);

}  // namespace vv::world
