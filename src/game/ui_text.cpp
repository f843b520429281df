// The interface texts in German, Polish and English, written here in UTF-8
// and stored in the code page of the game's font when a language is chosen.
#include "game/ui_text.h"

#include <algorithm>
#include <string>

#include "platform/codepage.h"

namespace vv::game {
namespace {

// Keeps the interface texts and default replies in three languages and copies the chosen one into
// fixed slots. FillUiText clears the shared tables, settles the language and sends each text
// through Store, which converts and cuts it. UiText and DefaultReplyText read the same tables, so
// they give empty texts until FillUiText has run, and what they return shows new contents after
// the next fill. Ids without a row here, TextSlot1 to TextSlot10, stay empty.
struct Row {
  UiTextId id;
  const char* de;
  const char* pl;
  const char* en;
};

// Blanks around some texts and the "=" (a character of the game's font) are
// part of the texts.
constexpr Row kRows[] = {
    {TextTitle, "/2- Vask Veltrix -", "/2- Vask Veltrix -", "/2- Vask Veltrix -"},
    {TextLoadGame, "Spiel laden", "Załaduj grę", "Load a game"},
    {TextSaveGame, "Aktuelles Spiel speichern", "Zapisz aktualną grę", "Save the game"},
    {TextGameControls, "Spielsteuerung", "Opcje gry", "Game controls"},
    {TextAudioControls, "Audio-Steuerung", "Opcje audio", "Audio controls"},
    {TextQuitGame, "Spiel beenden", "Zakończ grę", "Quit playing"},
    {TextResumeGame, "Spiel fortsetzen", "Wróć do gry", "Resume game"},
    {TextLoadPrompt, "Welches Spiel möchten Sie laden=?", "Którą grę chcesz załadować=?", "Which game would you like to reload=?"},
    {TextSavePrompt, "Wählen Sie eine Speicherposition für:", "Wybierz pozycję do zapisu:", "Select position to save to:"},
    {TextCancel, "Abbruch", "Anuluj", "Cancel"},
    {TextControlsTitle, "Spielsteuerung", "Opcje gry", "Game controls"},
    {TextWalkSpeed, "Laufgeschwindigkeit", "Szybkość chodu", "Walk speed"},
    {TextTalkInterrupt, "Sprachunterbrechung", "Przerywanie mowy", "Talk interruption"},
    {TextSubtitles, "Dialogtext", "Pokazać teksty", "Dialogue subtitles"},
    {TextOn, "An", "Tak", "On"},
    {TextOff, "Aus", "Nie", "Off"},
    {TextMainMenu, "Hauptmenü", "Menu główne", "Main menu"},
    {TextAudioTitle, "Audio-Steuerung", "Opcje Audio", "Audio controls"},
    {TextMusicVolume, "Musiklautstärke", "Głośność muzyki", "Music volume"},
    {TextSfxVolume, "SFX Lautstärke", "Głośność efektów", "SFX volume"},
    {TextTalkVolume, "Sprachausgabe Lautstärke", "Głośność mowy", "Talking volume"},
    {TextQuitQuestion, "Sind Sie sicher, daß Sie nicht mehr spielen möchten=?", "Czy na pewno chcesz zakończyć grę=?", "Are you sure you want to quit playing=?"},
    {TextYes, " Ja ", " Tak ", " Yes "},
    {TextNo, " Nein ", " Nie ", " No "},
    {TextAbout, "Spiel-Info", "O grze", "About game"},
    {TextOk, "Ok", "Ok", "Ok"},
    {TextNewGame, "Neues Spiel beginnen", "Wznów demo", "Start a new game"},
    {TextShowBullet, "Patrone zeigen", "Pokazać nabój", "Show bullet"},
    {TextReverseStereo, "Stereo umkehren", "Zamienić kanały stereo", "Reverse stereo"},
    {TextOpenError, "FEHLER BEIM ÖFFNEN DER DATEI:|", "BŁĄD OTWARCIA PLIKU:|", "OPEN ERROR:|"},
    {TextWriteError, "SCHREIBFEHLER=!", "BŁĄD PODCZAS ZAPISU=!", "WRITE ERROR=!"},
    {TextReadError, "LESEFEHLER=!", "BŁĄD PODCZAS ODCZYTU=!", "READ ERROR=!"},
    {TextRepeat, "WIEDERHOLEN", "POWTÓRZ", " REPEAT "},
    {TextAbort, " ABBRECHEN ", "ZAKOŃCZ", "  QUIT  "},
    {TextMusicDown, "Leisere Musik beim Dialog", "Ściszać muzykę podczas dialogów", "Decrease music volume during dialogue"},
    {TextSurround, "Pseudo-Surround Musik", "Pseudo surround muzyki", "Pseudo surround music"},
    {TextToolPointer, "Gehe zu, Sprechen", "Wskaznik", "Pointer"},
    {TextToolTake, "Nehmen", "Zabierz", "Take"},
    {TextToolHit, "Schlagen", "Uderz", "Hit"},
    {TextToolLook, "Betrachten", "Sprawdz", "Examine"},
    {TextToolGun, "Waffe", "Colt", "Colt"},
    {TextToolTitle, "/3AUSWAHL", "/3WYBIERZ", "/3SELECT"},
    {TextAutosave, "AUTOSAVE", "AUTO - ZAPIS", "AUTOSAVE"},
    {TextQuickSave, "Schnellspeichern", "Szybki Zapis", "Quick Save"},
};

// The box width stands beside each translation because it is not measured here: the third reply
// has 185 in Polish but 80 in English. Whoever changes a text has to check its width as well.
struct ReplyRow {
  const char* de;
  int16_t de_width;
  const char* pl;
  int16_t pl_width;
  const char* en;
  int16_t en_width;
};

// The position in the table is the reply's number. A row too many does not compile, but a missing
// one would hand Store null text pointers.
constexpr ReplyRow kReplies[kDefaultReplies] = {
    {"So wird das wohl nichts.", 220, "Nie mogę tego tu zostawić.", 245, "That won't amount to anythin'.", 280},  // DefaultReply1
    {"Damit kann man sicherlich etwas gescheiteres anstellen.", 275, "To jeszcze może się przydać.", 265, "A guy could do somethin' good with that.", 275},  // DefaultReply2
    {"Keine gute Idee.", 150, "Bardzo głupi pomysł.", 185, "Bad idea.", 80},  // DefaultReply3
};

void Store(std::array<char, kUiTextSlot>& slot, const char* utf8) {
  // Converted before it is cut, so the slot's limit counts bytes of the game's code page and not
  // of the UTF-8 source.
  const std::string game = platform::Utf8ToGame(utf8);
  // Zeros first: the copy below stops at 79 bytes, so at least one NUL is left to end the text. "
  // Ja " fills 4 bytes and leaves 76 zeros, and a converted text of 100 bytes would lose its last
  // 21.
  slot.fill(0);
  std::copy_n(game.begin(), std::min(game.size(), kUiTextSlot - 1), slot.begin());
}

}  // namespace

TextTables& Texts() {
  // Created on the first call, so the tables can be used from any point of the program's start.
  static TextTables tables;
  return tables;
}

void FillUiText(char language) {
  TextTables& t = Texts();
  // Resets every slot, so no text of an earlier language survives where no row writes one.
  t = TextTables{};
  // The letter must be a capital: 'D' and 'P' are kept, while 'd' or 0 become 'E'. The choices
  // below test this settled value, not the argument.
  t.language = language == 'D' || language == 'P' ? language : 'E';
  // Each row carries its own id, so the order of the rows is free; if an id appeared twice, the
  // later row would win.
  for (const Row& r : kRows) Store(t.ui[r.id], t.language == 'D' ? r.de : t.language == 'P' ? r.pl : r.en);
  for (int i = 0; i < kDefaultReplies; ++i) {
    const ReplyRow& r = kReplies[i];
    DefaultReply& out = t.replies[static_cast<size_t>(i)];
    Store(out.text, t.language == 'D' ? r.de : t.language == 'P' ? r.pl : r.en);
    // Chosen by the same test as the text above, so that text and width always belong to one
    // language.
    out.width = t.language == 'D' ? r.de_width : t.language == 'P' ? r.pl_width : r.en_width;
  }
}

std::string_view UiText(UiTextId id) {
  // kUiTextCount itself, or a larger number cast to the enum, gives an empty view instead of a
  // read past the table.
  if (id >= kUiTextCount) return {};
  // The view ends at the first NUL, which Store guarantees. It points into the tables, so a caller
  // that needs the text beyond the next FillUiText has to copy it.
  return std::string_view(Texts().ui[id].data());
}

const DefaultReply& DefaultReplyText(int n) {
  // A number out of range takes the nearest reply: -1 gives the first, 5 the last.
  return Texts().replies[static_cast<size_t>(std::clamp(n, 0, kDefaultReplies - 1))];
}

}  // namespace vv::game
