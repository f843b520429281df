// Any bytes as "ELEM.LST" and any picture size into AddItem. The first byte
// chooses: even, the rest is an element list and a name is looked up in it;
// odd, bytes 1-4 are a picture's width and height and the rest its pixels
// (16-bit, or 8-bit with a palette), made a scene element and added as an
// item. Nothing may read outside the bytes given; a kept picture must fit
// its slot and describe itself truthfully.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/inventory.h"
#include "game/item_names.h"
#include "scene/scene_state.h"

namespace {

using namespace vv::game;

void LookUpName(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> list(data, size);
  const size_t cut = size / 3;
  const std::string name(reinterpret_cast<const char*>(data), cut < 20 ? cut : 20);
  const std::string shown = ItemDisplayName(name, list);
  if (shown.empty() || (shown != kUnknownItemName && shown.size() > size)) std::abort();
}

void AddPicture(const uint8_t* data, size_t size) {
  if (size < 5) return;
  const bool eight = data[0] & 2;
  vv::scene::SceneDescription& d = vv::scene::Scenes().description;
  d.elementCount = 1;
  vv::scene::SceneElement& e = d.elements[0];
  e = vv::scene::SceneElement{};
  e.name.Set("FUZZ");
  e.kind = eight ? 8 : 16;
  // The bytes as given: header, then (for 8-bit) palette and pixels.
  e.image.assign(data + 1, data + size);
  ResetInventory();
  const int slot = AddItem(0);
  if (slot < 0) return;
  const ItemPicture& p = Inventory().slots[slot].picture;
  if (size_t(p.Width()) * size_t(p.Height()) > kMaxItemPixels) std::abort();
  if (!HasItem("FUZZ")) std::abort();
  CompactActiveHalf();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  if (data[0] & 1) AddPicture(data, size);
  else LookUpName(data + 1, size - 1);
  return 0;
}
