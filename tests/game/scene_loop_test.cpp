// The loop's scene start, frame and scene end over fixture scenes: the
// scene-start snapshot and the autosave, scene changes at the end of the
// frame, the hero a loaded game restores (for one scene start only), the
// episode clock, the save rules of particular scenes, and the trace.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "game/game_state.h"
#include "game/loop_seams.h"
#include "game/scene_loop.h"
#include "game/scene_switch.h"
#include "game/session.h"
#include "game/trace.h"
#include "game_fixture.h"
#include "scene/scene_state.h"
#include "scene/variables.h"
#include "script/interpreter.h"
#include "shell/app.h"

namespace vv::game {
namespace {

namespace fs = std::filesystem;

class SceneLoop : public testing::GameTest {
 protected:
  void TearDown() override {
    CloseTrace();
    EndGameSession();
    GameTest::TearDown();
  }

  void Begin(const std::string& sc034_script = "[PRE]\nLET MENU 1\n") {
    WriteGame(sc034_script);
    BeginGameSession();
    EnterGame();
    StartScene();
  }

  int RunFrames(int n) {
    int run = 0;
    while (run < n && RunFrame()) ++run;
    return run;
  }

  // The end of the frame that asked for a change, and the next scene's start.
  void Switch() {
    ASSERT_TRUE(EndScene());
    StartScene();
  }

