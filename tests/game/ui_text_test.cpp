// The interface texts as the game's font needs them: the national letters at
// their code-page places, the texts' own blanks and marks kept, and the
// build language choosing the table.
#include <gtest/gtest.h>

#include <string>

#include "game/ui_text.h"

namespace vv::game {
namespace {

TEST(UiText, NationalLettersAreStoredInTheFontsCodePage) {
  struct Case {
    char language;
    UiTextId id;
    std::string bytes;
  };
  const Case cases[] = {
      // Polish letters of the Mazovia page: ó 0xA2, Ó 0xA3, ł 0x92, Ł 0x9C, ę 0x91, ą 0x86, Ą 0x8F, ć 0x8D,
      // ż 0xA7, Ś 0x98.
      {'P', TextLoadGame, "Za\x92""aduj gr\x91"},
      {'P', TextRepeat, "POWT\xA3RZ"},
      {'P', TextWalkSpeed, "Szybko\x9E\x8D chodu"},
      {'P', TextMusicDown, "\x98""cisza\x8D muzyk\x91 podczas dialog\xA2w"},
      {'P', TextOpenError, "B\x9C\x8F""D OTWARCIA PLIKU:|"},
      {'P', TextLoadPrompt, "Kt\xA2r\x86 gr\x91 chcesz za\x92""adowa\x8D=?"},
      // German letters keep their page-437 places: ü 0x81, ä 0x84, ö 0x94, ß 0xE1, Ö 0x99.
      {'D', TextMainMenu, "Hauptmen\x81"},
      {'D', TextQuitQuestion, "Sind Sie sicher, da\xE1 Sie nicht mehr spielen m\x94""chten=?"},
      {'D', TextOpenError, "FEHLER BEIM \x99""FFNEN DER DATEI:|"},
      {'D', TextMusicVolume, "Musiklautst\x84rke"},
      // Blanks around the texts are part of them.
      {'E', TextRepeat, " REPEAT "},
      {'E', TextAbort, "  QUIT  "},
      {'D', TextYes, " Ja "},
      {'P', TextNo, " Nie "},
      // Font styles and the same title in every language.
      {'E', TextTitle, "/2- Vask Veltrix -"},
      {'P', TextTitle, "/2- Vask Veltrix -"},
      {'D', TextToolTitle, "/3AUSWAHL"},
      {'P', TextAutosave, "AUTO - ZAPIS"},
      {'E', TextQuickSave, "Quick Save"},
      {'D', TextQuickSave, "Schnellspeichern"},
      {'E', TextSlot1, ""},
      {'D', TextSlot10, ""},
  };
  for (const Case& c : cases) {
    FillUiText(c.language);
    EXPECT_EQ(std::string(UiText(c.id)), c.bytes) << c.language << " text " << int(c.id);
  }
}

TEST(UiText, DefaultRepliesCarryTheirBoxWidths) {
  FillUiText('E');
  EXPECT_STREQ(DefaultReplyText(0).text.data(), "That won't amount to anythin'.");
  EXPECT_EQ(DefaultReplyText(0).width, 280);
  EXPECT_EQ(DefaultReplyText(2).width, 80);
  FillUiText('P');
  EXPECT_STREQ(DefaultReplyText(1).text.data(), "To jeszcze mo\xA7""e si\x91 przyda\x8D.");
  EXPECT_EQ(DefaultReplyText(1).width, 265);
  FillUiText('D');
  EXPECT_EQ(DefaultReplyText(2).width, 150);
}

TEST(UiText, EveryNamedTextIsFilledInEveryLanguage) {
  for (const char language : {'D', 'E', 'P'}) {
    FillUiText(language);
    EXPECT_EQ(Texts().language, language);
    for (int id = 0; id < kUiTextCount; ++id) {
      const bool slot = id >= TextSlot1 && id <= TextSlot10;
      EXPECT_EQ(UiText(UiTextId(id)).empty(), slot) << language << " text " << id;
      EXPECT_LT(UiText(UiTextId(id)).size(), kUiTextSlot);
    }
  }
}

}  // namespace
}  // namespace vv::game
