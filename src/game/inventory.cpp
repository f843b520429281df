// The inventory's slots, the held item, and the pictures items are made of.
#include "game/inventory.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "gfx/pixels.h"
#include "scene/image_check.h"
#include "scene/scene_state.h"
#include "script/interpreter.h"

namespace vv::game {
namespace {

// Large (about 600 KB of pictures): kept off the stack and built once.
InventoryState& Storage() {
  // Built on the first call and kept until the program ends. ResetInventory empties it in place,
  // so references handed out earlier stay valid.
  static const auto state = std::make_unique<InventoryState>();
  return *state;
}

// Low byte first, whatever the machine: 300 (0x012C) is stored as 2C 01. Width() and Height() read
// the same order back.
void PutU16(uint8_t* p, int v) {
  p[0] = static_cast<uint8_t>(v & 0xFF);
  p[1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

// The name is printed with an explicit length because a string_view need not end in a NUL.
void ReportCropped(std::string_view name, int w, int h, const ItemPicture& kept) {
  std::fprintf(stderr, "Item %.*s: its %dx%d picture is larger than an inventory slot; shrunk to %dx%d\n",
               static_cast<int>(name.size()), name.data(), w, h, kept.Width(), kept.Height());
}

// Pixels of an element's picture, converted to 16-bit where it is 8-bit.
bool ElementPixels(int element, std::vector<uint16_t>* pixels, int* w, int* h) {
  const scene::SceneDescription& scene = scene::Scenes().description;
  if (element < 0 || element >= scene.elementCount) return false;
  const scene::SceneElement& e = scene.elements[element];
  const std::span<const uint8_t> bytes = scene::ElementDrawImage(scene, element);
  // The width and height may be read only once the header is known to be there.
  if (bytes.size() < scene::kImage16HeaderSize) return false;
  *w = scene::ImageWidth(bytes.data());
  *h = scene::ImageHeight(bytes.data());
  const size_t count = size_t(*w) * size_t(*h);
  // Sizes are checked before anything is allocated for them.
  const bool eight = e.kind == 8 && !e.from8Bit && !e.filmSlot;
  // A 40x30 picture has 1200 pixels: as 16-bit it needs 2400 bytes behind its header, as 8-bit
  // only 1200 behind the header and palette.
  if (bytes.size() < (eight ? scene::kImage8HeaderSize + count : scene::kImage16HeaderSize + 2 * count)) return false;
  pixels->resize(count);
  if (eight) {
    const uint8_t* palette = bytes.data() + scene::kImage16HeaderSize;
    const uint8_t* src = bytes.data() + scene::kImage8HeaderSize;
    for (size_t i = 0; i < count; ++i) {
      // Clearing the lowest bit keeps both reads within one palette entry: a byte of 7 reads bytes
      // 6 and 7, and 255 reads 254 and 255, so no read goes past 256 bytes.
      const uint8_t offset = src[i] & 0xFE;  // pixel bytes are even byte offsets
      (*pixels)[i] = static_cast<uint16_t>(palette[offset] | palette[offset + 1] << 8);
    }
  } else {
    const uint8_t* src = bytes.data() + scene::kImage16HeaderSize;
    for (size_t i = 0; i < count; ++i) (*pixels)[i] = static_cast<uint16_t>(src[2 * i] | src[2 * i + 1] << 8);
  }
  return true;
}

}  // namespace

int ItemPicture::Width() const { return bytes[0] | bytes[1] << 8; }
int ItemPicture::Height() const { return bytes[2] | bytes[3] << 8; }

// The pixels are writable and belong to this ItemPicture; the view is good only while the object
// lives and is not Set again. The 4-byte header and the 2-byte alignment of `bytes` keep the pixel
// pointer aligned.
gfx::Image16 ItemPicture::View() {
  gfx::Image16 image;
  if (Width() == 0 || Height() == 0) return image;
  image.width = Width();
  image.height = Height();
  image.pixels = reinterpret_cast<uint16_t*>(bytes.data() + kItemPictureHeader);
  return image;
}

// `picture` must not point into this object's own bytes, because they are zeroed before anything
// is copied. An empty picture leaves 0 x 0 behind and counts as fitting.
bool ItemPicture::Set(const gfx::Image16& picture) {
  Clear();
  if (picture.Empty()) return true;
  const size_t area = size_t(picture.width) * size_t(picture.height);
  const bool fits = area <= kMaxItemPixels;
  int w = picture.width;
  int h = picture.height;
  std::vector<uint16_t> shrunk;
  const uint16_t* pixels = picture.pixels;
  if (!fits) {
    // One factor for both sides keeps the shape; a very long thin picture
    // keeps at least one pixel across and loses length instead.
    const double factor = std::sqrt(double(kMaxItemPixels) / double(area));
    // The limit is (3540 - 4) / 2 = 1768 pixels. A 100x80 picture has 8000, so the factor is about
    // 0.47 and it becomes 47x37, which is 1739.
    h = std::max(1, static_cast<int>(picture.height * factor));
    w = std::max(1, static_cast<int>(picture.width * factor));
    // Happens only when a side was raised to 1: 5000x1 gives 2973x1, still too many, and is cut to
    // 1768x1.
    if (size_t(w) * size_t(h) > kMaxItemPixels) {
      if (w >= h) w = static_cast<int>(kMaxItemPixels / size_t(h));
      else h = static_cast<int>(kMaxItemPixels / size_t(w));
    }
    shrunk.resize(size_t(w) * size_t(h));
    gfx::BoxScale16(w, h, gfx::StepForScale(static_cast<float>(factor), false), picture, shrunk);
    pixels = shrunk.data();
  }
  PutU16(bytes.data(), w);
  PutU16(bytes.data() + 2, h);
  uint8_t* dst = bytes.data() + kItemPictureHeader;
  const int pitch = fits ? picture.width : w;
  for (int y = 0; y < h; ++y) {
    const uint16_t* row = pixels + size_t(y) * size_t(pitch);
    for (int x = 0; x < w; ++x, dst += 2) PutU16(dst, row[x]);
  }
  return fits;
}

InventoryState& Inventory() { return Storage(); }

// A nonzero "MARZECZY" selects slots 0 to 65, zero selects the 18 slots from 66 to 83.
void ActiveHalf(int* first, int* end) {
  const bool first_half = scene::GetVariable(scene::Scenes().variables, "MARZECZY") != 0;
  *first = first_half ? 0 : kSecondHalfStart;
  *end = first_half ? kSecondHalfStart : kInventorySlots;
}

// Goes further than ClearInventory: pictures, held item and page are emptied as well. The cursor
// mode and the interpreter's record of a held item are not touched.
void ResetInventory() {
  InventoryState& inv = Storage();
  for (InventorySlot& slot : inv.slots) {
    slot.occupied = false;
    slot.name.Clear();
    slot.picture.Clear();
    slot.shadow.Clear();
  }
  inv.heldItem = false;
  inv.heldItemName.Clear();
  inv.heldPicture.Clear();
  inv.page = 0;
}

// A full active half gives -1 even when the other half has room.
int FirstFreeSlot() {
  int first = 0, end = 0;
  ActiveHalf(&first, &end);
  const auto& slots = Inventory().slots;
  for (int i = first; i < end; ++i)
    if (!slots[i].occupied) return i;
  return -1;
}

// Names are not checked for duplicates, so the same item can fill two slots.
int AddItemPicture(std::string_view name, const gfx::Image16& picture) {
  const int slot = FirstFreeSlot();
  if (slot < 0) return -1;
  InventorySlot& s = Inventory().slots[slot];
  if (!s.picture.Set(picture)) ReportCropped(name, picture.width, picture.height, s.picture);
  // The old shadow belonged to the slot's previous picture; the grid makes a new one when it draws
  // the cell.
  s.shadow.Clear();
  s.name.Set(name);
  s.occupied = true;
  return slot;
}

bool ElementItemPicture(int element, ItemPicture* out) {
  std::vector<uint16_t> pixels;
  int w = 0, h = 0;
  if (!ElementPixels(element, &pixels, &w, &h)) return false;
  const gfx::Image16 image{w, h, pixels.data()};
  if (!out->Set(image)) ReportCropped(scene::Scenes().description.elements[element].name.view(), w, h, *out);
  return true;
}

// -1 can mean an unusable element picture as well as a full half; in both cases no slot is
// changed.
int AddItem(int element) {
  if (element < 0) return -1;
  std::vector<uint16_t> pixels;
  int w = 0, h = 0;
  if (!ElementPixels(element, &pixels, &w, &h)) return -1;
  return AddItemPicture(scene::Scenes().description.elements[element].name.view(), gfx::Image16{w, h, pixels.data()});
}

// Looks through both halves, whichever is active, but not at the item on the cursor.
bool HasItem(std::string_view name) {
  for (const InventorySlot& s : Inventory().slots)
    if (s.occupied && s.name == name) return true;
  return false;
}

void PutBackHeldItem() {
  InventoryState& inv = Inventory();
  if (!inv.heldItem) return;
  const int slot = FirstFreeSlot();
  if (slot >= 0) {
    InventorySlot& s = inv.slots[slot];
    s.picture = inv.heldPicture;
    s.shadow.Clear();
    s.name = inv.heldItemName;
    s.occupied = true;
  }
  // Has to come after the copy, since it clears the held name.
  DropHeldItem();
}

// Held state is kept twice, here and in the interpreter, and both are reset together. The item
// itself is gone unless the caller has stored it first, as PutBackHeldItem does.
void DropHeldItem() {
  InventoryState& inv = Inventory();
  inv.heldItem = false;
  inv.heldItemName.Clear();
  Game().cursorMode = 0;
  Game().selectedTool = 0;
  // The click macros' verb is the pointer's again.
  script::InterpreterState& s = script::Interp();
  s.selected_tool = 0;
  s.item_held = false;
  s.held_item_name[0] = '\0';
}

// The held item goes first and ends the search, so a slot with the same name keeps its item.
// Without a match in hand, both halves are searched.
void RemoveItem(std::string_view name) {
  InventoryState& inv = Inventory();
  if (inv.heldItem && inv.heldItemName == name) {
    DropHeldItem();
    return;
  }
  for (InventorySlot& s : inv.slots)
    if (s.occupied && s.name == name) {
      s.occupied = false;
      s.name.Clear();
      return;
    }
}

// `to` never passes `from`, so no unread slot is overwritten: A, empty, B, empty, C becomes A, B,
// C, empty, empty.
void CompactActiveHalf() {
  int first = 0, end = 0;
  ActiveHalf(&first, &end);
  auto& slots = Inventory().slots;
  int to = first;
  for (int from = first; from < end; ++from) {
    if (!slots[from].occupied) continue;
    // A slot already in place must be skipped, or the clearing below would erase it.
    if (from != to) {
      slots[to] = slots[from];
      slots[from].occupied = false;
      slots[from].name.Clear();
    }
    ++to;
  }
}

std::string_view CurrentVerb() { return script::ActionWord(script::Interp().selected_tool); }

// Changes only the interpreter's tool; the game's selected tool and the cursor mode stay as they
// are.
void SetVerbOfTool(int tool) { script::Interp().selected_tool = tool; }

// The held item and the page survive this, unlike in ResetInventory.
void ClearInventory() {
  // An empty slot's pictures are never read; they are replaced when it fills.
  for (InventorySlot& s : Inventory().slots) {
    s.occupied = false;
    s.name.Clear();
  }
}

}  // namespace vv::game