  int16_t Var(const char* name) { return scene::GetVariable(scene::Scenes().variables, name); }
};

TEST_F(SceneLoop, SceneStartWritesTheSnapshotAndTheFirstFrameTheAutosave) {
  Begin();
  ASSERT_TRUE(fs::exists("SAVEGAME/tempjs"));
  EXPECT_FALSE(fs::exists("SAVEGAME/AUTOSAVE.sav"));
  ASSERT_EQ(RunFrames(1), 1);
  ASSERT_TRUE(fs::exists("SAVEGAME/AUTOSAVE.sav"));
  const std::string snapshot = Read("SAVEGAME/tempjs"), autosave = Read("SAVEGAME/AUTOSAVE.sav");
  ASSERT_EQ(snapshot.size(), 1135u);  // no items
  EXPECT_EQ(autosave.substr(80), snapshot.substr(80));
  EXPECT_EQ(snapshot.substr(93, 9), "SC034.CCG");
  fs::remove("SAVEGAME/AUTOSAVE.sav");
  RunFrames(3);
  EXPECT_FALSE(fs::exists("SAVEGAME/AUTOSAVE.sav"));  // only the scene's first frame
}

TEST_F(SceneLoop, GotoSceneChangesAtTheEndOfTheFrame) {
  WriteScene({"SC035", "[INIT]\nLET STEPS 7\n", 1016});
  Begin("[INIT]\nLET STEPS 1\nGOTOSCENE sc035.xyz\nLET DONE 1\n");
  EXPECT_EQ(RunFrames(1), 1);  // LET
  EXPECT_EQ(RunFrames(1), 0);  // GOTOSCENE ends the frame cycle after this frame
  EXPECT_TRUE(Game().sceneChangePending);
  EXPECT_EQ(Game().currentScene, "SC035.CCG");
  EXPECT_EQ(Var("DONE"), 0);
  // A fatal error until the new scene has loaded keeps the sound device up.
  ASSERT_TRUE(shell::Hooks().scene_change_in_progress);
  EXPECT_TRUE(shell::Hooks().scene_change_in_progress());
  Switch();
  EXPECT_FALSE(Game().sceneChangePending);
  EXPECT_FALSE(shell::Hooks().scene_change_in_progress());
  EXPECT_EQ(scene::Scenes().sceneName, "SC035.CCG");
  EXPECT_TRUE(Game().wideScene);
  EXPECT_EQ(Read("SAVEGAME/tempjs").substr(93, 9), "SC035.CCG");
  RunFrames(1);
  EXPECT_EQ(Var("STEPS"), 7);
}

TEST_F(SceneLoop, ALoadedHeroServesTheOneSceneStartAfterTheLoad) {
  WriteScene({"SC035", "", 1016});
  Begin();
  GameState& g = Game();
  const HeroPose saved{500.0f, 300.0f, 0.5f, 2, -1};
  g.restoreHero = true;
  g.restoredHero = saved;
  g.currentScene = "SC035.CCG";
  SceneChangeAfterLoad();
  Switch();
  EXPECT_EQ(Seams().hero_pose().x, 500.0f);
  EXPECT_EQ(Seams().hero_pose().view, 2);
  EXPECT_EQ(Seams().hero_pose().sign, -1);
  EXPECT_TRUE(script::Interp().hero_position_restored);
  EXPECT_EQ(g.scrollX, 0);  // left of 650: the view stays at the left

  RequestSceneChange("SC034.CCG");
  EXPECT_FALSE(script::Interp().hero_position_restored);
  Switch();
  EXPECT_FALSE(script::Interp().hero_position_restored);
  EXPECT_EQ(Seams().hero_pose().x, 320.0f);
  EXPECT_EQ(Seams().hero_pose().y, 240.0f);
}

TEST_F(SceneLoop, ASceneChangeInTheLoadsFrameForgetsTheLoadedHero) {
  WriteScene({"SC035", "", 1016});
  Begin();
  GameState& g = Game();
  g.restoreHero = true;
  g.restoredHero = HeroPose{900.0f, 300.0f, 1.0f, 0, 1};
  g.currentScene = "SC035.CCG";
  SceneChangeAfterLoad();
  RequestSceneChange("SC034.CCG");  // a script's GOTOSCENE after the load
  Switch();
  EXPECT_FALSE(script::Interp().hero_position_restored);
  EXPECT_EQ(Seams().hero_pose().x, 320.0f);
}

TEST_F(SceneLoop, AHeroRestoredBeyond650ScrollsTheViewToTheRightEndAndOtherwiseBackTo0) {
  struct Case {
    float x;
    int width;
    int16_t scroll;
  };
  const Case cases[] = {{700.0f, 1016, 376}, {900.0f, 1016, 376}, {700.0f, 803, 160}, {600.0f, 1016, 0}};
  for (const Case& c : cases) {
    ResetAll();
    WriteScene({"SC035", "", c.width});
    Begin();
    Game().restoreHero = true;
    Game().restoredHero = HeroPose{c.x, 300.0f, 1.0f, 0, 1};
    Game().currentScene = "SC035.CCG";
    SceneChangeAfterLoad();
    ASSERT_TRUE(EndScene());
    Seams().refresh_scene = [] { SetScrollX(200); };  // a scene that opens scrolled
    StartScene();
    EXPECT_EQ(Game().scrollX, c.scroll) << c.x << " in " << c.width;
    EndGameSession();
  }
}

TEST_F(SceneLoop, ScenesOfTheThirdEpisodeMakeOchrTheClock) {
  WriteScene({"SC080", ""});
  Begin();
  const scene::VariableTable& v = scene::Scenes().variables;
  EXPECT_EQ(v.clockVariable, -1);
  RequestSceneChange("SC080.CCG");
  Switch();
  EXPECT_EQ(v.clockVariable, scene::FindVariable(v, "OCHR"));
  EXPECT_EQ(v.clockMaximum, 60);
  EXPECT_EQ(v.clockRestart, 0);
  // A later scene of another episode keeps the clock running.
  RequestSceneChange("SC034.CCG");
  Switch();
  EXPECT_EQ(v.clockVariable, scene::FindVariable(v, "OCHR"));
}

TEST_F(SceneLoop, SomeScenesStoreOnlyTheirStartInAQuickSave) {
  struct Case {
    const char* scene;
    int16_t last;
    int quick_save_mode;
    bool no_walk;
  };
  const Case cases[] = {{"SC002", 33, 0, false},  {"SC000C", 33, 0, false}, {"SC005B", 0, 0, false},
                        {"SC005B", 5, 1, false},  {"SC034", 0, 1, false},   {"SC008B", 33, 1, true}};
  Begin();
  for (const Case& c : cases) {
    WriteScene({c.scene, ""});
    scene::SetVariable(scene::Scenes().variables, "LAST", c.last);
    Game().selectedTool = 2;
    RequestSceneChange(std::string(c.scene) + ".CCG");
    Switch();
    EXPECT_EQ(Game().quickSaveMode, c.quick_save_mode) << c.scene << " LAST " << c.last;
    EXPECT_EQ(Game().noWalkScene, c.no_walk) << c.scene;
    EXPECT_EQ(Game().selectedTool, c.no_walk ? 0 : 2) << c.scene;
  }
}

TEST_F(SceneLoop, TheCommandLinesSaveIsLoadedOnTheFirstFrame) {
  struct Case {
    const char* file;
    bool loads;
  };
  const Case cases[] = {{"tempjs", true},         // a name in SAVEGAME
                        {"./copy.sav", true},     // a path
                        {"./big.sav", false},     // larger than any save: refused before reading it all
                        {"./none.sav", false},    // cannot be opened
                        {"none.sav", false}};     // no such save
  for (const Case& c : cases) {
    ResetAll();
    SessionOptions options;
    options.loadFile = c.file;
    SetSessionOptions(options);
    Begin();
    std::filesystem::copy_file("SAVEGAME/tempjs", "copy.sav", std::filesystem::copy_options::overwrite_existing);
    std::ofstream("big.sav", std::ios::binary) << std::string(400000, '\0');
    EXPECT_TRUE(Session().loadFilePending);
    RunFrames(1);
    EXPECT_FALSE(Session().loadFilePending);
    EXPECT_EQ(Game().sceneChangePending, c.loads) << c.file;
    EndGameSession();
  }
}

TEST_F(SceneLoop, TheTraceTellsScenesSavesAndChangedVariablesAndTheHeroByFrame) {
  WriteScene({"SC035", ""});
  SessionOptions options;
  options.tracePath = "trace.txt";
  SetSessionOptions(options);
  Begin("[INIT]\nLET STEPS 1\nLET STEPS 2\nSETPOSITION VASK 100 400\nGOTOSCENE SC035\n");
  RunFrames(4);
  Switch();
  CloseTrace();
  const std::string expected =
      "frame 0 scene SC034.CCG\n"
      "frame 0 save snapshot ok tempjs\n"
      "frame 0 macro INIT\n"
      "frame 0 cursor 0\n"
      "frame 0 scroll 0\n"
      "frame 0 var STEPS 0 1\n"
      "frame 0 hero 320.00 240.00 view 0 sign 1 walk 3 turn none\n"
      "frame 0 save autosave ok AUTOSAVE.sav\n"
      "frame 1 var STEPS 1 2\n"  // the hero unchanged: no line
      "frame 2 var VASKX 0 100\n"
      "frame 2 var VASKY 0 400\n"
      "frame 2 hero 100.00 400.00 view 0 sign 1 walk 3 turn none\n"
      "frame 3 scene SC035.CCG\n"
      "frame 3 save snapshot ok tempjs\n";
  EXPECT_EQ(Read("trace.txt"), expected);
}

}  // namespace
}  // namespace vv::game
