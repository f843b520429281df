// The game flow's script commands over fixture scenes: GOTOSCENE's name
// rule, GAMEOVER's entries, SAVEABLE, and the two ways out of the program.
#include <gtest/gtest.h>

#include <string>

#include "game/game_commands.h"
#include "game/game_state.h"
#include "game/scene_loop.h"
#include "game/session.h"
#include "game_fixture.h"
#include "scene/scene_state.h"
#include "scene/variables.h"

namespace vv::game {
namespace {

TEST(GotoScene, TheNameIsCutAtItsFirstDotAndGetsTheDescriptionsExtension) {
  struct Case {
    const char* word;
    const char* scene;
  };
  // Only the part before the first dot counts, so SC005B.X.Y loses both endings, and lower case is
  // raised.
  const Case cases[] = {{"SC035", "SC035.CCG"},     {"sc035", "SC035.CCG"},     {"SC035.PHK", "SC035.CCG"},
                        {"SC005B.X.Y", "SC005B.CCG"}, {"SC035.CCG", "SC035.CCG"}};
  for (const Case& c : cases) EXPECT_EQ(SceneFileFromWord(c.word), c.scene) << c.word;
}

class Commands : public testing::GameTest {
 protected:
  void TearDown() override {
    // The session ends first, while the timers, archives and data folder that the base TearDown
    // takes away are still there.
    EndGameSession();
    GameTest::TearDown();
  }
  void Begin(const std::string& sc034_script) {
    // The archives must be on disk before the session begins, since it loads from them.
    WriteGame(sc034_script);
    BeginGameSession();
    EnterGame();
    StartScene();
  }
  int16_t Last() {
    const scene::VariableTable& v = scene::Scenes().variables;
    // LAST is reached through the table's stored index, not by its name.
    return v.variables[size_t(v.builtIn.last)].value;
  }
};

TEST_F(Commands, GameOverEntriesGoToTheirScenes) {
  struct Case {
    int entry;
    const char* scene;
    int16_t last;
  };
  // Continuing and episode 1 leave LAST at the 33 set before each case; the other episodes write
  // their own value, such as 6 for SC032.
  const Case cases[] = {{kGameOverContinue, "SC034.CCG", 33},
                        {kGameOverEpisode1, "SC001.CCG", 33},
                        {kGameOverEpisode2, "SC032.CCG", 6},
                        {kGameOverEpisode3, "SC075.CCG", 71},
                        {kGameOverEpisode4, "SC100.CCG", 87}};
  Begin("");
  for (const Case& c : cases) {
    // Scene, flag and LAST are set back each time, so no case can pass on what the previous one
    // left.
    Game().currentScene = "SC034.CCG";
    Game().sceneChangePending = false;
    scene::SetVariable(scene::Scenes().variables, "LAST", 33);
    HandleGameOverEntry(c.entry);
    EXPECT_TRUE(Game().sceneChangePending) << c.entry;
    EXPECT_EQ(Game().currentScene, c.scene) << c.entry;
    EXPECT_EQ(Last(), c.last) << c.entry;
  }
}

TEST_F(Commands, GameOverWithoutAnAnswerContinuesInTheScene) {
  // Nothing to wait with: the list counts as closed, which continues.
  Begin("[INIT]\nGAMEOVER\n");
  EXPECT_FALSE(RunFrame());
  EXPECT_TRUE(Game().sceneChangePending);
  EXPECT_EQ(Game().currentScene, "SC034.CCG");
}

TEST_F(Commands, SaveableSetsWhatAQuickSaveStores) {
  Begin("[INIT]\nSAVEABLE 0\nDONOTHING 0\nSAVEABLE 1\n");
  EXPECT_EQ(Game().quickSaveMode, 1);
  // DONOTHING ends the first frame's run, which makes the 0 visible before a later frame reaches
  // SAVEABLE 1.
  RunFrame();
  EXPECT_EQ(Game().quickSaveMode, 0);
  RunFrame();
  RunFrame();
  EXPECT_EQ(Game().quickSaveMode, 1);
}

using CommandsDeathTest = Commands;

TEST_F(CommandsDeathTest, ExitGameAndExitToDosEndTheProgram) {
  for (const char* script : {"[INIT]\nEXITGAME\n", "[INIT]\nEXITTODOS\n"}) {
    // The statement runs in a child process, so the session begun there and its exit do not touch
    // this one.
    EXPECT_EXIT(
        {
          Begin(script);
          RunFrame();
        },
        ::testing::ExitedWithCode(1), "")
        << script;
  }
  EXPECT_EXIT(HandleGameOverEntry(kGameOverExit), ::testing::ExitedWithCode(1), "");
}

}  // namespace
}  // namespace vv::game
