// The script against real scene tables: the loader's compile step over the
// scene's files, look-ups by table, variables and the game clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/file_source.h"
#include "scene/scene_state.h"
#include "scene/text_file.h"
#include "script/interpreter.h"
#include "script/opcodes.h"
#include "script/scene_names.h"

namespace vv::script {
namespace {

// Compiles script text against the scene's own tables and checks the indices stored in the
// records, then runs a script that writes back into the scene. The loader's step expects scrambled
// text, so the sources go through Scrambled before they are put into the file source in memory.
// Scene, script tables and interpreter are global state, which the fixture empties and fills with
// a few entries before each test.
std::string Scrambled(std::string text) {
  scene::ScrambleText(reinterpret_cast<uint8_t*>(text.data()), text.size());
  return text;
}

class SceneScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene::ResetScene();
    ResetScript();
    ResetInterpreter();
    scene::SceneState& s = scene::Scenes();
    s.persons.count = 2;
    s.persons.persons[0].name.Set("Guard");
    s.persons.persons[1].name.Set("Cook");
    s.variables.count = 3;
    s.variables.variables[0].name.Set("X");
    s.variables.variables[1].name.Set("DOOR_OPEN");
    // The same name as entry 0, to show which of two equal names a look-up finds.
    s.variables.variables[2].name.Set("X");
    s.talkTexts.count = 2;
    s.talkTexts.texts[0].number = 300;
    s.talkTexts.texts[1].number = 301;
    s.dialogs.count = 1;
    s.dialogs.dialogs[0].number = 12;
    s.description.elementCount = 1;
    s.description.elements[0].name.Set("KEY");
    s.description.elements[0].drawObject = 17;
    // A square from 10 to 20 on both axes: (15, 15) lies inside it and (3, 4) outside.
    s.description.elements[0].footprint = {{{10, 10}, {20, 10}, {20, 20}, {10, 20}}};
    s.description.elements[0].footprintValid = true;
  }
  void TearDown() override {
    // The host a test installs is a local of its body and is gone by now, so the pointer must not
    // stay.
    SetScriptHost(nullptr);
    scene::ResetScene();
  }
};

TEST_F(SceneScriptTest, CompilesFromTheSceneFiles) {
  scene::MemoryFileSource files;
  files.Add("SC001.MCC", Scrambled("[A] LET DOOR_OPEN 1 TALK Cook 301 2 - TALK Guard 300 1 - DIALOG Q 12 TAKE KEY"));
  InstallSceneScriptHook();
  // Called through the scene's hook, the way the loader reaches it, so this covers the installing
  // too.
  scene::Scenes().hooks.compile_script(files, "SC001.MCC");
  const ScriptTables& t = Script();
  ASSERT_EQ(t.macro_count, 1);
  ASSERT_EQ(t.command_count, 5);
  EXPECT_EQ(t.commands[0].Arg(2), 1);   // DOOR_OPEN
  EXPECT_EQ(t.commands[1].Arg(3), 1);   // Cook
  EXPECT_EQ(t.commands[1].Arg(1), 1);   // text 301
  EXPECT_EQ(t.commands[2].Arg(3), 0);   // names as the persons file spells them
  EXPECT_EQ(t.commands[3].Arg(1), 0);   // dialogue 12
  // TAKE stores the draw object and not the element's index, which would be 0 here.
  EXPECT_EQ(t.commands[4].Arg(1), 17);  // the key's draw object
}

TEST_F(SceneScriptTest, LookUpsFollowTheTables) {
  const SceneNames names(scene::Scenes());
  EXPECT_EQ(names.FindPerson("Cook"), 1);
  EXPECT_EQ(names.FindPerson("COOK"), -1);
  EXPECT_EQ(names.FindVariable("X"), 0);  // the first of two entries
  EXPECT_EQ(names.FindTalkText(301), 1);
  EXPECT_EQ(names.FindTalkText(302), -1);
  EXPECT_EQ(names.FindDialog(12), 0);
  EXPECT_EQ(names.FindElement("KEY"), 0);
  EXPECT_EQ(names.ElementDrawObject(0), 17);
  // Only one element is in use, so index 1 is already out of range.
  EXPECT_EQ(names.ElementDrawObject(1), -1);
}

TEST_F(SceneScriptTest, MissingScriptGivesNoMacros) {
  scene::MemoryFileSource files;
  files.Add("SC001.MCC", "");
  // A count left from an earlier scene, which compiling an empty text must bring back to 0.
  Script().macro_count = 3;
  const CompileResult r = CompileSceneScript(files, "SC001.MCC", scene::Scenes(), Script());
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(Script().macro_count, 0);
}

TEST_F(SceneScriptTest, HostWritesSceneVariablesAndClock) {
  scene::MemoryFileSource files;
  // X goes into POINTINSECAREA as a coordinate and also takes the result.
  files.Add("SC001.MCC", Scrambled("[A] LET DOOR_OPEN 4 AUTOINCRANGE X 3 9 POINTINSECAREA X DOOR_OPEN X"));
  ASSERT_TRUE(CompileSceneScript(files, "SC001.MCC", scene::Scenes(), Script()).ok());
  SceneHost host(scene::Scenes());
  SetScriptHost(&host);
  ResetMacroRunState();
  ActivateMacroReady("A");
  // One frame for each of the three commands.
  for (int i = 0; i < 3; ++i) RunMacroFrame();
  const scene::VariableTable& v = scene::Scenes().variables;
  EXPECT_EQ(v.variables[1].value, 4);
  EXPECT_EQ(v.clockVariable, 0);
  EXPECT_EQ(v.clockRestart, 3);
  EXPECT_EQ(v.clockMaximum, 9);
  EXPECT_EQ(v.variables[0].value, 0);  // (3, 4) lies outside the footprint
  // The first index behind the table gives no variable.
  EXPECT_EQ(host.Variable(scene::kMaxVariables), nullptr);
  EXPECT_TRUE(host.PointInElementFootprint(15, 15));
}

TEST_F(SceneScriptTest, FatalCompileErrorsEndTheProgram) {
  std::string full = "[A]";
  // Exactly kMaxCommands commands, not one more, already count as a full table.
  for (int i = 0; i < kMaxCommands; ++i) full += " INC X";
  scene::MemoryFileSource files;
  files.Add("FULL.MCC", Scrambled(full));
  files.Add("ENDIF.MCC", Scrambled("[A] ENDIF"));
  // A full table is a failure, so the exit code says so.
  EXPECT_EXIT(CompileSceneScriptHook(files, "FULL.MCC"), ::testing::ExitedWithCode(1), "");
  // EXPECT_EXIT runs the call in a child process, so ending the program there does not end the
  // tests.
  EXPECT_EXIT(CompileSceneScriptHook(files, "ENDIF.MCC"), ::testing::ExitedWithCode(1), "");
}

}  // namespace
}  // namespace vv::script
