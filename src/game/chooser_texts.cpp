// The chooser's texts, byte for byte: code page 437 for German and English,
// Mazovia for Polish; "=" is a blank glyph that spaces the question mark.
#include "game/chooser_texts.h"

namespace vv::game {
namespace {

constexpr int kTexts = static_cast<int>(ChooserTextId::kCount);

constexpr std::string_view kGerman[kTexts] = {
    "Speichern",
    "Laden",
    "L\x94schen",
    "Diesen Spielstand \x81" "berschreiben=?",
    "Diesen Spielstand l\x94schen=?",
    "Keine gespeicherten Spiele",
};
constexpr std::string_view kPolish[kTexts] = {
    "Zapisz",
    "Za\x92" "aduj",
    "Usu\xA4",
    "Zast\x86pi\x8D ten zapis=?",
    "Usun\x86\x8D ten zapis=?",
    "Brak zapisanych gier",
};
constexpr std::string_view kEnglish[kTexts] = {
    "Save", "Load", "Delete", "Overwrite this saved game=?", "Delete this saved game=?", "No saved games",
};

}  // namespace

std::string_view ChooserText(ChooserTextId id, char language) {
  const int i = static_cast<int>(id);
  if (i < 0 || i >= kTexts) return {};
  if (language == 'D') return kGerman[i];
  if (language == 'P') return kPolish[i];
  return kEnglish[i];
}

}  // namespace vv::game
