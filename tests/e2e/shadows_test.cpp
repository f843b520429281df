// Character shadows end to end, in a fixture scene numbered 202 built from
// the courtyard's pictures: the hero's shadow where he stands and where he
// walks, a round shadow and the chest's silhouette stamped into the
// background (shown where the scene is drawn again, under the hero's walk
// to (390, 450)), the extra shadow placed by the script. Pictures compared with golden
// ones, the shadow lines read in the trace, two runs agreeing.
#include "demo_game.h"

namespace {

using vv::testing::e2e::Capture;
using vv::testing::e2e::DemoGame;
namespace fs = std::filesystem;

constexpr const char* kScript =
    "[PRE]\nLET MENU 1\n"
    "[INIT]\nSETPOSITION VASK 200 430\nSTAYDEF\n"
    "SETSHADOW VASK 6\n"
    "PUTSHADOW 330 445 1.0\n"
    "SHADOWBY SKRZYNIA 20 8 12\n"
    "SHOWSHADOW EXTRA 560 460 1.0\n"
    "LET BRUNNEN 1\n"
    "WALKTO VASK 390 450 -\n";

class Shadows : public DemoGame {
 protected:
  void Tool(const std::string& args) {
    const std::string cmd = "cd '" + dir_.string() + "' && '" + VV_BINARY_DIR + "/bin/vvtool' " + args + " > /dev/null 2>&1";
    ASSERT_EQ(vv::testing::RunCommand(cmd).status, 0) << args;
  }

  // ACTION\SC202.PHK: the courtyard's background, its chest and flower bed,
  // a small description and the script.
  void WriteFixtureScene() {
    const fs::path work = dir_ / "fixture";
    fs::create_directories(work);
    Tool("pak extract ACTION/SC034.PHK TLO34.BM SKRZYNIA KLOMB -o fixture");
    const std::pair<const char*, std::string> texts[] = {
        {"CCG", "[grafiki]\nTLO34.BM\n[elementy]\nSKRZYNIA 8 150 360 1.0 0 0 50 80 50 80 68 0 68\n"
                "KLOMB 16 420 420 1.0 0 0 16 100 16 100 42 0 42\n[perspektywa]\n320 200 470 1.0\n"
                "[obszar_chodu]\n2\n0 330 0 475 639 330\n0 475 639 475 639 330\n[kolor_liter]\n1 -32 1 -2056 1 -2056\n"},
        {"MCC", kScript},
    };
    std::string members;
    for (const auto& [ext, text] : texts) {
      Write(std::string("plain.") + ext, text);
      Tool(std::string("text scramble plain.") + ext + " fixture/SC202." + ext);
    }
    for (const auto& e : fs::directory_iterator(work)) members += " 'fixture/" + e.path().filename().string() + "'";
    Tool("pak create ACTION/SC202.PHK" + members);
  }
};

TEST_F(Shadows, TheHerosShadowTheStampsAndTheExtraShadow) {
  WriteFixtureScene();
  const std::string replay =
      "400 shot walking.png\n"   // his walk shadow, the extra shadow; the stamps not all drawn yet
      "6000 shot walked.png\n"   // his standing shadow; the round stamp shows where his walk redrew the scene
      "6200 close\n";
  const Capture c = RunTwice(replay, {"walking.png", "walked.png"}, false, "--scene SC202");
  EXPECT_EQ(c.outcome.exit_code, 1) << c.outcome.err;
  const std::string& t = c.trace;
  const size_t init = t.find("macro INIT\n");
  ASSERT_NE(init, std::string::npos) << t;
  const size_t level = Find(t, "shadow VASK level 6", init);
  ASSERT_NE(level, std::string::npos) << t;
  // 110 x 28 about (55, 14): the round shadow's anchor is its centre.
  const size_t round = Find(t, "shadow stamp 275,431 110x28", level);
  ASSERT_NE(round, std::string::npos) << t;
  const size_t chest = Find(t, "shadow stamp SKRZYNIA 170,368", round);
  ASSERT_NE(chest, std::string::npos) << t;
  EXPECT_NE(Find(t, "var BRUNNEN 0 1", chest), std::string::npos) << t;
  ExpectGolden(dir_ / "walking.png", "sc202_shadow_walking.png");
  ExpectGolden(dir_ / "walked.png", "sc202_shadow_walked.png");
}

}  // namespace
