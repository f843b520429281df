// ItemDisplayName: the entry of "ELEM.LST" whose third word is the item.
#include "game/item_names.h"

#include <algorithm>
#include <vector>

#include "game/global_assets.h"
#include "scene/text_file.h"
#include "scene/words.h"

namespace vv::game {

std::string ItemDisplayName(std::string_view item, std::span<const uint8_t> list) {
  scene::WordReader reader(list.data(), list.size());
  std::string number, shown, name;
  while (!reader.AtEnd()) {
    number.clear(), shown.clear(), name.clear();
    reader.ReadToken(number);
    reader.ReadToken(shown);
    reader.ReadToken(name);
    // A list cut short after one or two words has no entry there.
    if (name.empty()) break;
    if (name == item) {
      std::replace(shown.begin(), shown.end(), '_', ' ');
      return shown;
    }
  }
  return std::string(kUnknownItemName);
}

std::string ItemDisplayName(std::string_view item) {
  std::vector<uint8_t> list = Assets().elementList.bytes;
  scene::UnscrambleText(list.data(), list.size());
  return ItemDisplayName(item, list);
}

}  // namespace vv::game
