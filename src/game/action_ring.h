// The action ring: the revolver cylinder a right click opens (while
// "BulletOnOff" is on) with its five tool buttons, pressed pictures and the
// choice on release; and the tool chooser that opens it or the text list.
#pragma once

#include <array>
#include <cstdint>

namespace vv::game {

inline constexpr int kRingButtons = 5;
// The ring's corner from the mouse, and the part of the view it stays in.
inline constexpr int kRingFromMouseX = 102;
inline constexpr int kRingFromMouseY = 97;
inline constexpr int kRingLeftMargin = 10;
inline constexpr int kRingRightEdge = 630;
inline constexpr int kRingTop = 15;
inline constexpr int kRingBottomEdge = 470;

// In the order of the loop's button draw objects (depths 951-955).
enum RingButton : uint8_t { kRingPointer, kRingLook, kRingTake, kRingHit, kRingShoot };

struct RingButtonPlace {
  int16_t x, y;  // from the ring's corner
  int16_t w, h;
  int16_t tool;
};
inline constexpr std::array<RingButtonPlace, kRingButtons> kRingButtonPlaces{{
    {54, 70, 22, 38, 0},   // pointer
    {90, 111, 20, 26, 1},  // look
    {74, 49, 42, 34, 4},   // take
    {121, 90, 32, 32, 2},  // hit
    {71, 80, 36, 23, 3},   // shoot, only while "GUN" is 1
}};

struct ActionRingState {
  bool open = false;  // ActionRingOpen
  int16_t x = 0, y = 0;  // RingX, RingY (scene coordinates)
  std::array<bool, kRingButtons> pressed{};
};

ActionRingState& Ring();
void ResetActionRing();

struct RingCorner {
  int x, y;
};
// The ring's corner for the mouse at (x, y): kept inside the view's margins;
// a ring larger than the view keeps its left or top margin.
RingCorner RingCornerFor(int mouse_x, int mouse_y, int scroll_x, int ring_w, int ring_h);
// The point lies strictly inside the button's rectangle (the shoot button
// only with the gun).
bool InsideRingButton(int button, int ring_x, int ring_y, int x, int y, bool gun);

bool ActionRingOpen();
void OpenActionRing();
// Every frame while the ring is open: the buttons pressed and released.
void HandleActionRing();
// Hides the ring and its five button pictures without a choice.
void CloseActionRing();
// The right button's chooser: the ring with "BulletOnOff" on, else the text list.
void OpenToolChooser();

}  // namespace vv::game
