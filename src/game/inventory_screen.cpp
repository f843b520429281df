// RunInventoryScreen and the grid it draws.
//
// [SECTION] Pure rules: the hit rule, pages, shadows
// [SECTION] Pictures and sprites
// [SECTION] The screen's loop
#include "game/inventory_screen.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "audio/effect_channels.h"
#include "game/game_state.h"
#include "game/item_names.h"
#include "game/loop_state.h"
#include "game/name_label.h"
#include "gfx/pixels.h"
#include "gfx/sprites.h"
#include "input/keyboard.h"
#include "platform/keys.h"
#include "scene/scene_state.h"
#include "scene/variables.h"
#include "script/interpreter.h"
#include "shell/timing.h"
#include "shell/window.h"

namespace vv::game {
namespace {

constexpr int kKeyF1 = 0x3B;
constexpr int kKeyDown = 0xD0;
constexpr int kKeyUp = 0xC8;
constexpr int kKeyPageDown = 0xD1;
constexpr int kKeyPageUp = 0xC9;
constexpr int kKeyEnd = 0xCF;
constexpr int kKeyHome = 0xC7;
constexpr int kTakeMode = 4;
constexpr int kItemMode = 5;
constexpr uint32_t kPassMs = 5;
constexpr int kFourRows = 4;
// Where the pictures go on the background and the pressed ones show.
constexpr int kUpX = 33, kUpY = 252;
constexpr int kDownX = 33, kDownY = 346;
constexpr int kOptionX = 99, kOptionY = 66;
// The rectangle the grid's rows are clipped to while they slide.
constexpr int kSlideLeft = kGridLeft;
constexpr int kSlideTop = kGridTop;
constexpr int kSlideWidth = kGridColumns * kCellWidth;
constexpr int kSlideHeight = kGridRows * kCellHeight;
constexpr int kSlideDepth = kItemDepth;

// The order is shared with kPictureStems and with the `files` and `pictures` arrays. The first
// four are painted into the background, the last three are sprites shown over it while a button is
// held.
enum Picture : size_t { kBackground, kUp, kDown, kOption, kUpPressed, kDownPressed, kOptionPressed, kPictureCount };
// LoadPicture adds the outfit's suffix and ".BM", so "INV" becomes "INV_M.BM" or "INV_C.BM".
constexpr const char* kPictureStems[kPictureCount] = {"INV", "A_UP1", "A_DN1", "OPT1", "A_UP2", "A_DN2", "OPT2"};

InventoryScreenState g_screen;

}  // namespace

InventoryScreenState& InventoryScreen() { return g_screen; }
// Replaces the whole state, the test hook included, and deletes no draw objects, so it belongs
// between two runs of the screen and not inside one.
void ResetInventoryScreen() { g_screen = InventoryScreenState{}; }

// ---------------------------------------------------------------------------
// [SECTION] Pure rules: the hit rule, pages, shadows

bool GridCellAt(int x, int y, int* column, int* row) {
  const int dx = x - kGridLeft, dy = y - kGridTop;
  // Tested before dividing because integer division rounds toward zero: a point just left of or
  // above the grid would otherwise land in column or row 0. The grid's very first pixel column and
  // row count as outside too. On false, the outputs are left unwritten.
  if (dx < 1 || dy < 1) return false;
  const int c = dx / kCellWidth, r = dy / kCellHeight;
  if (c > kGridColumns - 1 || r > kGridRows - 1) return false;
  *column = c;
  *row = r;
  return true;
}

// A page number is the first grid row shown, so one step moves one row. The result stays within 0
// and kLastPage as long as `page` started there.
int PageAfter(int page, PageRequest request) {
  switch (request) {
    case PageRequest::None: return page;
    case PageRequest::RowDown: return page < kLastPage ? page + 1 : page;
    case PageRequest::RowUp: return page > 0 ? page - 1 : page;
    case PageRequest::FourDown:
      // Four single steps stop at the end by themselves: from kLastPage - 1 the result is
      // kLastPage, not three rows beyond it.
      for (int i = 0; i < kFourRows; ++i) page = PageAfter(page, PageRequest::RowDown);
      return page;
    case PageRequest::FourUp:
      for (int i = 0; i < kFourRows; ++i) page = PageAfter(page, PageRequest::RowUp);
      return page;
    case PageRequest::Last: return kLastPage;
    case PageRequest::First: return 0;
  }
  return page;
}

// The shadow starts as a copy of the item and each visible pixel is then replaced by the darkened
// background beneath it. It therefore fits only the position it was made for and has to be made
// again whenever the item moves.
void MakeItemShadow(const gfx::Image16& item, int left, int top, const std::vector<uint16_t>& background,
                    ItemPicture* shadow) {
  shadow->Set(item);
  gfx::Image16 out = shadow->View();
  if (out.Empty() || background.size() < size_t(kScreenWidth) * kScreenHeight) return;
  for (int j = 0; j < out.height; ++j)
    for (int i = 0; i < out.width; ++i) {
      uint16_t& p = out.pixels[size_t(j) * out.width + i];
      // Zero pixels stay zero, which gives the shadow the item's outline.
      if (p == 0) continue;
      // Near the screen's edge the nearest border pixel is used, so the lookup stays inside the
      // background even for an item partly off the screen.
      const int bx = std::clamp(left + kShadowOffset + i, 0, kScreenWidth - 1);
      const int by = std::clamp(top + kShadowOffset + j, 0, kScreenHeight - 1);
      const uint16_t under = background[size_t(by) * kScreenWidth + bx];
      // Halves all three 5-6-5 channels at once; the mask removes the bit each channel shifts into
      // its neighbour. White, 0xFFFF, becomes 0x7BEF: red 31 to 15, green 63 to 31, blue 31 to 15.
      p = static_cast<uint16_t>((under >> 1) & 0x7BEF);
    }
}

namespace {

// ---------------------------------------------------------------------------
// [SECTION] Pictures and sprites

GameState& G() { return Game(); }

int Page() { return Inventory().page; }

// Centres a picture of any size in its cell; one 41 pixels wide starts 20 pixels left of the
// cell's centre.
int CellLeft(int c, int w) { return kCellCentreX + kCellWidth * c - w / 2; }
int CellTop(int r, int h) { return kCellCentreY + kCellHeight * r - h / 2; }

// A picture of the screen from GLOBAL.PAK; a missing or broken one is left
// out (one line naming it) and the screen works without it.
void LoadPicture(size_t which, const std::string& suffix) {
  // The file's bytes stay in `files` because the entry in `pictures` only points into them. The
  // old view is emptied before loading, so a failed load leaves an empty picture and not a pointer
  // into replaced bytes.
  InventoryScreenState& s = g_screen;
  const std::string name = std::string(kPictureStems[which]) + suffix + ".BM";
  std::vector<uint8_t>& bytes = s.files[which];
  bytes.clear();
  s.pictures[which] = gfx::Image16{};
  scene::FileSource* global = scene::Scenes().globalFiles;
  if (!global || global->Load(name, bytes, kInventoryBackgroundLimit) != scene::LoadOutcome::Ok) {
    std::fprintf(stderr, "Inventory: %s cannot be read from GLOBAL.PAK\n", name.c_str());
    bytes.clear();
    return;
  }
  std::string error;
  if (!gfx::ViewImage16(bytes, name, &s.pictures[which], &error)) {
    std::fprintf(stderr, "Inventory: %s\n", error.c_str());
    s.pictures[which] = gfx::Image16{};
  }
}

// Draws `p` onto the screen's background at (x, y), cut to its size.
void DrawOnBackground(const gfx::Image16& p, int x, int y) {
  if (p.Empty()) return;
  // Only the right and bottom edges are cut, so x and y must not be negative.
  const int w = std::min(p.width, kScreenWidth - x), h = std::min(p.height, kScreenHeight - y);
  if (w <= 0 || h <= 0) return;
  gfx::CopyRectTransparent(0, 0, w, h, p.width, p.pixels, x, y, kScreenWidth, g_screen.background.data());
}

// The picture the player saw, without the cursor, and the screen over it.
void BuildBackground(int scroll) {
  // Needs the scene's sprites still in the display list, so Open calls it before parking them.
  // Composing comes first because the screen's own pictures are laid over the result.
  InventoryScreenState& s = g_screen;
  s.background.assign(size_t(kScreenWidth) * kScreenHeight, 0);
  gfx::ComposeRegion(scroll, 0, kScreenWidth, kScreenHeight, gfx::kCursorDepth - 2, 0, 0, kScreenWidth,
                     s.background.data(), -1, false);
  DrawOnBackground(s.pictures[kBackground], 0, 0);
  DrawOnBackground(s.pictures[kUp], kUpX, kUpY);
  DrawOnBackground(s.pictures[kDown], kDownX, kDownY);
  DrawOnBackground(s.pictures[kOption], kOptionX, kOptionY);
}

int NewObject(const gfx::Image16& image, int depth) {
  return gfx::CreateDrawObject(image, depth, 0, 0, gfx::kRedrawRight, gfx::kRedrawBottom, 0);
}

// Setting the numbers to -1 makes a second call for the same cell harmless to the bookkeeping, and
// DrawCell relies on that by starting with it. `gridCell` is left alone, so the caller has to
// update it when the slot changes.
void DeleteCell(int c, int r) {
  InventoryScreenState& s = g_screen;
  gfx::DeleteDrawObject(std::exchange(s.itemObject[c][r], -1));
  gfx::DeleteDrawObject(std::exchange(s.shadowObject[c][r], -1));
}

// One cell as step 5 draws it.
void DrawCell(int c, int r) {
  InventoryScreenState& s = g_screen;
  DeleteCell(c, r);
  const int slot = SlotOfCell(c, r, Page());
  // The upper bound matters where a page reaches past the last slot; such cells stay empty.
  if (slot < 0 || slot >= kInventorySlots || !Inventory().slots[slot].occupied) {
    s.gridCell[c][r] = -1;
    return;
  }
  InventorySlot& item = Inventory().slots[slot];
  const gfx::Image16 picture = item.picture.View();
  // Set before the picture is tested: an item with an empty picture shows nothing but can still be
  // named and picked up.
  s.gridCell[c][r] = slot;
  if (picture.Empty()) return;
  const int x = CellLeft(c, picture.width), y = CellTop(r, picture.height);
  // Made for this exact position, since the shadow is taken from the background under it. Both
  // draw objects use pixels stored in the slot itself.
  MakeItemShadow(picture, x, y, s.background, &item.shadow);
  s.shadowObject[c][r] = NewObject(item.shadow.View(), kShadowDepth);
  gfx::PlaceDrawObject(s.shadowObject[c][r], x + kShadowOffset, y + kShadowOffset, item.shadow.View());
  s.itemObject[c][r] = NewObject(picture, kItemDepth);
  gfx::PlaceDrawObject(s.itemObject[c][r], x, y, picture);
}

void DrawAllCells() {
  for (int c = 0; c < kGridColumns; ++c)
    for (int r = 0; r < kGridRows; ++r) DrawCell(c, r);
}

void DeleteAllCells() {
  for (int c = 0; c < kGridColumns; ++c)
    for (int r = 0; r < kGridRows; ++r) DeleteCell(c, r);
}

// Copies `p` transparently into the slide picture at (x, y) of the screen,
// cut at the grid's rectangle.
void DrawClippedIntoSlide(const gfx::Image16& p, int x, int y) {
  // Intersects the picture with the grid's rectangle. A picture starting 10 pixels above the grid
  // is read from its row 10 and written to row 0 of the slide picture.
  if (p.Empty()) return;
  const int x0 = std::max(x, kSlideLeft), y0 = std::max(y, kSlideTop);
  const int x1 = std::min(x + p.width, kSlideLeft + kSlideWidth), y1 = std::min(y + p.height, kSlideTop + kSlideHeight);
  if (x1 <= x0 || y1 <= y0) return;
  gfx::CopyRectTransparent(x0 - x, y0 - y, x1 - x0, y1 - y0, p.width, p.pixels, x0 - kSlideLeft, y0 - kSlideTop,
                           kSlideWidth, g_screen.slide.data());
}

// The grid moved by `offset` pixels (up when positive): the rows from
// `first_row` on, each cut where it leaves the grid.
void DrawSlideFrame(int first_row, int offset) {
  InventoryScreenState& s = g_screen;
  gfx::CopyRect(kSlideLeft, kSlideTop, kSlideWidth, kSlideHeight, kScreenWidth, s.background.data(), 0, 0, kSlideWidth,
                s.slide.data());
  // One row more than the grid holds, because in mid-slide the first row is partly gone while the
  // next is partly in view.
  for (int k = 0; k <= kGridRows; ++k) {
    const int row = first_row + k;
    for (int c = 0; c < kGridColumns; ++c) {
      const int slot = c + row * kGridColumns;
      // The row and slot limits are tested before the slot is read, so rows outside the inventory
      // are skipped without touching the array.
      if (row < 0 || slot >= kInventorySlots || !Inventory().slots[slot].occupied) continue;
      InventorySlot& item = Inventory().slots[slot];
      const gfx::Image16 picture = item.picture.View();
      if (picture.Empty()) continue;
      const int x = CellLeft(c, picture.width), y = CellTop(k, picture.height) - offset;
      // Remade in every frame, as the item passes over a different part of the background each
      // time.
      MakeItemShadow(picture, x, y, s.background, &item.shadow);
      DrawClippedIntoSlide(item.shadow.View(), x + kShadowOffset, y + kShadowOffset);
      DrawClippedIntoSlide(picture, x, y);
    }
  }
  gfx::PlaceDrawObject(s.slideObject, kSlideLeft, kSlideTop, gfx::Image16{kSlideWidth, kSlideHeight, s.slide.data()});
}

// One row down or up in steps of 7 pixels, drawn as one picture of the
// grid's rectangle over the hidden cells.
void SlideOneRow(bool down) {
  // Only the frames between two resting positions are drawn; Scroll sets the new page and draws
  // the final cells afterwards. Until then Page() is still the old page.
  InventoryScreenState& s = g_screen;
  DeleteAllCells();
  // The buffer must have its full size before the draw object is created, because the object is
  // given a pointer to its pixels.
  s.slide.assign(size_t(kSlideWidth) * kSlideHeight, 0);
  s.slideObject = NewObject(gfx::Image16{kSlideWidth, kSlideHeight, s.slide.data()}, kSlideDepth);
  for (int moved = kSlideStep; moved < kCellHeight; moved += kSlideStep) {
    shell::MarkTime();
    // Moving down, the old page shifts up by `moved`. Moving up, the row above comes first, nearly
    // a whole cell too high, and sinks as `moved` grows.
    if (down) DrawSlideFrame(Page(), moved);
    else DrawSlideFrame(Page() - 1, kCellHeight - moved);
    shell::PumpMessages();
    shell::WaitSinceMark(kPassMs);
  }
  gfx::DeleteDrawObject(std::exchange(s.slideObject, -1));
}

// The one place where the page changes while the screen runs. A request that would not move the
// page ends without drawing anything.
void Scroll(PageRequest request) {
  InventoryScreenState& s = g_screen;
  // With "MARZECZY" at 0 the screen stays on the second half's page, so every request is dropped.
  if (!s.scrolls || request == PageRequest::None) return;
  // Four rows are four separate slides through this same function; those that would pass the end
  // do nothing but the short wait.
  if (request == PageRequest::FourDown || request == PageRequest::FourUp) {
    const PageRequest row = request == PageRequest::FourDown ? PageRequest::RowDown : PageRequest::RowUp;
    for (int i = 0; i < kFourRows; ++i) {
      if (i > 0) shell::Wait(kPassMs);
      Scroll(row);
    }
    return;
  }
  const int target = PageAfter(Page(), request);
  if (target == Page()) return;
  // Jumps to the first or last page are not animated. The slide has to run before the page is
  // stored, since it reads the old one.
  if (request == PageRequest::RowDown || request == PageRequest::RowUp) SlideOneRow(request == PageRequest::RowDown);
  Inventory().page = target;
  DrawAllCells();
}

// At most one request per pass; if several keys are pressed, the first in this order wins.
PageRequest KeyRequest() {
  if (input::KeyPressed(kKeyDown)) return PageRequest::RowDown;
  if (input::KeyPressed(kKeyUp)) return PageRequest::RowUp;
  if (input::KeyPressed(kKeyPageDown)) return PageRequest::FourDown;
  if (input::KeyPressed(kKeyPageUp)) return PageRequest::FourUp;
  if (input::KeyPressed(kKeyEnd)) return PageRequest::Last;
  if (input::KeyPressed(kKeyHome)) return PageRequest::First;
  return PageRequest::None;
}

// A pressed button's picture shows while the left button holds it.
void ShowPressed(int object, bool* held, bool now, size_t picture, int x, int y) {
  // The sprite is touched only when the state changes, not on every pass.
  if (now == *held) return;
  *held = now;
  if (now) gfx::PlaceDrawObject(object, x, y, g_screen.pictures[picture]);
  else gfx::HideDrawObject(object);
}

// ---------------------------------------------------------------------------
// [SECTION] The screen's loop

// The player's hand for tests (InventoryScreenState::onPass).
void Hand() {
  // Called in the waiting loops as well as the main one, so a test can also release a button that
  // is being waited for.
  if (g_screen.onPass) g_screen.onPass(g_screen.passes++);
}

void WaitForButtonsUp() {
  // A reference to the live state: the flags change while messages are pumped, which is what ends
  // the loop. A true result from PumpMessages ends the wait early.
  const shell::WindowState& w = shell::Window();
  while (w.left_button || w.right_button || w.middle_button) {
    Hand();
    if (shell::PumpMessages()) return;
  }
}

// The interpreter keeps its own record of the held item. Unlike DropHeldItem, this leaves the
// selected tool and the cursor mode to the caller.
void LetScriptsForgetHeldItem() {
  script::InterpreterState& s = script::Interp();
  s.item_held = false;
  s.held_item_name[0] = '\0';
}

// Expects an empty hand and a cell whose `gridCell` is a slot. The picture and name are copied
// before the slot is freed, and the slot stays empty where it is; no other item moves up.
void PickUp(int c, int r) {
  InventoryScreenState& s = g_screen;
  InventoryState& inv = Inventory();
  InventorySlot& slot = inv.slots[s.gridCell[c][r]];
  inv.heldPicture = slot.picture;
  inv.heldItemName = slot.name;
  inv.heldItem = true;
  G().cursorMode = kItemMode;
  DeleteCell(c, r);
  slot.occupied = false;
  slot.name.Clear();
  s.gridCell[c][r] = -1;
}

// The item goes into the clicked cell, not into the first free slot. DrawCell comes last, as it
// reads the filled slot to set `gridCell` and make the shadow.
void PutDown(int c, int r) {
  InventoryState& inv = Inventory();
  InventorySlot& slot = inv.slots[SlotOfCell(c, r, Page())];
  slot.picture = inv.heldPicture;
  slot.name = inv.heldItemName;
  slot.occupied = true;
  inv.heldItem = false;
  inv.heldItemName.Clear();
  LetScriptsForgetHeldItem();
  G().cursorMode = kTakeMode;
  DrawCell(c, r);
}

// The held item on another: true when the macro named after both exists
// and now runs in the scene.
bool UseHeldOn(int c, int r) {
  // The held item's name comes first: KEY held over BOX looks for "KEY-BOX", not "BOX-KEY". On
  // success the held item is used up while the other stays in its slot; on failure nothing changes
  // and the item is still held.
  InventoryState& inv = Inventory();
  const InventorySlot& target = inv.slots[g_screen.gridCell[c][r]];
  const std::string name = std::string(inv.heldItemName.view()) + "-" + std::string(target.name.view());
  if (script::ActivateMacroReady(name) < 0) return false;
  inv.heldItem = false;
  inv.heldItemName.Clear();
  LetScriptsForgetHeldItem();
  G().cursorMode = kTakeMode;
  return true;
}

enum class Pass : uint8_t { Stay, Leave, Menu };

Pass OnePass() {
  InventoryScreenState& s = g_screen;
  const shell::WindowState& w = shell::Window();
  InventoryState& inv = Inventory();
  // Pointer and left button are read once, so most of the pass judges one moment even though a
  // slide pumps messages in between.
  const int x = w.pointer_x, y = w.pointer_y;
  const bool left = w.left_button != 0;
  // True only in the first pass of a press, so holding the button does not pick an item up and put
  // it down again.
  const bool new_left = left && !s.leftWasDown;
  s.leftWasDown = left;

  int c = 0, r = 0;
  const bool valid = GridCellAt(x, y, &c, &r);
  if (!inv.heldItem) G().cursorMode = static_cast<int16_t>(valid ? kTakeMode : 0);
  const int cell = valid ? c + kGridColumns * r : -1;
  s.cursorAlive = valid && s.gridCell[c][r] >= 0;
  if (s.cursorAlive) {
    // Moving to another item first fades the old label; the new name appears in a later pass, once
    // no label is shown.
    if (cell != s.lastCell && NameLabelShown()) FadeOutNameLabel();
    else if (!NameLabelShown()) ShowNameLabel(kItemNameY, ItemDisplayName(inv.slots[s.gridCell[c][r]].name.view()));
    if (new_left) {
      WaitForNameLabel();
      if (!inv.heldItem) PickUp(c, r);
      else if (UseHeldOn(c, r)) return Pass::Leave;
    }
  } else {
    FadeOutNameLabel();
    // Reached only over an empty cell or outside the grid, so an occupied slot is not overwritten.
    if (valid && new_left && inv.heldItem) PutDown(c, r);
  }
  s.lastCell = cell;
  StepNameLabel();
  Seams().update_cursor();

  PageRequest request = KeyRequest();
  const bool on_up = left && kUpArrow.Contains(x, y), on_down = left && kDownArrow.Contains(x, y);
  // Scrolling needs a new press, while the pressed picture below follows the held button: holding
  // an arrow moves one row only. A click on an arrow replaces a key's request.
  if (on_up && new_left) request = PageRequest::RowUp;
  if (on_down && new_left) request = PageRequest::RowDown;
  ShowPressed(s.upObject, &s.upHeld, on_up, kUpPressed, kUpX, kUpY);
  ShowPressed(s.downObject, &s.downHeld, on_down, kDownPressed, kDownX, kDownY);
  Scroll(request);

  // Kept before ShowPressed overwrites it. The button acts on release: pressing it and letting go
  // over it opens the menu, while sliding off first clears the flag and cancels.
  const bool was_on_option = s.optionHeld;
  ShowPressed(s.optionObject, &s.optionHeld, left && kOptionButton.Contains(x, y), kOptionPressed, kOptionX, kOptionY);
  if (was_on_option && !left && kOptionButton.Contains(x, y)) return Pass::Menu;

  if (shell::PumpMessages()) return Pass::Leave;
  // F1 and Esc count on a new press: the F1 that opened the screen is
  // still held for a few passes.
  if (input::KeyPressed(kKeyF1) || input::KeyPressed(platform::kScanEscape)) return Pass::Leave;
  if (w.middle_button || w.right_button || (left && x >= kLeaveX)) return Pass::Leave;
  return Pass::Stay;
}

// Close undoes these steps, so whatever is saved or held here needs its counterpart there.
void Open() {
  InventoryScreenState& s = g_screen;
  GameState& g = G();
  WaitForNameLabel();
  audio::HoldEffectChannels();
  g.gameFrozen = true;

  const std::string suffix = Seams().hero_outfit() == 1 ? "_M" : "_C";
  for (size_t i = 0; i < kPictureCount; ++i) LoadPicture(i, suffix);

  s.savedScroll = g.scrollX;
  g.scrollRequest = 0;
  // The scene is captured while its own sprites and scroll position are still in force; parking
  // comes later.
  BuildBackground(s.savedScroll);
  s.savedBackground = gfx::Sprites().background;
  s.savedCaptureBackground = gfx::Sprites().capture_background;
  // The pointer counts in scene coordinates and this screen does not scroll: with a scroll of 200,
  // a pointer at 520 becomes 320. Close adds the same amount back.
  shell::Window().pointer_x -= s.savedScroll;
  g.scrollX = 0;
  gfx::ParkSceneObjects();
  gfx::SetSceneBackground(gfx::Image16{kScreenWidth, kScreenHeight, s.background.data()});
  gfx::RepaintDisplayList();

  InventoryState& inv = Inventory();
  s.scrolls = scene::GetVariable(scene::Scenes().variables, "MARZECZY") != 0;
  s.savedPage = inv.page;
  // The page saved above is restored by Close, so looking at the second half does not lose the
  // first half's place.
  if (!s.scrolls) inv.page = kSecondHalfPage;
  inv.page = std::clamp(inv.page, 0, s.scrolls ? kLastPage : kSecondHalfPage);

  s.upObject = NewObject(s.pictures[kUpPressed], kButtonDepth);
  s.downObject = NewObject(s.pictures[kDownPressed], kButtonDepth);
  s.optionObject = NewObject(s.pictures[kOptionPressed], kButtonDepth);
  s.upHeld = s.downHeld = s.optionHeld = false;
  // Must precede DrawAllCells, whose first step deletes whatever object numbers these arrays hold.
  for (auto& column : s.itemObject) column.fill(-1);
  for (auto& column : s.shadowObject) column.fill(-1);
  DrawAllCells();

  if (!inv.heldItem) g.cursorMode = kTakeMode;
  // Otherwise the press that opened the screen could count as a click in it.
  WaitForButtonsUp();
  s.leftWasDown = false;
  s.lastCell = -1;
  s.open = true;
}

void Close() {
  InventoryScreenState& s = g_screen;
  GameState& g = G();
  WaitForNameLabel();
  gfx::DeleteDrawObject(std::exchange(s.upObject, -1));
  gfx::DeleteDrawObject(std::exchange(s.downObject, -1));
  gfx::DeleteDrawObject(std::exchange(s.optionObject, -1));
  DeleteAllCells();
  g.playerControl = false;
  if (!s.scrolls) Inventory().page = s.savedPage;
  // The scene's background has to be back before its objects return and everything is repainted.
  gfx::Sprites().background = s.savedBackground;
  gfx::Sprites().capture_background = s.savedCaptureBackground;
  gfx::UnparkSceneObjects();
  g.scrollX = s.savedScroll;
  gfx::RepaintDisplayList();
  // Keeps the click that closed the screen from still being down when the scene takes over.
  WaitForButtonsUp();
  // A held item keeps its cursor. With an empty hand the selected tool returns: tool 2 gives
  // cursor mode 2, but take (4) falls back to the pointer, 0. The scripts' verb is then matched to
  // the tool.
  if (!Inventory().heldItem) {
    g.cursorMode = g.selectedTool == kTakeMode ? 0 : g.selectedTool;
    if (g.selectedTool == kTakeMode) g.selectedTool = 0;
    SetVerbOfTool(g.selectedTool);
  }
  shell::Window().pointer_x += s.savedScroll;
  audio::ReleaseEffectChannels();
  g.gameFrozen = false;
  s.open = false;
}

}  // namespace

bool RunInventoryScreen() {
  // A call made while the screen is already open does nothing and answers false, the same as an
  // ordinary close.
  if (g_screen.open) return false;
  Open();
  Pass pass = Pass::Stay;
  // Reset after Open, whose wait for the buttons may already have counted passes.
  g_screen.passes = 0;
  while (pass == Pass::Stay) {
    shell::MarkTime();
    Hand();
    pass = OnePass();
    shell::WaitSinceMark(kPassMs);
  }
  Close();
  // True only when the option button was released over itself; the caller learns nothing about the
  // other ways of leaving.
  return pass == Pass::Menu;
}

bool HeldItemClick() { return false; }

void FillInventorySlots(LoopSeams& s) {
  s.run_inventory_screen = &RunInventoryScreen;
  s.held_item_click = &HeldItemClick;
  FillNameLabelSlots(s);
}

}  // namespace vv::game
