// Small fixed scene tables and a host with a few variables, for compiling
// and running scripts in tests without a loaded scene.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "script/compiler.h"
#include "script/interpreter.h"

namespace vv::script::testing {

// Gives script tests fixed name tables to compile against, a host made of plain fields, and a
// fixture that ties both to the game's global tables. Compile turns text into records, with names
// resolved through FixedNames; Start activates a macro, and Frames steps the interpreter, whose
// commands then read and change FakeHost. Tests set the host's fields to answer questions and read
// them back to see what was called. The numbers in the name tables are relied on by the tests, so
// changing one changes expected results elsewhere.
struct FixedNames : ScriptNames {
  std::map<std::string, int> persons{{"GUARD", 0}, {"Cook", 1}};
  std::map<std::string, int> animas{{"DOOR", 0}, {"FLAG", 1}};
  // DOOR is also an anima with another index, so a look-up in the wrong table gives a wrong
  // number.
  std::map<std::string, int> elements{{"DOOR", 3}, {"KEY", 4}};
  std::map<std::string, int> sounds{{"BELL", 2}};
  std::map<std::string, int> faces{{"HERO", 1}};
  // The indices are also the places in FakeHost::vars: R is vars[3].
  std::map<std::string, int> variables{{"X", 0}, {"Y", 1}, {"Z", 2}, {"R", 3}};
  std::map<std::string, int> shadows{{"SHAD0", 2}};
  std::map<int, int> talks{{100, 0}, {101, 1}, {205, 2}};
  std::map<int, int> dialogs{{7, 0}, {8, 1}};
  std::vector<std::pair<std::string, int>> areas{{"DOOR", 5}, {"WINDOW", 6}};

  // Gives -1 for a name not in the table. The match is exact, so COOK does not find Cook. The map
  // is keyed by std::string, hence the copy of the view.
  static int Look(const std::map<std::string, int>& m, std::string_view n) {
    auto it = m.find(std::string(n));
    return it == m.end() ? -1 : it->second;
  }
  int FindPerson(std::string_view n) const override { return Look(persons, n); }
  int FindAnima(std::string_view n) const override { return Look(animas, n); }
  int FindShadowPath(std::string_view n) const override { return Look(shadows, n); }
  int FindElement(std::string_view n) const override { return Look(elements, n); }
  int FindSound(std::string_view n) const override { return Look(sounds, n); }
  int FindFace(std::string_view n) const override { return Look(faces, n); }
  int FindVariable(std::string_view n) const override { return Look(variables, n); }
  // An area is found by name and number together, and its place in the list is the result: DOOR
  // with 5 gives 0, DOOR with 6 gives -1.
  int FindArea(std::string_view n, int16_t number) const override {
    for (size_t i = 0; i < areas.size(); ++i)
      if (areas[i].first == n && areas[i].second == number) return static_cast<int>(i);
    return -1;
  }
  int FindTalkText(int16_t number) const override {
    auto it = talks.find(number);
    return it == talks.end() ? -1 : it->second;
  }
  int FindDialog(int16_t number) const override {
    auto it = dialogs.find(number);
    return it == dialogs.end() ? -1 : it->second;
  }
  // Moved by 40 so that a draw object cannot be taken for an index: KEY is element 4 and has draw
  // object 44.
  int16_t ElementDrawObject(int index) const override { return static_cast<int16_t>(40 + index); }
};

struct FakeHost : ScriptHost {
  int16_t vars[8] = {};
  int mouse_x = 0;
  uint8_t typed = 0;
  bool button = false;
  bool frozen = false;
  int stand_poses = 0;
  int taken_cleared = 0;
  // Starts at -1 to tell "not set yet" from a delay that was set.
  int frame_delay = -1;
  int walking_turns_restored = 0;
  std::vector<std::string> unknown;
  std::map<int, int> answers;       // dialogue -> chosen answer
  std::vector<std::string> items;
  std::map<int, std::pair<float, float>> persons;
  std::vector<std::pair<int, int>> walk_points;
  std::vector<std::pair<int, int>> element_points;
  std::map<std::pair<int, int>, bool> in_area;
  std::map<int, bool> check_distance;
  int clock_var = -1, clock_low = 0, clock_high = 0;

