// The inventory screen: the active half's items in a grid of 3 x 5 cells
// over the picture the player saw, with arrows to scroll it, an option
// button for the in-game menu, picking items up, putting them down and
// using one on another. It runs its own loop inside a frame.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/inventory.h"
#include "game/loop_seams.h"
#include "gfx/image.h"

namespace vv::game {

inline constexpr int kGridColumns = 3;
inline constexpr int kGridRows = 5;
inline constexpr int kLastPage = 16;    // rows 16-20 are the last the grid shows
inline constexpr int kSecondHalfPage = 22;  // slots 66-80, fixed while "MARZECZY" is 0
inline constexpr int kCellWidth = 48;
inline constexpr int kCellHeight = 52;
inline constexpr int kGridLeft = 86;    // the hit rule's origin
inline constexpr int kGridTop = 174;
inline constexpr int kCellCentreX = 110;
inline constexpr int kCellCentreY = 200;
inline constexpr int kShadowOffset = 3;
inline constexpr int kSlideStep = 7;
inline constexpr int kItemDepth = 100;
inline constexpr int kShadowDepth = 10;
inline constexpr int kButtonDepth = 10;
inline constexpr int kLeaveX = 241;     // a left press from here leaves
inline constexpr int kItemNameY = 400;
inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 480;
// The largest picture file the screen reads (a full-screen 16-bit picture).
inline constexpr size_t kInventoryBackgroundLimit = 4 + 2 * kScreenWidth * kScreenHeight;

struct Rect16 {
  int x0, y0, x1, y1;  // inclusive
  bool Contains(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};
inline constexpr Rect16 kUpArrow{34, 253, 72, 291};
inline constexpr Rect16 kDownArrow{34, 347, 72, 385};
inline constexpr Rect16 kOptionButton{100, 67, 250, 137};

// What one pass of the screen's loop asks to scroll.
enum class PageRequest : uint8_t { None, RowDown, RowUp, FourDown, FourUp, Last, First };

struct InventoryScreenState {
  bool open = false;
  bool scrolls = false;  // "MARZECZY" is not 0
  int savedPage = 0;
  int savedScroll = 0;
  gfx::Image16 savedBackground, savedCaptureBackground;
  std::vector<uint16_t> background;  // kScreenWidth x kScreenHeight
  std::vector<uint16_t> slide;       // the grid's rectangle while it slides
  // Bytes of INV_x, A_UP1_x, A_DN1_x, OPT1_x, A_UP2_x, A_DN2_x, OPT2_x.
  std::array<std::vector<uint8_t>, 7> files;
  std::array<gfx::Image16, 7> pictures{};
  int upObject = -1, downObject = -1, optionObject = -1, slideObject = -1;
  std::array<std::array<int, kGridRows>, kGridColumns> gridCell{};
  std::array<std::array<int, kGridRows>, kGridColumns> itemObject{};
  std::array<std::array<int, kGridRows>, kGridColumns> shadowObject{};
  int lastCell = -1;  // c + 3 r of the last pass, -1 none
  bool leftWasDown = false;
  bool optionHeld = false, upHeld = false, downHeld = false;
  // Over a cell with an item the cursor is alive (it can act), elsewhere
  // idle; the cursor's drawing reads this while the screen is open.
  bool cursorAlive = false;
  // Called before each pass of the loop with its number: tests play the
  // player's hand here
  // (and while it waits for the buttons to come up).
  void (*onPass)(int pass) = nullptr;
  int passes = 0;
};

InventoryScreenState& InventoryScreen();
void ResetInventoryScreen();

// The grid's hit rule: the cell under (x, y) of the screen, false when none.
bool GridCellAt(int x, int y, int* column, int* row);
// The slot a cell shows at a page.
inline int SlotOfCell(int column, int row, int page) { return column + (row + page) * kGridColumns; }
// The page after a request; the page stays where it would leave 0..16.
int PageAfter(int page, PageRequest request);
// The screen's item shadow: under every non-transparent item pixel the
// background pixel at +3 at half brightness.
void MakeItemShadow(const gfx::Image16& item, int left, int top, const std::vector<uint16_t>& background,
                    ItemPicture* shadow);

// RunInventoryScreen: true when its option button asks for the in-game menu.
bool RunInventoryScreen();
// A click with an item held, before the scene gets it: the item bar would
// take it, but the bar is not drawn, so the scene always does.
bool HeldItemClick();

// The screen's slots (and the item bar's) of the loop's seams.
void FillInventorySlots(LoopSeams& seams);

}  // namespace vv::game
