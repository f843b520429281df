// A game session's preparations: what only the first session of a run
// makes and loads, what every session loads again, the first scene, the
// cursor set chosen by "GUN", the timers, and the archives at the end.
#include <gtest/gtest.h>

#include "game/archives.h"
#include "game/game_state.h"
#include "game/global_assets.h"
#include "game/session.h"
#include "game/work_memory.h"
#include "game_fixture.h"
#include "io/pak.h"
#include "scene/scene_state.h"
#include "scene/variables.h"
#include "shell/timing.h"

namespace vv::game {
namespace {

using GameSession = testing::GameTest;

// A slot's id is the only sign of a running timer: anything but kFreeSlot counts as running.
bool SlotRunning(int slot) { return shell::Timing().slots[slot].id != shell::kFreeSlot; }

// Counts the archive slots in use, so a count of 0 after EndGameSession shows that the session
// left no pak open.
int OpenArchives() {
  int n = 0;
  for (const io::ArchiveSlot& a : io::Paks().archives) n += a.InUse() ? 1 : 0;
  return n;
}

TEST_F(GameSession, TwoSessionsInARunShareWhatTheFirstOneMade) {
  WriteGame();
  BeginGameSession();
  EXPECT_EQ(Game().currentScene, "SC034.CCG");
  EXPECT_EQ(scene::Scenes().sceneName, "SC034.CCG");
  EXPECT_TRUE(SlotRunning(shell::kSlotGameTick));
  EXPECT_TRUE(SlotRunning(shell::kSlotInterface));
  EXPECT_FALSE(Session().firstSession);
  EXPECT_EQ(scene::Scenes().faces.faces[1].name.view(), "VASKWOJ");
  // The raw address is kept across both sessions. Finding the same one later proves that the
  // buffer was neither freed nor allocated again.
  const uint8_t* speech = Work().speech.data();
  ASSERT_NE(speech, nullptr);
  EXPECT_EQ(Work().speech.size(), kSpeechBytes);
  EndGameSession();
  EXPECT_FALSE(SlotRunning(shell::kSlotGameTick));
  EXPECT_FALSE(SlotRunning(shell::kSlotInterface));
  EXPECT_EQ(OpenArchives(), 0);

  // The second session does without the first one's files, and reads the
  // session's own assets afresh.
  std::set<std::string> first_only;
  // The list is built over a throwaway GlobalAssets, because only the file names are wanted here.
  GlobalAssets scratch;
  for (const AssetFile& f : FirstSessionAssetFiles(scratch)) first_only.insert(f.name);
  auto files = testing::ResourceFiles();
  // WSK.BM becomes a 5 x 5 picture, so the pointer bytes checked below can only come from a fresh
  // read in the second session.
  files.erase("WSK.BM");
  files["WSK.BM"] = testing::Picture16(5, 5, 1);
  // With these files gone from the pak, a second session that still asked for one of them could
  // not find it.
  for (const std::string& n : first_only) files.erase(n);
  WritePak("RESOURCE/RESOURCE.PAK", files);
  BeginGameSession();
  EXPECT_EQ(Session().sessionsRun, 2);
  EXPECT_EQ(Work().speech.data(), speech);
  EXPECT_EQ(Assets().pointer.bytes, testing::Picture16(5, 5, 1));
  EXPECT_EQ(scene::Scenes().faces.faces[0].name.view(), "VASK");
  EndGameSession();
}

TEST_F(GameSession, TheCursorSetFollowsGunInTheVariablesFile) {
  for (const int gun : {0, 1}) {
    auto files = testing::ResourceFiles();
    std::string vars(files["VARIABLE.ALL"].begin(), files["VARIABLE.ALL"].end());
    // "GUN 0" must be in the fixture's file: if find returned npos, replace would throw
    // std::out_of_range. Both texts are five characters long, so the rest of the file keeps its
    // place.
    vars.replace(vars.find("GUN 0"), 5, "GUN " + std::to_string(gun));
    files["VARIABLE.ALL"] = std::vector<uint8_t>(vars.begin(), vars.end());
    WritePak("RESOURCE/RESOURCE.PAK", files);
    WritePak("GLOBAL.PAK", {{"X", {1}}});
    WriteScene({"SC034", ""});
    BeginGameSession();
    EXPECT_EQ(Assets().cursorSet.gun, gun == 1);
    EXPECT_EQ(Assets().cursorSet.ring.name, gun ? "POCISK2.BM" : "POCISK.BM");
    EndGameSession();
  }
}

TEST_F(GameSession, StartsInTheSceneTheCommandLineNames) {
  WriteResources();
  WriteScene({"SC035", "", 1016});
  SessionOptions options;
  // Given in lower case and without an extension, the name has to come out as "SC035.CCG".
  options.startScene = "sc035";
  SetSessionOptions(options);
  BeginGameSession();
  EXPECT_EQ(Game().currentScene, "SC035.CCG");
  EXPECT_GE(Archives().scene, 0);
  EXPECT_EQ(Archives().data, -1);  // no "DATA\SC035.PH2"
  EndGameSession();
}

TEST_F(GameSession, TheDataArchiveIsOpenedWhenItExists) {
  WriteGame();
  WritePak("DATA/SC034.PH2", {{"X", {1}}});
  BeginGameSession();
  // Archive handles count from 0, and -1 means that none is open.
  EXPECT_GE(Archives().data, 0);
  EndGameSession();
  EXPECT_EQ(Archives().data, -1);
}

}  // namespace
}  // namespace vv::game
