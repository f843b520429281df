// Talking in the demo, end to end: the door described in a box over the hero
// with its voice in the sound capture; the innkeeper's conversation, the
// hero's face greeting from the left panel and leaving when his line ends,
// the innkeeper's mouth moving, the choice list narrowest first, the answer
// kept as its place in the group, and the third choice that SETDIALOG
// switches on; the alley poster's silent line at a point. Both runs agree;
// pictures compared with golden ones.
#include <cstring>

#include "demo_game.h"
#include "platform/png.h"

namespace {

using vv::testing::e2e::Capture;
using vv::testing::e2e::DemoGame;

// The option block with the ring, subtitles on, and music and effects at
// volume 0 (bytes 10-13): the sound capture holds nothing but speech.
constexpr const char* kTalkOptions = "0000010001000100010000000000400000000100010001000000000000000000000000000000";

constexpr int kPanel = 132, kPanelTop = 2, kLeftPanelX = 2, kRightPanelX = 506;

class DemoTalking : public DemoGame {
 protected:
  void SetUp() override {
    DemoGame::SetUp();
    if (IsSkipped()) return;
    Settings("create --directory '" + dir_.string() + "'");
    Settings(std::string("set Config binary ") + kTalkOptions);
  }

  // The RGBA pixels of a rectangle of a screenshot.
  std::vector<uint8_t> Crop(const std::string& shot, int x, int y, int w, int h) {
    std::vector<uint8_t> rgba;
    int pw = 0, ph = 0;
    std::string error;
    EXPECT_TRUE(vv::platform::ReadPngRgba((dir_ / shot).string(), &rgba, &pw, &ph, &error)) << shot << ": " << error;
    std::vector<uint8_t> out;
    if (x + w > pw || y + h > ph) return out;
    for (int row = y; row < y + h; ++row) {
      const auto from = rgba.begin() + (static_cast<ptrdiff_t>(row) * pw + x) * 4;
      out.insert(out.end(), from, from + w * 4);
    }
    return out;
  }
};

// The loudest sample of a 16-bit PCM capture between two times in seconds.
int Peak(const std::string& wav, double from, double to) {
  size_t at = 12;
  uint16_t channels = 0;
  uint32_t rate = 0;
  while (at + 8 <= wav.size()) {
    uint32_t size = 0;
    std::memcpy(&size, wav.data() + at + 4, 4);
    const std::string id = wav.substr(at, 4);
    if (id == "fmt " && at + 16 <= wav.size()) {
      std::memcpy(&channels, wav.data() + at + 10, 2);
      std::memcpy(&rate, wav.data() + at + 12, 4);
    }
    if (id == "data") break;
    at += 8 + size;
  }
  if (at + 8 > wav.size() || channels == 0 || rate == 0) return -1;
  const size_t data = at + 8, frame = 2u * channels;
  int peak = 0;
  for (size_t f = static_cast<size_t>(from * rate); f < static_cast<size_t>(to * rate); ++f) {
    const size_t p = data + f * frame;
    if (p + frame > wav.size()) break;
    for (uint16_t c = 0; c < channels; ++c) {
      int16_t s = 0;
      std::memcpy(&s, wav.data() + p + 2 * c, 2);
      peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
  }
  return peak;
}

TEST_F(DemoTalking, TheDoorIsDescribedInABoxAndHeardInTheCapture) {
  const std::string replay =
      "1000 click 300 250 right\n"  // the ring
      "1300 down left 307 289\n"    // its look button
      "1400 up left 307 289\n"
      "1800 click 300 240\n"        // the door: "Eine schwere Eichentür ..."
      "3500 shot door.png\n";
  const Capture c = RunTwice(replay, {"door.png"}, true);
  EXPECT_EQ(c.outcome.exit_code, 1) << c.outcome.err;
  ASSERT_NE(c.trace.find("click 296 236 macro PATRZENIE-DRZWI\n"), std::string::npos) << c.trace;
  ASSERT_FALSE(c.wav.empty());
  // Without music and effects nothing sounds before the line; while its box
  // shows, its voice does.
  EXPECT_EQ(Peak(c.wav, 0.0, 1.7), 0);
  EXPECT_GT(Peak(c.wav, 2.0, 4.5), 4000);
  ExpectGolden(dir_ / "door.png", "talk_door_box.png");
}

TEST_F(DemoTalking, TheInnkeeperAnswersFromHisPanelAndTheChoiceIsRemembered) {
  const std::string replay =
      "1000 shot before.png\n"
      "1500 click 470 360\n"  // the innkeeper
      "2000 shot greeting.png\n"
      "4000 shot innkeeper1.png\n"
      "4200 shot innkeeper2.png\n"
      "8000 shot two.png\n"
      "8200 click 60 450\n"  // the lower, wider line: "Ein Zimmer ..."
      "14000 click 470 360\n"
      "20800 move 60 425\n"
      "21000 shot three.png\n"
      "21200 click 60 425\n"  // the middle line: "Und die alte Tür dort?"
      "23000 shot door_answer.png\n";
  const std::vector<std::string> shots = {"before.png", "greeting.png", "innkeeper1.png", "innkeeper2.png",
                                          "two.png",    "three.png",    "door_answer.png"};
  const Capture c = RunTwice(replay, shots);
  EXPECT_EQ(c.outcome.exit_code, 1) << c.outcome.err;
  const std::string& t = c.trace;

  // Two lines on screen: "Nichts, danke." above, "Ein Zimmer ..." below. The
  // lower one is line 0 of its group, and that is the answer kept.
  const size_t first = t.find("macro POKAZANIE-WIRT\n");
  ASSERT_NE(first, std::string::npos) << t;
  const size_t room = Find(t, "var ANTWORT 0 1", first);
  ASSERT_NE(room, std::string::npos) << t;
  EXPECT_NE(Find(t, "var ZIMMER 0 1", room), std::string::npos) << t;
  // Asked again, the third line is on, between the two by its width: line 2.
  const size_t second = t.find("macro POKAZANIE-WIRT\n", room);
  ASSERT_NE(second, std::string::npos) << t;
  EXPECT_NE(Find(t, "var ANTWORT 1 3", second), std::string::npos) << t;

  // The hero's line ended and took his panel with it (HIDEFACEAT): the
  // sky is back where it was; the innkeeper's mouth moves between two shots.
  EXPECT_EQ(Crop("innkeeper1.png", kLeftPanelX, kPanelTop, kPanel, kPanel),
            Crop("before.png", kLeftPanelX, kPanelTop, kPanel, kPanel));
  EXPECT_NE(Crop("innkeeper1.png", kRightPanelX, kPanelTop, kPanel, kPanel),
            Crop("innkeeper2.png", kRightPanelX, kPanelTop, kPanel, kPanel));
  ExpectGolden(dir_ / "greeting.png", "talk_hero_face_left.png");
  ExpectGolden(dir_ / "innkeeper1.png", "talk_innkeeper_right.png");
  ExpectGolden(dir_ / "two.png", "talk_choice_two_lines.png");
  ExpectGolden(dir_ / "three.png", "talk_choice_third_line_on.png");
  ExpectGolden(dir_ / "door_answer.png", "talk_innkeeper_door_answer.png");
}

// The alley's poster: its lettering is a line without a voice, said at the
// point SETPOSXY set while the poster's film runs, and HIDETALK takes it
// away after the film.
TEST_F(DemoTalking, ThePostersSilentLineStandsAtItsPointUntilHideTalk) {
  const std::string replay =
      "1000 click 5 400\n"  // the left scroll zone: the hero walks, the view goes to the alley's left end
      "12000 shot before.png\n"
      "12500 click 300 250 right\n"
      "12800 down left 307 289\n"  // the look button
      "12900 up left 307 289\n"
      "13300 click 220 230\n"  // the poster
      "17300 shot lettering.png\n"
      "18300 shot after.png\n";
  const Capture c = RunTwice(replay, {"before.png", "lettering.png", "after.png"}, true, "--scene SC035");
  EXPECT_EQ(c.outcome.exit_code, 1) << c.outcome.err;
  const size_t look = c.trace.find("macro PATRZENIE-PLAKAT\n");
  ASSERT_NE(look, std::string::npos) << c.trace;
  EXPECT_NE(c.trace.find("film PLAKAT placed", look), std::string::npos) << c.trace;
  // Nothing is heard while the lettering shows; after the film the box over
  // the poster is gone and the wall behind it is as it was.
  EXPECT_EQ(Peak(c.wav, 17.1, 17.7), 0);
  EXPECT_EQ(Crop("after.png", 140, 130, 240, 62), Crop("before.png", 140, 130, 240, 62));
  EXPECT_NE(Crop("lettering.png", 140, 130, 240, 62), Crop("before.png", 140, 130, 240, 62));
  ExpectGolden(dir_ / "lettering.png", "talk_poster_line_at_point.png");
}

}  // namespace
