// Walking over the demo, end to end: a click beyond the courtyard's flower
// bed walks the hero round its footprint along the path vvtool plans for
// the same points, the walk overlay comes and goes with F9 without leaving
// a trace on the picture, and the maid, sent across the yard, makes the
// hero step aside. Pictures compared with golden ones, the trace read line
// by line, both runs agreeing.
#include <cstdio>
#include <sstream>

#include "demo_game.h"

namespace {

using vv::testing::e2e::Capture;
using vv::testing::e2e::DemoGame;
namespace fs = std::filesystem;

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

// " raw X,Y ... planned X,Y ..." of a search line or of vvtool's output:
// the points after `word` up to the next word that is no point.
std::vector<std::string> PointsAfter(const std::string& text, const std::string& word) {
  std::vector<std::string> out;
  std::istringstream in(text.substr(text.find(word + " ") + word.size()));
  for (std::string token; in >> token && token.find(',') != std::string::npos;) out.push_back(token);
  return out;
}

struct Foot {
  float x = 0, y = 0;
};

// "hero X Y ..." or "person NAME X Y ...": the foot point.
Foot FootOf(const std::string& line, bool person) {
  Foot f;
  std::istringstream in(line);
  std::string word;
  in >> word;
  if (person) in >> word;
  in >> f.x >> f.y;
  return f;
}

// The flower bed's footprint on the floor (element KLOMB at (420, 420)).
constexpr float kBedLeft = 420, kBedRight = 520, kBedTop = 436, kBedBottom = 462;

const char* const kWalkReplay =
    "1000 click 309 464\n"  // to (300, 452), left of the flower bed (the pointer's hot spot is 9, 12 off)
    "4000 click 589 452\n"  // to (580, 440), beyond it
    "4100 shot turning.png\n"
    "5000 shot walking.png\n"
    "9000 shot arrived.png\n";

TEST_F(DemoGame, AClickBeyondTheFlowerBedWalksTheHeroRoundItsFootprint) {
  const std::string replay = std::string(kWalkReplay) +
                             "9200 key F9\n"
                             "9400 shot overlay.png\n"
                             "9600 key F9\n"
                             "9800 shot overlay_gone.png\n"
                             "10000 close\n";
  const std::vector<std::string> shots = {"turning.png", "walking.png", "arrived.png", "overlay.png",
                                          "overlay_gone.png"};
  const Capture c = RunTwice(replay, shots);
  EXPECT_EQ(c.outcome.exit_code, 1) << c.outcome.err;
  const std::string& t = c.trace;

  const size_t first = Find(t, "walk end 300,452");
  ASSERT_NE(first, std::string::npos) << t;
  const size_t search = t.find("walk search 300,452 580,440 mode 0 ", first);
  ASSERT_NE(search, std::string::npos) << t;
  const std::string search_line = t.substr(search, t.find('\n', search) - search);
  EXPECT_NE(search_line.find(" cut none "), std::string::npos) << search_line;
  const std::vector<std::string> raw = PointsAfter(search_line, "raw");
  const std::vector<std::string> planned = PointsAfter(search_line, "planned");
  // The start, three or more waypoints round the bed, the target.
  ASSERT_GE(planned.size(), 4u) << search_line;
  EXPECT_EQ(planned.front(), "300,452");
  EXPECT_EQ(planned.back(), "580,440");

  // vvtool plans the same walk from the same points.
  const std::string vvtool = std::string("cd '") + (dir_ / "ACTION").string() + "' && '" + VV_BINARY_DIR +
                             "/bin/vvtool' walk SC034.PHK SC034 --from 300,452 --to 580,440";
  const vv::testing::CommandResult tool = vv::testing::RunCommand(vvtool);
  ASSERT_EQ(tool.status, 0) << tool.out;
  EXPECT_EQ(PointsAfter(tool.out, "\nraw"), raw) << tool.out;
  EXPECT_EQ(PointsAfter(tool.out, "\nplanned"), planned) << tool.out;

  // He sets off toward each waypoint in turn and ends exactly on the last.
  const size_t end = Find(t, "walk end 580,440", search);
  ASSERT_NE(end, std::string::npos) << t;
  std::vector<std::string> waypoints;
  for (const std::string& line : LinesOf(t, "walk waypoint ", search, end)) waypoints.push_back(line.substr(line.rfind(' ') + 1));
  EXPECT_EQ(waypoints, std::vector<std::string>(planned.begin() + 1, planned.end()));
  const std::vector<std::string> after = LinesOf(t, "hero ", end);
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(after.front().substr(0, 24), "hero 580.00 440.00 view ") << after.front();

  // Never a step on the bed.
  for (const std::string& line : LinesOf(t, "hero ", search, end)) {
    const Foot f = FootOf(line, false);
    EXPECT_FALSE(f.x >= kBedLeft && f.x <= kBedRight && f.y >= kBedTop && f.y <= kBedBottom) << line;
  }

  ExpectGolden(dir_ / "turning.png", "sc034_walk_turning.png");
  ExpectGolden(dir_ / "walking.png", "sc034_walk_behind_the_bed.png");
  ExpectGolden(dir_ / "arrived.png", "sc034_walk_arrived.png");
  ExpectGolden(dir_ / "overlay.png", "sc034_walk_overlay.png");

  // The overlay lives on the presented picture only: with it switched off
  // again the picture is the one a run without F9 shows at that time.
  for (const auto& e : fs::directory_iterator(dir_ / "SAVEGAME")) fs::remove(e.path());
  fs::remove(dir_ / "overlay_gone.png");
  const std::string plain = std::string(kWalkReplay) + "9800 shot overlay_gone.png\n10000 close\n";
  const vv::testing::e2e::Outcome without = Run(plain);
  EXPECT_EQ(without.exit_code, 1) << without.err;
  EXPECT_TRUE(Read(dir_ / "overlay_gone.png") == c.shots[4]) << "F9 twice left a mark on the picture";
  EXPECT_FALSE(c.shots[3] == c.shots[4]) << "F9 showed no overlay";
}

TEST_F(DemoGame, TheMaidSentAcrossTheYardMakesTheHeroStepAside) {
  const std::string replay =
      "1000 click 389 270\n"  // the pointer on the maid by the wall
      "4000 shot passing.png\n"
      "6000 shot far.png\n"
      "20000 shot back.png\n"
      "20200 close\n";
  const std::vector<std::string> shots = {"passing.png", "far.png", "back.png"};
  const Capture c = RunTwice(replay, shots);
  EXPECT_EQ(c.outcome.exit_code, 1) << c.outcome.err;
  const std::string& t = c.trace;
  const size_t click = Find(t, "click 380 258 macro POKAZANIE-MAGDA");
  ASSERT_NE(click, std::string::npos) << t;

  // Down into the yard, left past the hero to the fountain, right again and
  // back up to the wall: the directions the data has (0, 2, 6, 4), each
  // taken once; the others would come from the fallbacks.
  std::vector<int> directions;
  float leftmost = 1000;
  Foot last;
  size_t turned_right = std::string::npos;
  for (const std::string& line : LinesOf(t, "person MAGDA ", click)) {
    const int dir = std::stoi(line.substr(line.find(" dir ") + 5));
    if (directions.empty() || directions.back() != dir) directions.push_back(dir);
    last = FootOf(line, true);
    leftmost = std::min(leftmost, last.x);
    if (dir == 6 && turned_right == std::string::npos) turned_right = t.find(line, click);
  }
  EXPECT_EQ(directions, (std::vector<int>{0, 2, 6, 4})) << t;
  EXPECT_LT(leftmost, 60.0f);
  EXPECT_LT(std::abs(last.x - 380.0f), 10.0f) << "she is back by the wall";
  EXPECT_LT(std::abs(last.y - 345.0f), 5.0f);

  // While she walks toward him he steps aside (mode 1) and ends that walk
  // standing away from where he stood.
  ASSERT_NE(turned_right, std::string::npos) << t;
  const size_t aside = t.find("walk search 160,430 ", click);
  ASSERT_NE(aside, std::string::npos) << t;
  EXPECT_LT(aside, turned_right) << "he stepped aside on her way left";
  const std::string aside_line = t.substr(aside, t.find('\n', aside) - aside);
  EXPECT_NE(aside_line.find(" mode 1 "), std::string::npos) << aside_line;
  const std::string target = aside_line.substr(20, aside_line.find(' ', 20) - 20);
  const size_t stood = Find(t, "walk end " + target, aside);
  ASSERT_NE(stood, std::string::npos) << t;
  const std::vector<std::string> after = LinesOf(t, "hero ", stood);
  ASSERT_FALSE(after.empty());
  EXPECT_NE(after.front().find(" walk 3 turn none"), std::string::npos) << "he stands: " << after.front();
  EXPECT_EQ(after.front().find("hero 160.00 430.00 "), std::string::npos) << after.front();

  ExpectGolden(dir_ / "passing.png", "sc034_maid_passing.png");
  ExpectGolden(dir_ / "far.png", "sc034_maid_far.png");
  ExpectGolden(dir_ / "back.png", "sc034_maid_back.png");
}

}  // namespace
