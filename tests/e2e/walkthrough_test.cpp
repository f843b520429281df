// The whole demo played end to end from tests/e2e/walkthrough.replay: from
// the main menu through both scenes, the saves, the menus, the door's movie
// and the outro back to "Quit". The trace shows the scenes, saves and loads
// in order and the story's variables after each step; the pictures at the
// story's moments are compared with golden ones; the sound is heard where
// something must sound and silent where the game is muted; two runs agree
// to the byte. A second test holds the door's movie on its own: the game
// goes on in the courtyard with LAST 33 and nothing in the inventory.
//
// Golden pictures: see support/golden.h.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>

#include "audio/wav.h"
#include "demo_game.h"

namespace {

using vv::testing::e2e::Capture;
using vv::testing::e2e::DemoGame;
using vv::testing::e2e::kClock;
using vv::testing::e2e::Outcome;
namespace fs = std::filesystem;

const fs::path kReplay = fs::path(VV_SOURCE_DIR) / "tests" / "e2e" / "walkthrough.replay";

// The replay's screenshots and the golden picture each is compared with.
struct Moment {
  const char* shot;
  const char* golden;
};
constexpr Moment kMoments[] = {
    {"w01_menu.png", "walkthrough_main_menu.png"},         {"w02_ring.png", "walkthrough_action_ring.png"},
    {"w03_choice.png", "walkthrough_dialogue_choice.png"}, {"w04_reply.png", "walkthrough_default_reply.png"},
    {"w05_inventory.png", "walkthrough_inventory.png"},    {"w06_alley.png", "walkthrough_alley.png"},
    {"w07_quicksave.png", "walkthrough_quick_save.png"},   {"w08_audio.png", "walkthrough_audio_options.png"},
    {"w09_about.png", "walkthrough_about_box.png"},        {"w10_movie.png", "walkthrough_door_movie.png"},
    {"w11_empty.png", "walkthrough_inventory_empty.png"},  {"w12_outro.png", "walkthrough_outro.png"},
    {"w13_menu_again.png", "walkthrough_main_menu_again.png"}, {"w14_chooser.png", "walkthrough_save_chooser.png"},
};

// The story's variables, as VARIABLE.ALL starts them.
const std::map<std::string, int> kStoryStart = {{"LAST", 33},   {"GUN", 0},     {"TUER", 0},   {"SCHLUESSEL", 0},
                                                {"FLASCHE", 0}, {"BRUNNEN", 0}, {"ANTWORT", 0}, {"ZIMMER", 0}};

// "frame N rest" -> rest.
std::string WithoutFrame(const std::string& line) {
  const size_t at = line.find(' ', line.find(' ') + 1);
  return at == std::string::npos ? line : line.substr(at + 1);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The first line where two texts differ, as "line N: A | B"; empty when
// they are equal.
std::string FirstDifference(const std::string& a, const std::string& b) {
  const std::vector<std::string> x = Lines(a), y = Lines(b);
  for (size_t i = 0; i < std::max(x.size(), y.size()); ++i) {
    const std::string p = i < x.size() ? x[i] : "(end)", q = i < y.size() ? y[i] : "(end)";
    if (p != q) return "line " + std::to_string(i + 1) + ": " + p + " | " + q;
  }
  return "";
}

// The loudest sample between two times (in seconds) of a 44,100 Hz stereo
// capture.
int Peak(const std::vector<int16_t>& s, double from, double to) {
  const size_t a = size_t(from * 44100) * 2, b = std::min(s.size(), size_t(to * 44100) * 2);
  int peak = 0;
  for (size_t i = a; i < b; ++i) peak = std::max(peak, std::abs(int(s[i])));
  return peak;
}

class Walkthrough : public DemoGame {
 protected:
  // The settings of a fresh installation (the walkthrough changes them).
  void FreshSettings() {
    fs::remove(dir_ / "registry.ini");
    Settings("create --directory '" + dir_.string() + "'");
  }

  // The program as a player starts it: the logos and the main menu first.
  Outcome Play(const std::string& replay, const std::string& args) { return Launch(replay, "", args); }

  // `vvtool save dump` of a file in SAVEGAME.
  std::string Dump(const std::string& save) {
    const auto r = vv::testing::RunCommand("'" + std::string(VV_BINARY_DIR) + "/bin/vvtool' save dump '" +
                                           (dir_ / "SAVEGAME" / save).string() + "' 2>&1");
    EXPECT_EQ(r.status, 0) << save << ": " << r.out;
    return r.out;
  }
};

TEST_F(Walkthrough, TheDemoIsPlayedFromTheMainMenuToTheOutroAndQuit) {
  const std::string replay = Read(kReplay);
  ASSERT_FALSE(replay.empty()) << kReplay;
  std::vector<std::string> shots;
  for (const Moment& m : kMoments) shots.push_back(m.shot);

  // Two runs from an empty SAVEGAME; the second must agree to the byte.
  Capture first;
  std::set<std::string> saves;
  for (int run = 0; run < 2; ++run) {
    for (const auto& e : fs::directory_iterator(dir_ / "SAVEGAME")) fs::remove(e.path());
    FreshSettings();
    Capture c;
    c.outcome = Play(replay, "--trace trace.txt --audio-out out.wav");
    c.trace = Read(dir_ / "trace.txt");
    c.wav = Read(dir_ / "out.wav");
    for (const std::string& s : shots) c.shots.push_back(Read(dir_ / s));
    if (run == 0) {
      first = c;
      saves = Saves();
      continue;
    }
    EXPECT_EQ(FirstDifference(c.trace, first.trace), "") << "the traces of two runs differ";
    EXPECT_TRUE(c.wav == first.wav) << "the sound differs between two runs";
    for (size_t i = 0; i < shots.size(); ++i) EXPECT_TRUE(c.shots[i] == first.shots[i]) << shots[i] << " differs";
  }

  // "Quit" in the main menu after the outro: a normal end, nothing printed.
  EXPECT_EQ(first.outcome.exit_code, 0) << first.outcome.err;
  EXPECT_EQ(first.outcome.out, "");
  EXPECT_EQ(first.outcome.err, "");

  // Every scene in its order, with every save and load.
  std::vector<std::string> flow;
  for (const std::string& line : Lines(first.trace)) {
    const std::string rest = WithoutFrame(line);
    if (rest.starts_with("scene ") || rest.starts_with("save ") || rest.starts_with("load ")) flow.push_back(rest);
  }
  const std::string start[] = {"save snapshot ok tempjs", "save autosave ok AUTOSAVE.sav"};
  std::vector<std::string> want;
  auto scene = [&](const char* name) {
    want.push_back(std::string("scene ") + name);
    want.insert(want.end(), std::begin(start), std::end(start));
  };
  scene("SC034.CCG");
  want.push_back("save chosen ok Offene Tuer.sav");
  scene("SC035.CCG");
  scene("SC034.CCG");
  want.push_back("save quicksave ok Schnellspeichern 2026-03-14 09-27.sav");
  want.push_back("load ok Schnellspeichern 2026-03-14 09-27.sav");
  scene("SC034.CCG");
  scene("SC034.CCG");  // after the door's movie
  want.push_back("save quicksave ok Schnellspeichern 2026-03-14 09-28.sav");
  scene("SC035.CCG");
  EXPECT_EQ(flow, want);
  EXPECT_EQ(saves, (std::set<std::string>{"AUTOSAVE.sav", "Offene Tuer.sav", "Schnellspeichern 2026-03-14 09-27.sav",
                                          "Schnellspeichern 2026-03-14 09-28.sav", "tempjs"}));

  // The story's variables at the end of each step: a step ends where the
  // trace shows the next one begin (its line after "frame N ").
  struct Step {
    const char* name;
    const char* begins;
    std::map<std::string, int> after;  // changes from the step before
  };
  const Step steps[] = {
      {"the door looked at", "macro PATRZENIE-DRZWI", {}},
      {"the key taken", "macro BRANIE-KLUCZ", {{"SCHLUESSEL", 1}}},
      {"the crate hit: the colt", "macro UDERZENIE-SKRZYNIA", {{"GUN", 1}}},
      {"a room asked for", "macro POKAZANIE-WIRT", {{"ANTWORT", 1}, {"ZIMMER", 1}}},
      {"the key on the fountain", "click 90 380 nothing FONTANNA", {}},
      {"the door unlocked", "macro KLUCZ-DRZWI", {{"TUER", 1}}},
      {"the window's film", "macro PATRZENIE-OKNO", {}},
      {"saved by the chooser", "save chosen ok Offene Tuer.sav", {}},
      {"to the alley", "macro POKAZANIE-LEWO", {}},
      {"back to the courtyard", "macro POKAZANIE-PRAWO", {}},
      {"quick save and load", "save quicksave ok Schnellspeichern 2026-03-14 09-27.sav", {}},
      {"the door's movie", "macro POKAZANIE-DRZWI", {}},
      {"the second quick save", "save quicksave ok Schnellspeichern 2026-03-14 09-28.sav", {}},
      {"the gate", "macro POKAZANIE-TOR", {}},
  };
  std::map<std::string, int> vars = kStoryStart, expected = kStoryStart;
  size_t step = 0;
  std::vector<std::string> reached;
  auto finish = [&](size_t s) {
    for (const auto& [name, value] : steps[s].after) expected[name] = value;
    EXPECT_EQ(vars, expected) << "after " << steps[s].name;
  };
  for (const std::string& line : Lines(first.trace)) {
    const std::string rest = WithoutFrame(line);
    if (step < std::size(steps) && rest == steps[step].begins) {
      if (step > 0) finish(step - 1);
      reached.push_back(steps[step++].name);
    }
    std::istringstream words(rest);
    std::string verb, name;
    int old_value = 0, new_value = 0;
    if (words >> verb >> name >> old_value >> new_value && verb == "var" && vars.contains(name)) {
      EXPECT_EQ(vars[name], old_value) << line;
      vars[name] = new_value;
    }
  }
  ASSERT_EQ(step, std::size(steps)) << "reached only: " << ::testing::PrintToString(reached);
  finish(step - 1);

  // The saves hold what the story had: the key with the hero until the
  // door's movie, none after it; LAST 33 and the courtyard throughout.
  struct Saved {
    const char* file;
    const char* items;
  };
  for (const Saved& s : {Saved{"Offene Tuer.sav", "itemCount=1"},
                         Saved{"Schnellspeichern 2026-03-14 09-27.sav", "itemCount=1"},
                         Saved{"Schnellspeichern 2026-03-14 09-28.sav", "itemCount=0"}}) {
    const std::string dump = Dump(s.file);
    EXPECT_NE(dump.find("scene=\"SC034.CCG\""), std::string::npos) << s.file << "\n" << dump;
    EXPECT_NE(dump.find(s.items), std::string::npos) << s.file << "\n" << dump;
    EXPECT_NE(dump.find("\nvalues 1 33\n"), std::string::npos) << "LAST in " << s.file << "\n" << dump;
  }

  for (const Moment& m : kMoments) ExpectGolden(dir_ / m.shot, m.golden);

  // The sound, second by second of the virtual clock (the times follow the
  // replay's blocks).
  std::vector<uint8_t> bytes(first.wav.begin(), first.wav.end());
  vv::audio::WavData wav;
  std::string error;
  ASSERT_TRUE(vv::audio::ParseWav(bytes, &wav, &error)) << error;
  // The music alone stays under 7,000 in the courtyard; speech and effects
  // rise well above it.
  struct Window {
    const char* what;
    double from, to;
    int at_least;  // the peak; 0: silence
  };
  const Window windows[] = {
      {"the main menu's music", 11, 12.5, 1000},
      {"the hero's line about the door over the music", 17, 19, 15000},
      {"the crate's blow over the music", 33.5, 35.5, 15000},
      {"nothing, with the music at 0 after the menu", 116, 124, 0},
      {"the hero's line before the door's movie, at music 0", 125.2, 127.5, 15000},
      {"the door's movie, whose sound follows the music volume", 128.5, 136, 0},
      {"the alley's music, the volume up again", 155, 161, 1000},
      {"the outro", 166, 190, 1000},
      {"the main menu's music again", 205, 212, 1000},
  };
  for (const Window& w : windows) {
    const int peak = Peak(wav.samples, w.from, w.to);
    if (w.at_least) EXPECT_GT(peak, w.at_least) << w.what;
    else EXPECT_EQ(peak, 0) << w.what;
  }
  // The outro's sound fades out over its last sequence to silence.
  EXPECT_LT(Peak(wav.samples, 192.5, 202), 100) << "after the outro";
}

// The unlocked door's movie ends the scene; the game goes on in the
// courtyard with LAST set back to 33 and the inventory emptied. The game
// starts from a save of the moment before, with the key in the inventory
// and LAST changed to 7 in the file.
TEST_F(Walkthrough, TheDoorsMovieGoesOnInTheCourtyardWithLast33AndNothingInTheInventory) {
  FreshSettings();
  const Outcome before = Run(
      "500 click 300 250 right\n1000 down left 302 231\n1100 up left 302 231\n1500 click 355 442\n"  // the key taken
      "6000 key F1\n6400 move 110 200\n7000 click 110 200\n7600 key F1\n8200 click 300 240\n"     // and used on the door
      "20000 key F5\n21000 close\n");
  ASSERT_EQ(before.exit_code, 1) << before.err;
  const fs::path quick = dir_ / "SAVEGAME" / "Schnellspeichern 2026-03-14 09-26.sav";
  std::string save = Read(quick);
  ASSERT_EQ(save.size(), 1135u + 3556u) << "the quick save holds one item";
  // LAST is the second variable: an i16 at byte 110 + 2.
  save[112] = 7;
  save[113] = 0;
  fs::remove(quick);
  std::ofstream(dir_ / "SAVEGAME" / "tuer.sav", std::ios::binary) << save;

  const Outcome after = Run("3500 click 300 240\n16000 close\n", "--load tuer.sav --trace trace.txt");
  ASSERT_EQ(after.exit_code, 1) << after.err;
  const std::string trace = Read(dir_ / "trace.txt");
  const size_t loaded = Find(trace, "var LAST 33 7");
  ASSERT_NE(loaded, std::string::npos) << "the save's LAST was loaded";
  const size_t door = Find(trace, "macro POKAZANIE-DRZWI", loaded);
  ASSERT_NE(door, std::string::npos);
  const size_t courtyard = Find(trace, "scene SC034.CCG", door);
  ASSERT_NE(courtyard, std::string::npos) << "the game went on in the courtyard";
  EXPECT_NE(Find(trace, "var LAST 7 33", courtyard), std::string::npos);
  // The scene-start snapshot after the movie: the courtyard, LAST 33, no item.
  const std::string dump = Dump("tempjs");
  EXPECT_NE(dump.find("scene=\"SC034.CCG\""), std::string::npos) << dump;
  EXPECT_NE(dump.find("itemCount=0"), std::string::npos) << dump;
  EXPECT_NE(dump.find("\nvalues 1 33\n"), std::string::npos) << dump;
}

}  // namespace
