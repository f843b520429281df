// The main loop's own state between frames and the per-scene marks that
// this layer's commands set: the click point, the buttons and pointer as the
// last frame saw them, idle frames, the scroll zone and scroll points, the
// area under the cursor, hidden elements, the footstep table. One struct, so
// a test can build and reset it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "scene/areas.h"
#include "scene/scene_description.h"
#include "script/interpreter.h"

namespace vv::game {

inline constexpr int kIdleFramesFirst = 1500;  // an idle animation plays above this
inline constexpr int kIdleFramesAfter = 700;   // and the count starts again here
inline constexpr int16_t kUnsetScrollPoint = -1000;
inline constexpr int16_t kDefaultScrollMargin = 120;
// "No area under the cursor" is the name of twelve blanks.
inline constexpr std::string_view kNoAreaName = "            ";

struct LoopState {
  // CursorPoint: the point a click acts on (scene coordinates).
  int16_t cursorPointX = 0;
  int16_t cursorPointY = 0;
  uint8_t typedChar = 0;  // the frame's typed character
  int32_t idleFrames = 0;  // IdleFrames
  // The mouse as the last frame saw it: a new press is a button held now
  // that was not then.
  bool leftWasDown = false, rightWasDown = false, middleWasDown = false;
  int lastPointerX = 0, lastPointerY = 0;
  bool leftPressed = false, rightPressed = false, middlePressed = false;  // this frame's new presses
  bool blocking = false;  // the frame's blocking test
  // The area under the cursor (step "exits"); twelve blanks for none.
  std::array<char, scene::kAreaNameLength + 1> areaName{};
  // The scroll zone under the cursor (20 or 21, 0 none) and the mode it replaced.
  int16_t scrollZone = 0;
  int16_t savedCursorMode = 0;
  // SETPOSSCROLL: where a click in a scroll zone sends the hero.
  scene::Point16 scrollPointLeft{kUnsetScrollPoint, kUnsetScrollPoint};
  scene::Point16 scrollPointRight{kUnsetScrollPoint, kUnsetScrollPoint};
  int16_t scrollMarginLeft = kDefaultScrollMargin;   // SCROLLMARGINL
  int16_t scrollMarginRight = kDefaultScrollMargin;  // SCROLLMARGINR
  bool crossFadeRequested = false;  // REFRESHSCREEN, a load, a new game
  // HIDEE marks: the scene's first drawing leaves these elements out.
  std::array<bool, scene::kMaxElements> elementHidden{};
  // The cursor frame ("RAMKA.BM") where it was last put; parked at (0, 500).
  bool cursorFrameParked = true;
  int cursorFrameX = 0, cursorFrameY = 0;
  bool cursorHidden = false;  // control is off: no cursor, no frame
  bool menuRequested = false;  // the inventory screen's option button
  // SETPOSITIONEMIX: the blended pictures, one per target element that shows one.
  std::array<std::vector<uint16_t>, scene::kMaxElements> mixPictures;
};

LoopState& Loop();
void ResetLoop();
// Scene start: the per-scene marks and values back to their start.
void ResetLoopForScene();

std::string_view AreaNameView(const LoopState& l);
void SetAreaName(LoopState& l, std::string_view name);

}  // namespace vv::game
