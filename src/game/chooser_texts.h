// The save/load chooser's own texts in the three languages, in the fonts'
// code page. They belong beside the interface texts of the session.
#pragma once

#include <string_view>

namespace vv::game {

enum class ChooserTextId { Save, Load, Delete, OverwriteQuestion, DeleteQuestion, NoSaves, kCount };

// 'D' German, 'P' Polish, anything else English.
std::string_view ChooserText(ChooserTextId id, char language);

}  // namespace vv::game
