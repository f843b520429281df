// The main menu's texts per language, byte for byte in the fonts' code page
// (437 for German and English, Mazovia for Polish).
#include "game/main_menu.h"

namespace vv::game {
namespace {

// "/2" widens the letters' gap; byte 4 and "=" are blank glyphs of the
// font, so the words stand with room around them.
std::string Framed(const std::string& words) { return "/2\x04=" + words + "=\x04"; }

}  // namespace

MenuTexts MenuTextsFor(char language) {
  MenuTexts t;
  t.ok = "   Ok   ";
  switch (language) {
    case 'P':
      t.title = Framed("MENU GRY");
      t.intro = Framed("Wprowadzenie");
      t.new_game = Framed("Nowa gra");
      t.load_game = Framed("Za\x92" "aduj gr\x91");
      t.exit = Framed("Wyj\x9E" "cie z gry");
      t.intro_unavailable = "WPROWADZENIE W WERSJI DEMO GRY|JEST NIEDOST\x90PNE.";
      break;
    case 'D':
      t.title = Framed("SPIEL MEN\x9A");
      t.intro = Framed("Einf\x81hrung");
      t.new_game = Framed("Neues Spiel");
      t.load_game = Framed("Spiel laden");
      t.exit = Framed("Spiel beenden");
      t.intro_unavailable = "EINF\x9AHRUNG IST IN DER DEMO|NICHT VERF\x9A" "GBAR.";
      break;
    default:
      t.title = Framed("MAIN MENU");
      t.intro = Framed("Introduction");
      t.new_game = Framed("New game");
      t.load_game = Framed("Load game");
      t.exit = Framed("Exit");
      t.intro_unavailable = "INTRODUCTION IS NOT AVAILABLE|IN THE DEMO.";
      break;
  }
  return t;
}

}  // namespace vv::game