  // Eight variables, of which the name table reaches four. An index outside them gives null.
  int16_t* Variable(int i) override { return i >= 0 && i < 8 ? &vars[i] : nullptr; }
  void SetGameClock(int i, int16_t lo, int16_t hi) override { clock_var = i, clock_low = lo, clock_high = hi; }
  // The count comes first, because reading a missing dialogue from the map would give 0 and match
  // answer 0.
  bool DialogAnswerIs(int d, int a) override { return answers.count(d) && answers[d] == a; }
  int MouseX() override { return mouse_x; }
  uint8_t LastTypedChar() override { return typed; }
  bool MouseButtonDown() override { return button; }
  bool HasItem(const char* n) override {
    for (auto& i : items)
      if (i == n) return true;
    return false;
  }
  // For an unknown person the two outputs are left untouched.
  bool PersonPosition(int p, float* x, float* y) override {
    if (!persons.count(p)) return false;
    *x = persons[p].first;
    *y = persons[p].second;
    return true;
  }
  static bool Has(const std::vector<std::pair<int, int>>& v, int x, int y) {
    for (auto& p : v)
      if (p.first == x && p.second == y) return true;
    return false;
  }
  bool PointInWalkArea(int x, int y) override { return Has(walk_points, x, y); }
  bool PointInElementFootprint(int x, int y) override { return Has(element_points, x, y); }
  // A pair no test has set reads as false, which means outside the area.
  bool PersonInArea(int p, int a) override { return in_area[{p, a}]; }
  void SetCheckDistance(int p, bool on) override { check_distance[p] = on; }
  bool GameFrozen() override { return frozen; }
  void HeroStandPose() override { ++stand_poses; }
  void ClearTakenBusy() override { ++taken_cleared; }
  void RestoreWalkingTurns() override { ++walking_turns_restored; }
  void SetHeroFrameDelay(int t) override { frame_delay = t; }
  void ReportUnknownCommand(const std::string& t) override { unknown.push_back(t); }
};

// Compiles `source` into the game's tables with fresh run state and the
// fixture's host installed.
class ScriptTest : public ::testing::Test {
 protected:
  // The script tables and the interpreter are global, so whatever the test before left in them has
  // to go first.
  void SetUp() override {
    ResetScript();
    ResetInterpreter();
    SetScriptHost(&host);
  }
  // The host is a member and dies with the fixture, so the global pointer is cleared while it
  // still exists.
  void TearDown() override { SetScriptHost(nullptr); }

  void Compile(const std::string& source) {
    notes.clear();
    const CompileResult r = CompileScript(source, names, Script(), &notes);
    // A failed ASSERT returns from Compile alone; the test body carries on.
    ASSERT_TRUE(r.ok()) << r.message;
    // Run state is kept apart from the records, so it has to start anew for each compiled script.
    ResetMacroRunState();
  }
  // Passes on the index of the macro that was started.
  int Start(const char* name) { return ActivateMacroReady(name); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) RunMacroFrame();
  }
  // Whether a macro is active stands in its record, while ready is part of the run state; both use
  // the same index. The name must be in the compiled script, because the result of FindMacro is
  // not checked.
  bool Active(const char* name) { return Script().macros[FindMacro(name)].active; }
  bool Ready(const char* name) { return Interp().macros[FindMacro(name)].ready; }
  // pc counts through the whole command table, so the macro's start is taken off: with
  // first_command 3 and pc 5 the result is 2.
  int Pc(const char* name) {
    const MacroRecord& m = Script().macros[FindMacro(name)];
    return m.pc - m.first_command;
  }

  FixedNames names;
  FakeHost host;
  std::vector<CompileNote> notes;
};

}  // namespace vv::script::testing
