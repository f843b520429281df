// Insertions and gestures over the demo, end to end: PICKUP holds its macro
// until the gesture has played, OTWIERA's door sound is heard while the
// hero opens the door, the hero's idle animation after a quiet while, and
// his default reply to a key used on the fountain. Both runs agree.
#include "demo_game.h"

namespace {

using vv::testing::e2e::Capture;
using vv::testing::e2e::DemoGame;

// The option block with BulletOnOff off: the right button opens the text
// list of tools (as in the inventory's test).
constexpr const char* kToolListConfig = "0000010001000100000023002000400000000100010001000000000000000000000000000000";

// The key taken with the take tool, then picked up on the F1 screen.
constexpr const char* kTakeKey =
    "2500 click 345 437 right\n"
    "3000 click 260 384\n"  // "Nehmen"
    "3400 click 355 442\n"  // the key
    "7200 key F1\n"
    "7600 move 110 200\n"
    "8200 click 110 200\n"
    "8800 key F1\n";

class DemoInsertions : public DemoGame {
 protected:
  void SetUp() override {
    DemoGame::SetUp();
    if (IsSkipped()) return;
    Settings("create --directory '" + dir_.string() + "'");
    Settings(std::string("set Config binary ") + kToolListConfig);
  }

  // N of the line "frame N ..." whose text after N begins at `at`.
  static long FrameOf(const std::string& t, size_t at) {
    const size_t start = t.rfind("frame ", at - 1);
    return std::stol(t.substr(start + 6));
  }
};

TEST_F(DemoInsertions, PickupHoldsItsMacroUntilTheGestureHasPlayed) {
  const Capture c = RunTwice(std::string(kTakeKey) + "9000 close\n", {});
  EXPECT_EQ(c.outcome.exit_code, 1) << c.outcome.err;
  const std::string& t = c.trace;
  const size_t took = t.find("macro BRANIE-KLUCZ\n");
  ASSERT_NE(took, std::string::npos) << t;
  const size_t gesture = t.find(" insertion VASK gesture P", took);
  ASSERT_NE(gesture, std::string::npos) << "no pick-up gesture\n" << t;
  const size_t ended = Find(t, "insertion VASK none", gesture);
  ASSERT_NE(ended, std::string::npos) << t;
  const size_t set = Find(t, "var SCHLUESSEL 0 1", took);
  ASSERT_NE(set, std::string::npos) << t;
  EXPECT_GT(set, ended) << "SCHLUESSEL stays 0 while the gesture plays\n" << t;
}

TEST_F(DemoInsertions, OpeningTheDoorPlaysItsSoundInsideTheInsertion) {
  const std::string before = std::string(kTakeKey) + "9400 move 300 240\n";
  const Capture with = RunTwice(before + "9600 click 300 240\n16000 close\n", {}, true);
  const Capture without = RunTwice(before + "16000 close\n", {}, true);
  const std::string& t = with.trace;
  const size_t used = t.find("click 300 240 macro KLUCZ-DRZWI\n");
  ASSERT_NE(used, std::string::npos) << t;
  const size_t walked = Find(t, "walk end 300,340", used);
  ASSERT_NE(walked, std::string::npos) << t;
  // The sound belongs to the second line: it plays in the step after which
  // the third line is the next.
  const size_t line = Find(t, "insertion VASK scene OTWIERA line 2 end 3", walked);
  ASSERT_NE(line, std::string::npos) << t;
  EXPECT_NE(Find(t, "var TUER 0 1", line), std::string::npos) << t;
  ASSERT_EQ(with.wav.size(), without.wav.size());
  // Game frames to the virtual clock: the click came at 9.6 s, the last
  // frame at 16 s, the frames between evenly spaced.
  const size_t last_line = t.rfind('\n', t.size() - 2) + 1;
  const double click = static_cast<double>(FrameOf(t, used));
  const double last = static_cast<double>(FrameOf(t, last_line + 6));
  const auto offset = [&](size_t at) {
    const double seconds = 9.6 + (static_cast<double>(FrameOf(t, at)) - click) * 6.4 / (last - click);
    return 44 + 4 * static_cast<size_t>(seconds * 44100);
  };
  // After the walk, the two captures part where the door's sound begins.
  size_t first = offset(walked);
  while (first < with.wav.size() && with.wav[first] == without.wav[first]) ++first;
  const size_t sound = offset(line);
  EXPECT_GE(first + 4 * 44100 * 6 / 100, sound) << "nothing differs before the door's line";
  EXPECT_LT(first, sound + 4 * 44100 / 10) << "the door's sound is heard with its line";
}

TEST_F(DemoInsertions, TheHeroPlaysAnIdleAnimationAfterAQuietWhile) {
  const Capture c = RunTwice("500 move 600 60\n34000 close\n", {});
  const std::string& t = c.trace;
  const size_t idle = t.find(" insertion VASK gesture ");
  ASSERT_NE(idle, std::string::npos) << t;
  const std::string name = t.substr(idle + 24, t.find(' ', idle + 24) - idle - 24);
  EXPECT_TRUE(name == "KLFR" || name == "KOLT" || name == "KLPRO" || name == "KLTYL" || name == "34PKL" ||
              name == "MONETA" || name == "34TKL")
      << name;
  EXPECT_GT(FrameOf(t, idle), 1500);
  EXPECT_NE(Find(t, "insertion VASK none", idle), std::string::npos) << "it ends by itself\n" << t;
}

TEST_F(DemoInsertions, AKeyOnTheFountainGivesTheDefaultReply) {
  const Capture c = RunTwice(std::string(kTakeKey) + "9400 click 90 380\n10400 shot reply.png\n11000 close\n",
                             {"reply.png"});
  EXPECT_EQ(c.outcome.exit_code, 1) << c.outcome.err;
  EXPECT_NE(c.trace.find("click 90 380"), std::string::npos) << c.trace;
  // The first reply ("Damit kann man ...") in a box at the right, the hero's
  // face in the right panel.
  ExpectGolden(dir_ / "reply.png", "sc034_default_reply.png");
}

}  // namespace
