// The order of a dialogue's choice list: the lines switched on, at most
// eight, narrowest first, each with its index in the group. Kept apart
// from the drawing so the order can be checked on its own.
#pragma once

#include <array>
#include <cstdint>

#include "scene/talk_texts.h"

namespace vv::world {

inline constexpr int kChoiceLines = 8;

struct ChoiceLine {
  int16_t line = 0;   // index in the group
  int16_t width = 0;  // text width + 4, even
};

struct ChoiceOrder {
  int count = 0;
  std::array<ChoiceLine, kChoiceLines> lines{};
};

// Width of an option drawn in `font`.
int ChoiceWidth(int font, const scene::TalkText& line);
// The group's options (an empty order for a dialogue outside the table).
ChoiceOrder OrderChoice(const scene::DialogTable& dialogs, const scene::TalkTextTable& texts, int dialog, int font);

}  // namespace vv::world
