// The frame cycle over the demo, end to end: the exit arrow in the courtyard
// leads to the alley, the alley's left scroll zone brings the view back to
// its left end, the locked door's rattle is heard, the first quit
// confirmation shows the closing panorama and the second ends the program;
// every replay twice, agreeing to the byte.
#include "demo_game.h"

namespace {

using vv::testing::e2e::DemoGame;
using vv::testing::e2e::Capture;
namespace fs = std::filesystem;

TEST_F(DemoGame, TheExitLeadsToTheAlleyWhoseLeftZoneScrollsBackToItsEnd) {
  const std::string replay =
      "500 move 15 400\n"      // over the exit "LEWO"
      "800 click 15 400\n"     // he walks there first
      "4900 shot alley.png\n"  // the alley has faded in (2.24 s) at its right end
      "5100 move 10 400\n"     // the left scroll zone
      "5400 click 10 400\n"
      "10300 shot alley_left.png\n"
      "10500 close\n";
  const Capture c = RunTwice(replay, {"alley.png", "alley_left.png"});
  EXPECT_EQ(c.outcome.exit_code, 1) << c.outcome.err;
  const std::string& t = c.trace;
  const size_t arrow = Find(t, "cursor 10");
  ASSERT_NE(arrow, std::string::npos) << t;
  const size_t click = t.find("macro POKAZANIE-LEWO\n", arrow);
  ASSERT_NE(click, std::string::npos) << t;
  const size_t alley = Find(t, "scene SC035.CCG", click);
  ASSERT_NE(alley, std::string::npos) << t;
  EXPECT_NE(Find(t, "cross-fade", alley), std::string::npos) << "REFRESHSCREEN before GOTOSCENE: " << t;
  EXPECT_NE(Find(t, "scroll 376", alley), std::string::npos) << t;
  const size_t zone = Find(t, "cursor 20", alley);
  ASSERT_NE(zone, std::string::npos) << t;
  // Both scroll points are set: the hero walks to the left one while the
  // view scrolls back to its end.
  const size_t walk = t.find("walk search 940,430 300,430 ", zone);
  ASSERT_NE(walk, std::string::npos) << t;
  EXPECT_NE(Find(t, "scroll 0", walk), std::string::npos) << t;
  EXPECT_NE(Find(t, "walk end 300,430", walk), std::string::npos) << t;
  ExpectGolden(dir_ / "alley.png", "sc035_from_sc034.png");
  ExpectGolden(dir_ / "alley_left.png", "sc035_scrolled_left.png");
}

TEST_F(DemoGame, TheLockedDoorsRattleIsHeard) {
  Settings("create --directory '" + dir_.string() + "'");  // the sound options at their defaults
  const std::string quiet = "500 move 300 250\n2000 close\n";
  const std::string rattle = "500 move 300 250\n800 click 300 250\n2000 close\n";
  const Capture without = RunTwice(quiet, {}, true);
  const Capture with = RunTwice(rattle, {}, true);
  EXPECT_NE(with.trace.find("macro POKAZANIE-DRZWI\n"), std::string::npos) << with.trace;
  ASSERT_EQ(with.wav.size(), without.wav.size());
  ASSERT_GT(with.wav.size(), 44u + 4 * 44100u);
  // The same music until the click; from the click on the door's sound too.
  size_t first = 0;
  while (first < with.wav.size() && with.wav[first] == without.wav[first]) ++first;
  const size_t click_at = 44 + size_t(4 * 44100 * 0.8);
  EXPECT_GE(first, click_at);
  EXPECT_LT(first, click_at + 4 * 44100 / 5) << "the effect starts within a fifth of a second";
}

TEST_F(DemoGame, TheFirstQuitConfirmationShowsTheClosingPanoramaAndTheSecondEndsTheGame) {
  const std::string replay =
      "600 key F10\n"
      "1000 click 273 262\n"  // "Ja"
      "2000 shot panorama.png\n"
      "2200 key F10\n"
      "2600 click 273 262\n"
      "5000 shot never.png\n";
  const Capture c = RunTwice(replay, {"panorama.png"});
  EXPECT_EQ(c.outcome.exit_code, 1);
  EXPECT_EQ(c.outcome.out, "OK. Bye!\n");
  EXPECT_NE(Find(c.trace, "scene SC008B.CCG"), std::string::npos) << c.trace;
  EXPECT_FALSE(fs::exists(dir_ / "never.png")) << "the second confirmation ends the program at once";
  ExpectGolden(dir_ / "panorama.png", "sc008b_after_quit.png");
}

}  // namespace

// The gate in the alley asks for the outro: it plays in the game, Esc ends
// it, the finished game gives way to the main menu, whose Esc ends the
// program normally.
TEST_F(DemoGame, TheGateEndsTheGameWithTheOutroAndTheMainMenuFollows) {
  Settings("create --directory '" + dir_.string() + "'");
  const std::string replay =
      "500 move 150 250\n"  // the gate, with the view at 376
      "800 click 150 250\n"    // he walks to it and says his line first
      "9000 shot outro.png\n"
      "9200 key ESCAPE\n"
      "23000 shot menu.png\n"  // past the logos and the title
      "23500 key ESCAPE\n";
  const Capture c = RunTwice(replay, {"outro.png", "menu.png"}, true, "--scene SC035");
  EXPECT_EQ(c.outcome.exit_code, 0) << c.outcome.err;
  EXPECT_EQ(c.outcome.out.find("Bye"), std::string::npos) << c.outcome.out;
  EXPECT_NE(Find(c.trace, "macro POKAZANIE-TOR"), std::string::npos) << c.trace;
  ExpectGolden(dir_ / "outro.png", "sc035_gate_outro.png");
  ExpectGolden(dir_ / "menu.png", "main_menu_after_outro.png");
}
