// Films and the scene refresh end to end, in a fixture scene numbered 201
// built from the demo's own pictures: OKNO in a bevelled, mirrored window
// that goes without a trace, MOND through its tinted circle, the global
// STERN above the hero's head, then REFRESHSCREEN and GOTOSCENE: the
// cross-fade with a FIR picture a step. Pictures compared with golden
// ones, the films and the variables read in the trace, two runs agreeing.
#include "demo_game.h"

namespace {

using vv::testing::e2e::Capture;
using vv::testing::e2e::DemoGame;
namespace fs = std::filesystem;

constexpr const char* kScript =
    "[PRE]\nLET MENU 1\n"
    "[INIT]\nSETPOSITION VASK 200 430\nSTAYDEF\n"
    "IF BRUNNEN 0\nLET BRUNNEN 1\n"
    "RUNFILM OKNO 600 100 1\n"
    "RUNFILMP MOND 320 200 3\n"
    "RUNGLOBALFILMP STERN -100 -100 1\n"
    "REFRESHSCREEN\nGOTOSCENE SC201\nENDIF\n";

class Films : public DemoGame {
 protected:
  void Tool(const std::string& args) {
    const std::string cmd = "cd '" + dir_.string() + "' && '" + VV_BINARY_DIR + "/bin/vvtool' " + args + " > /dev/null 2>&1";
    ASSERT_EQ(vv::testing::RunCommand(cmd).status, 0) << args;
  }

  // ACTION\SC201.PHK: the courtyard's background, OKNO from SC034 and
  // MOND from SC035, a small description, film list and script.
  void WriteFixtureScene() {
    const fs::path work = dir_ / "fixture";
    fs::create_directories(work);
    Tool("pak extract ACTION/SC034.PHK TLO34.BM OKNO1.PBM OKNO2.PBM OKNO3.PBM GLAS.PSD -o fixture");
    Tool("pak extract ACTION/SC035.PHK MOND1.PBM MOND2.PBM MOND3.PBM MOND4.PBM -o fixture");
    const std::pair<const char*, std::string> texts[] = {
        {"CCG", "[grafiki]\nTLO34.BM\n[elementy]\n[perspektywa]\n320 200 470 1.0\n[obszar_chodu]\n2\n"
                "0 330 0 475 639 330\n0 475 639 475 639 330\n[kolor_liter]\n1 -32 1 -2056 1 -2056\n"},
        {"SSD", "GLAS.SND\n"},
        {"FCM", "[OKNO]\n120\nOKNO1.PBM\nOKNO2.PBM\nEFFECT GLAS.SND 1 0 40\nOKNO3.PBM\nOKNO2.PBM\n"
                "[MOND]\n150\nMOND1.PBM\nMOND2.PBM\nMOND3.PBM\nMOND4.PBM\n"},
        {"MCC", kScript},
    };
    std::string members;
    for (const auto& [ext, text] : texts) {
      Write(std::string("plain.") + ext, text);
      Tool(std::string("text scramble plain.") + ext + " fixture/SC201." + ext);
    }
    for (const auto& e : fs::directory_iterator(work)) members += " 'fixture/" + e.path().filename().string() + "'";
    Tool("pak create ACTION/SC201.PHK" + members);
  }
};

TEST_F(Films, FramedPlacedCircularGlobalAndTheCrossFade) {
  WriteFixtureScene();
  const std::string replay =
      "300 shot okno.png\n"     // the mirrored candle in its bevelled window
      "1300 shot mond.png\n"    // the moon in its circle; OKNO's window gone
      "2050 shot stern.png\n"   // the falling star above the hero
      "3200 shot fading.png\n"  // the cross-fade, a FIR picture over it
      "5000 shot faded.png\n"
      "5200 close\n";
  const Capture c = RunTwice(replay, {"okno.png", "mond.png", "stern.png", "fading.png", "faded.png"}, false,
                             "--scene SC201");
  EXPECT_EQ(c.outcome.exit_code, 1) << c.outcome.err;
  const std::string& t = c.trace;
  const size_t init = t.find("macro INIT\n");
  ASSERT_NE(init, std::string::npos) << t;
  const size_t set = Find(t, "var BRUNNEN 0 1", init);
  ASSERT_NE(set, std::string::npos) << t;
  const size_t okno = Find(t, "film OKNO framed mirrored window 470 40 160 120 frames 4 sounds 1", set);
  ASSERT_NE(okno, std::string::npos) << t;
  const size_t mond = Find(t, "film MOND placed circular mirrored window 200 80 240 240 frames 3 sounds 0", okno);
  ASSERT_NE(mond, std::string::npos) << t;
  // -100, -100: the hero at (200, 430), the film centred 100 above him.
  const size_t stern = Find(t, "film STERN placed mirrored window 140 285 120 90 frames 3 sounds 1", mond);
  ASSERT_NE(stern, std::string::npos) << t;
  const size_t again = Find(t, "scene SC201.CCG", stern);
  ASSERT_NE(again, std::string::npos) << t;
  const size_t fade = Find(t, "cross-fade", again);
  ASSERT_NE(fade, std::string::npos) << t;
  EXPECT_EQ(t.find("film ", fade), std::string::npos) << "the second start plays no film: " << t;
  EXPECT_EQ(Find(t, "cross-fade", fade + 1), std::string::npos) << "one fade: the request was used up";
  ExpectGolden(dir_ / "okno.png", "sc201_okno_framed_mirrored.png");
  ExpectGolden(dir_ / "mond.png", "sc201_mond_circular.png");
  ExpectGolden(dir_ / "stern.png", "sc201_stern_global.png");
  ExpectGolden(dir_ / "fading.png", "sc201_cross_fade.png");
  ExpectGolden(dir_ / "faded.png", "sc201_after_the_fade.png");
}

}  // namespace
