// The actors over the demo, end to end: the courtyard's fountain, the cat's
// film stream, the innkeeper and the standing hero at fixed times; pointing
// at the fountain turns the hero on the spot, splashes the fountain once,
// sends him out of the light and only then sets BRUNNEN. Pictures compared
// with golden ones, the trace read line by line, both runs agreeing.
#include <sstream>

#include "demo_game.h"

namespace {

using vv::testing::e2e::Capture;
using vv::testing::e2e::DemoGame;

// The trace's lines from `from` on (up to `to`) that begin, after their
// "frame N ", with `prefix`; each without its frame.
std::vector<std::string> LinesOf(const std::string& trace, const std::string& prefix, size_t from,
                                 size_t to = std::string::npos) {
  std::vector<std::string> out;
  std::istringstream in(trace.substr(from, to == std::string::npos ? std::string::npos : to - from));
  for (std::string line; std::getline(in, line);) {
    const size_t rest = line.find(' ', line.find(' ') + 1) + 1;
    if (line.compare(0, 6, "frame ") == 0 && line.compare(rest, prefix.size(), prefix) == 0)
      out.push_back(line.substr(rest));
  }
  return out;
}

TEST_F(DemoGame, PointingAtTheFountainTurnsTheHeroSplashesItOnceAndMovesHimOutOfTheLight) {
  const std::string replay =
      "1000 shot courtyard.png\n"       // the fountain, the cat, the innkeeper, the hero standing in the light
      "1300 shot courtyard_later.png\n" // the fountain and the cat a few frames on
      "1600 move 90 360\n"
      "1800 click 90 360\n"             // the pointer on the fountain
      "2300 shot turning.png\n"
      "3300 shot splashing.png\n"
      "4500 shot out_of_the_light.png\n"
      "4700 close\n";
  const std::vector<std::string> shots = {"courtyard.png", "courtyard_later.png", "turning.png", "splashing.png",
                                          "out_of_the_light.png"};
  const Capture c = RunTwice(replay, shots);
  EXPECT_EQ(c.outcome.exit_code, 1) << c.outcome.err;
  const std::string& t = c.trace;

  // At the start: the hero standing facing the viewer where INIT put him,
  // the innkeeper, both animas running.
  const size_t start = Find(t, "hero 160.00 430.00 view 0 sign 1 walk 3 turn none");
  ASSERT_NE(start, std::string::npos) << t;
  EXPECT_NE(Find(t, "person WIRT 470.00 410.00 dir 0 frame 0"), std::string::npos) << t;
  EXPECT_NE(Find(t, "anima FLXKOT frame 3"), std::string::npos) << t;

  const size_t click = t.find("macro POKAZANIE-FONTANNA\n");
  ASSERT_NE(click, std::string::npos) << t;
  const size_t turned = Find(t, "hero 160.00 430.00 view 2 sign 1 walk 3 turn none", click);
  ASSERT_NE(turned, std::string::npos) << t;
  // Facing the fountain up and to the left from facing the viewer: four
  // rotation slots on the spot, every frame drawn unmirrored.
  std::vector<std::string> turn;
  for (const std::string& line : LinesOf(t, "hero ", click, turned)) {
    EXPECT_EQ(line.substr(0, 44), "hero 160.00 430.00 view 2 sign 1 walk 3 turn") << line;
    turn.push_back(line.substr(45));
  }
  const std::vector<std::string> slots = {"17 0 1", "17 1 1", "17 2 1", "17 3 1", "18 0 1", "18 1 1",
                                          "18 2 1", "18 3 1", "19 0 1", "19 1 1", "19 2 1", "19 3 1",
                                          "20 0 1", "20 1 1", "20 2 1", "20 3 1"};
  EXPECT_EQ(turn, slots);

  // The fountain's one splash (the sequence 1 2 3 4 3 2) starts only once
  // the turn has played; the macro goes on when it has ended.
  const size_t stopped = Find(t, "anima FONTANNA frame 1 stopped", turned);
  ASSERT_NE(stopped, std::string::npos) << t;
  const std::vector<std::string> splash = LinesOf(t, "anima FONTANNA", turned, t.find('\n', stopped));
  const std::vector<std::string> once = {"anima FONTANNA frame 0", "anima FONTANNA frame 1",
                                         "anima FONTANNA frame 2", "anima FONTANNA frame 3",
                                         "anima FONTANNA frame 2", "anima FONTANNA frame 1 stopped"};
  EXPECT_EQ(splash, once);
  EXPECT_EQ(Find(t, "var BRUNNEN 0 1"), Find(t, "var BRUNNEN 0 1", stopped)) << "set before the splash ended";
  const size_t moved = Find(t, "hero 540.00 440.00 view 2 sign 1 walk 3 turn none", stopped);
  ASSERT_NE(moved, std::string::npos) << t;
  EXPECT_NE(Find(t, "var BRUNNEN 0 1", moved), std::string::npos) << t;
  // Then the fountain loops again.
  EXPECT_NE(Find(t, "anima FONTANNA frame 3", moved), std::string::npos) << t;

  ExpectGolden(dir_ / "courtyard.png", "sc034_actors_start.png");
  ExpectGolden(dir_ / "courtyard_later.png", "sc034_actors_later.png");
  ExpectGolden(dir_ / "turning.png", "sc034_hero_turning.png");
  ExpectGolden(dir_ / "splashing.png", "sc034_fountain_once.png");
  ExpectGolden(dir_ / "out_of_the_light.png", "sc034_hero_out_of_the_light.png");
}

}  // namespace
