// The hero's items: 84 slots in two halves chosen by the variable
// "MARZECZY", and the item held on the cursor. This is the data side; the
// inventory screen and the item strip draw it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "gfx/image.h"
#include "scene/fixed_name.h"

namespace vv::game {

inline constexpr int kInventorySlots = 84;
// Slots kSecondHalfStart.. are used while "MARZECZY" is 0, the rest otherwise.
inline constexpr int kSecondHalfStart = 66;
inline constexpr size_t kItemNameLength = 13;     // 14 bytes with the NUL
inline constexpr size_t kItemPictureBytes = 3540;  // u16 width, u16 height, pixels
inline constexpr size_t kItemPictureHeader = 4;
inline constexpr size_t kMaxItemPixels = (kItemPictureBytes - kItemPictureHeader) / 2;

// An item's picture as a save stores it: width, height, then 5-6-5 pixels;
// the bytes behind the pixels are zero. Only pictures that fit are ever put
// here, so View() always lies inside `bytes`.
struct ItemPicture {
  alignas(2) std::array<uint8_t, kItemPictureBytes> bytes{};
  int Width() const;
  int Height() const;
  gfx::Image16 View();  // pixels point into `bytes`; empty for a 0 x 0 picture
  // Copies `picture`; one larger than the field is shrunk by area averaging
  // (BoxScale16) to the largest size of the same shape that fits. False
  // when it had to be shrunk.
  bool Set(const gfx::Image16& picture);
  void Clear() { bytes.fill(0); }
};

struct InventorySlot {
  bool occupied = false;
  scene::FixedName<kItemNameLength> name;
  ItemPicture picture;
  ItemPicture shadow;  // the grid's drop shadow, same size
};

struct InventoryState {
  std::array<InventorySlot, kInventorySlots> slots;
  bool heldItem = false;
  scene::FixedName<kItemNameLength> heldItemName;
  ItemPicture heldPicture;
  int32_t page = 0;  // InventoryPage: first grid row shown
};

InventoryState& Inventory();
void ResetInventory();

// The first free slot of the half "MARZECZY" selects, or -1.
int FirstFreeSlot();
// Puts a picture and name into the first free slot of the active half; a
// picture too large for a slot is cropped (one line on standard error).
// Returns the slot, or -1 when none is free (the item is lost).
int AddItemPicture(std::string_view name, const gfx::Image16& picture);
// A scene element's picture as an item shows it: the 16-bit picture its draw
// object uses, an 8-bit one converted through its palette. False when the
// element does not exist or its picture is not whole; cropping as above.
bool ElementItemPicture(int element, ItemPicture* out);
// AddItem: the scene element's current picture and name; -1 does nothing.
int AddItem(int element);
bool HasItem(std::string_view name);
// With an item held: into the first free slot of the active half (lost when
// none is free), then DropHeldItem. Without one: nothing.
void PutBackHeldItem();
// No item held; the cursor goes back to the pointer tool.
void DropHeldItem();
void ClearInventory();

// NOHAVETOOL: the held item of that name is dropped; otherwise the first
// slot holding that name is emptied.
void RemoveItem(std::string_view name);
// EXTRA 11: the active half's items move to its front, in their order, so
// that its free slots follow them.
void CompactActiveHalf();
// The slots of the half "MARZECZY" selects: [*first, *end).
void ActiveHalf(int* first, int* end);

// The click macros' verb ("POKAZANIE", "BRANIE" ...). It is state of its
// own: the selected tool sets it, but CURSORAS makes it "STRZELANIE" with
// any tool and NOHAVE makes it the pointer's while the tool stays.
std::string_view CurrentVerb();
// The verb of a tool number (0 pointer, 1 look, 2 hit, 3 shoot, 4 take).
void SetVerbOfTool(int tool);

}  // namespace vv::game
