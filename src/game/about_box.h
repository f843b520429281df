// The about box: two pictures over the credits text scrolling in its window
// on worker slot 3, until "AboutOk".
#pragma once

#include "game/credits.h"

namespace vv::game {

inline constexpr int kAboutWidth = 460;
inline constexpr int kAboutHeight = 340;
inline constexpr int kAboutFirstPictureY = 16;
inline constexpr int kAboutSecondPictureY = 94;
inline constexpr int kAboutSecondPictureShift = 26;
inline constexpr int kAboutButtonY = 290;
inline constexpr int kCreditsX = 120;  // on the screen, plus ScrollX
inline constexpr int kCreditsY = 194;
inline constexpr int kCreditsDepth = 1950;
inline constexpr uint32_t kCreditsSlotMs = 2;

struct AboutBoxState {
  CreditsScroller scroller;
  std::vector<uint16_t> shown;  // what the window's draw object shows
  int sprite = -1;
  int dialog = 0;
  std::atomic<uint32_t> last_tick{0};  // the game tick the scroller last acted on
};

AboutBoxState& AboutBox();

void RunAboutBox();
// Worker slot 3's routine: one scroller action per game tick.
void ScrollCredits();

}  // namespace vv::game
