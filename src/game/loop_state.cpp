// The main loop's state.
#include "game/loop_state.h"

#include <algorithm>
#include <cstring>

namespace vv::game {
namespace {
// Holds the one LoopState that the frame steps share, with a full reset and a lighter one for a
// scene start.
LoopState g_loop;
}

LoopState& Loop() { return g_loop; }

void ResetLoop() {
  g_loop = LoopState{};
  SetAreaName(g_loop, kNoAreaName);
}

void ResetLoopForScene() {
  // The button marks stay, so a button held across a scene change is no new press.
  LoopState& l = g_loop;
  l.idleFrames = 0;
  l.scrollZone = 0;
  l.savedCursorMode = 0;
  l.scrollPointLeft = l.scrollPointRight = {kUnsetScrollPoint, kUnsetScrollPoint};
  l.scrollMarginLeft = l.scrollMarginRight = kDefaultScrollMargin;
  l.elementHidden.fill(false);
  l.menuRequested = false;
  // Swapping with an empty vector releases the memory, not just the contents.
  for (std::vector<uint16_t>& p : l.mixPictures) std::vector<uint16_t>().swap(p);
  SetAreaName(l, kNoAreaName);
}

std::string_view AreaNameView(const LoopState& l) {
  return {l.areaName.data(), strnlen(l.areaName.data(), l.areaName.size())};
}

void SetAreaName(LoopState& l, std::string_view name) {
  // Longer names are cut to leave room for the closing zero.
  const size_t n = std::min(name.size(), l.areaName.size() - 1);
  if (n > 0) std::memcpy(l.areaName.data(), name.data(), n);
  l.areaName[n] = '\0';
}

}  // namespace vv::game
