// Item names as the player reads them: "ELEM.LST" lists entries of three
// words (number, display name with "_" for blanks, item name).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vv::game {

inline constexpr std::string_view kUnknownItemName = "???";

// The display name of `item` in a de-scrambled element list; "???" when no
// entry names it.
std::string ItemDisplayName(std::string_view item, std::span<const uint8_t> list);
// The same from the session's "ELEM.LST" (kept scrambled as loaded).
std::string ItemDisplayName(std::string_view item);

}  // namespace vv::game
