// The about box's credits: "TEKST.COD" read into lines, and the scroller
// that moves them up through a 400 x 160 window, fading at its top and
// bottom, one game tick at a time. The scroller works on its own buffers;
// what the window shows is handed to the main thread as a finished frame.
#pragma once

#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "gfx/image.h"

namespace vv::game {

inline constexpr int kCreditsWidth = 400;
inline constexpr int kCreditsHeight = 160;
inline constexpr int kCreditsFirstLines = 8;
inline constexpr int kHeadingHeight = 13;  // font 0
inline constexpr int kTextHeight = 9;      // font 1
// Room below the window: every first line and the line coming in.
inline constexpr int kCreditsLayerRows = kCreditsHeight + kCreditsFirstLines * 2 * kHeadingHeight + 2 * kHeadingHeight;
inline constexpr int kCreditsPause = 300;  // game ticks
inline constexpr int kCreditsScrollEvery = 5;
inline constexpr int kTopFadeLevels[6] = {12, 10, 8, 6, 4, 2};
inline constexpr int kBottomFadeLevels[5] = {4, 8, 12, 16, 20};
inline constexpr uint16_t kCreditsOutline = 0x0001;
inline constexpr uint16_t kCreditsFirstColour = 0xFFFF;
inline constexpr uint16_t kCreditsSecondColour = 0xFFE0;
// Control characters of bytes below 14 end a line.
inline constexpr uint8_t kLineEndBelow = 14;

struct CreditsLine {
  bool heading = false;        // "=": font 0
  bool pause = false;          // "!": the scrolling pauses after it
  bool second_colour = false;  // "1"
  std::string text;            // from the third character
  int Height() const { return heading ? kHeadingHeight : kTextHeight; }
};

// Unscrambled text to lines: a line is a run of bytes of 14 or more.
std::vector<CreditsLine> ParseCredits(std::span<const uint8_t> text);

struct CreditsScroller {
  std::vector<CreditsLine> lines;
  std::vector<uint16_t> background;  // the panel under the window, 400 x 160
  std::vector<uint16_t> layer;       // the text, 0 transparent, 400 x kCreditsLayerRows
  std::vector<uint16_t> frame;       // the next picture for the window
  size_t next_line = 0;
  int next_y = 0;  // where the next line goes in the layer
  int pause = 0;
  int actions = 0;
  // 1 while `frame` holds a picture the main thread has not taken yet.
  std::atomic<int> frame_ready{0};
};

// Lays out the first lines over `background` (400 x 160 pixels) and makes
// the first frame ready.
void StartCredits(CreditsScroller& s, std::vector<CreditsLine> lines, std::span<const uint16_t> background);
// One game tick of the scroller: the pause runs down, then every fifth
// action moves the text up a row (a new line comes in at the bottom, the
// text starting again after its last line). A row is not moved while the
// main thread has not taken the last frame. True when a frame was made.
bool CreditsAction(CreditsScroller& s);
// Main thread: copies a ready frame into `shown` (400 x 160); true when it did.
bool TakeCreditsFrame(CreditsScroller& s, std::span<uint16_t> shown);

}  // namespace vv::game
