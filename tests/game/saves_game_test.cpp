// Saving and loading the running game through SAVEGAME: round trips of the
// live state, the scene-start snapshot and its copies, refused files that
// change nothing, and a data root without SAVEGAME.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include "save_test_fixture.h"

namespace vv::game {
namespace {

using testing::FolderEntries;
using testing::SetVariables;
using testing::Fingerprint;
using testing::ReadBytes;
using testing::SaveTest;
using testing::TestPicture;
using testing::WriteBytes;

// The tests save the global live state, change it, load the file and compare, or hand the loader
// bad names and bytes and expect no change. PlaySomething and PlaySomethingElse put the shared
// globals into two different states, and Fingerprint captures them for comparison. The order save,
// change, load matters: without the change in the middle, a load that did nothing would pass too.
// The three globals here record what the hooks run by a load were told.
int g_outfit_calls = 0;
int g_cursor_calls = 0;
bool g_cursor_gun = false;

// Fills the live state with something worth saving: `items` items spread
// over both halves, the clock, the hero, the music.
void PlaySomething(int items) {
  scene::VariableTable& v = scene::Scenes().variables;
  scene::SetVariable(v, "GUN", 1);
  scene::SetVariable(v, "DOORS", 12);
  v.variables[300].value = -5;  // beyond the named ones: every value is saved
  v.clockVariable = 4;
  v.clockMaximum = 60;
  v.clockRestart = 0;
  // Widths run from 30 to 39 and repeat, so item 12 is 32 wide (30 + 12 % 10) and neighbouring
  // items differ. The slots are written directly, so `items` must not exceed kInventorySlots.
  for (int i = 0; i < items; ++i) {
    InventorySlot& slot = Inventory().slots[i];
    TestPicture picture(30 + i % 10, 20, static_cast<uint16_t>(i));
    slot.picture.Set(picture.image);
    slot.name.Set("ITEM" + std::to_string(i));
    slot.occupied = true;
  }
  Game().currentScene = "SC035.CCG";
  // A save during play takes the hero's pose from rememberedHero; a load hands it back in
  // restoredHero, leaving the next scene start to use it.
  Game().rememberedHero = {500.0f, 410.0f, 0.8f, 2, -1};
  audio::Music().current_track = "TR05-01.PMS";
}

// Changes everything a load puts back.
void PlaySomethingElse() {
  scene::VariableTable& v = scene::Scenes().variables;
  // Covers the unnamed variables too, so that a value the load failed to put back, such as the -5
  // in variable 300, would show as 99.
  for (auto& var : v.variables) var.value = 99;
  v.count = 3;
  v.clockVariable = -1;
  ClearInventory();
  TestPicture picture(5, 5);
  AddItemPicture("OTHER", picture.image);
  // The page is not brought back like the rest: a load resets it, and the tests expect 0
  // afterwards.
  Inventory().page = 9;
  Game().currentScene = "SC001.CCG";
  Game().restoreHero = false;
  Game().gameLoaded = false;
}

TEST_F(SaveTest, AFullSaveBringsTheGameBack) {
  // An empty inventory, a partly filled one and a full one. The globals outlive each pass, which
  // is why the inventory is cleared before it is filled again.
  for (int items : {0, 7, kInventorySlots}) {
    SetVariables({{"LAST", 33}});
    ClearInventory();
    PlaySomething(items);
    const testing::StateFingerprint saved_state = Fingerprint();
    ASSERT_EQ(SaveGame("game.sav", false).kind, SaveOutcome::Done);
    // The size depends on the item count alone: with 0 items it is the fixed part, and each item
    // adds one record of constant size, whatever its picture measures.
    EXPECT_EQ(ReadBytes(Saved("game.sav")).size(), kSaveFixedBytes + size_t(items) * kSaveItemBytes);

    PlaySomethingElse();
    // Counted from zero in each pass, so the checks below show that one load runs each hook
    // exactly once.
    g_outfit_calls = g_cursor_calls = 0;
    SaveLoadHooks() = {[] { ++g_outfit_calls; }, [](bool gun) {
                         ++g_cursor_calls;
                         g_cursor_gun = gun;
                       }};
    const SaveOutcome loaded = LoadGame("game.sav");
    ASSERT_EQ(loaded.kind, SaveOutcome::Done) << items;
    // Only the save part of the fingerprint has to match here. The tests of refused files compare
    // the whole fingerprint, because there nothing at all may change.
    EXPECT_EQ(Fingerprint().save, saved_state.save) << items << " items";
    EXPECT_EQ(Game().currentScene, "SC035.CCG");
    EXPECT_EQ(scene::Scenes().variables.count, 6);
    EXPECT_EQ(Game().requestedMusic, "TR05-01.PMS");
    EXPECT_TRUE(Game().restoreHero);  // QuickSaveMode 1
    EXPECT_EQ(Game().restoredHero.x, 500.0f);
    EXPECT_EQ(Game().restoredHero.sign, -1);
    EXPECT_TRUE(Game().gameLoaded);
    EXPECT_EQ(Inventory().page, 0);
    EXPECT_EQ(g_outfit_calls, 1);
    EXPECT_EQ(g_cursor_calls, 1);
    EXPECT_TRUE(g_cursor_gun);
  }
}

// Two conditions must both hold: the file is not a scene-start snapshot, and quickSaveMode was 1
// when it was written. The decision travels in the file, so the mode has to be set before
// SaveGame.
TEST_F(SaveTest, TheHeroIsRestoredOnlyFromASaveThatAllowsIt) {
  struct Case {
    const char* what;
    bool scene_start;
    int quick_save_mode;
    bool restores;
  } cases[] = {{"a save during play", false, 1, true},
               {"a scene that forbids saving the moment", false, 0, false},
               {"the scene-start snapshot", true, 1, false}};
  for (const Case& c : cases) {
    Game().quickSaveMode = c.quick_save_mode;
    ASSERT_EQ(SaveGame("pose.sav", c.scene_start).kind, SaveOutcome::Done);
    // Starts from the opposite of the expected result, so the load must write the flag in both
    // directions; a flag left alone fails the case.
    Game().restoreHero = !c.restores;
    ASSERT_EQ(LoadGame("pose.sav").kind, SaveOutcome::Done);
    EXPECT_EQ(Game().restoreHero, c.restores) << c.what;
  }
}

// One item beyond the accepted slots does not make the file unreadable. The load still ends in
// Done, drops the item in slot 84 and keeps the one in slot 83, the last slot accepted.
TEST_F(SaveTest, ALoadOfItemsFromAnUnknownSlotSkipsThem) {
  // Built as a SavedGame and encoded directly, so that a slot number no live inventory position
  // has can reach the file.
  SavedGame g = GatherSave(false);
  g.items.resize(2);
  g.items[0].slot = 84;
  std::strcpy(g.items[0].name.data(), "LOST");
  g.items[1].slot = 83;
  std::strcpy(g.items[1].name.data(), "KEPT");
  WriteBytes(Saved("odd.sav"), EncodeSave(g, SaveVersion::Normal));
  ASSERT_EQ(LoadGame("odd.sav").kind, SaveOutcome::Done);
  EXPECT_TRUE(HasItem("KEPT"));
  EXPECT_FALSE(HasItem("LOST"));
}

TEST_F(SaveTest, TheNextSceneStartAsksForTheSavedTrack) {
  audio::Music().current_track = "TR07.PMS";
  ASSERT_EQ(SaveGame("m.sav", false).kind, SaveOutcome::Done);
  // Both the playing track and the pending request now differ from the saved TR07.PMS, so the last
  // check passes only if the load replaces the request.
  audio::Music().current_track = "TR02-22.PMS";
  Game().requestedMusic = "TR202-22.PMS";
  ASSERT_EQ(LoadGame("m.sav").kind, SaveOutcome::Done);
  EXPECT_EQ(Game().requestedMusic, "TR07.PMS");
}

TEST_F(SaveTest, ACopyOfTheSnapshotIsTheSnapshotUnderTheRunningHeader) {
  PlaySomething(3);
  ASSERT_EQ(SaveGame(kSnapshotName, true).kind, SaveOutcome::Done);
  const std::vector<uint8_t> snapshot = ReadBytes(Saved("tempjs"));
  ASSERT_EQ(snapshot.size(), kSaveFixedBytes + 3 * kSaveItemBytes);
  PlaySomethingElse();  // a copy does not look at the live state

  // Set after the snapshot was written as a normal save, so that the copy has to get a new header.
  // It stays set for the load below, which accepts only files of the running version.
  shell::Config().easy_version = 1;
  ASSERT_EQ(CopySnapshot("AUTOSAVE.svl").kind, SaveOutcome::Done);
  const std::vector<uint8_t> copy = ReadBytes(Saved("AUTOSAVE.svl"));
  // Must stop the test on a mismatch: the std::equal below takes its length from the copy and
  // would run past the end of a shorter snapshot.
  ASSERT_EQ(copy.size(), snapshot.size());
  EXPECT_EQ(HeaderVersion(copy), SaveVersion::Light);
  EXPECT_TRUE(std::equal(copy.begin() + kSaveHeaderBytes, copy.end(), snapshot.begin() + kSaveHeaderBytes));

  ASSERT_EQ(LoadGame("AUTOSAVE.svl").kind, SaveOutcome::Done);
  EXPECT_EQ(Game().currentScene, "SC035.CCG");
  EXPECT_FALSE(Game().restoreHero);
  EXPECT_TRUE(HasItem("ITEM2"));
}

TEST_F(SaveTest, AFileOfTheOtherVersionIsRefusedQuietly) {
  ASSERT_EQ(SaveGame("normal.sav", false).kind, SaveOutcome::Done);
  shell::Config().easy_version = 1;
  // Moves the live state away from what the file holds, so that even a partly applied load would
  // change the fingerprint.
  PlaySomethingElse();
  const testing::StateFingerprint before = Fingerprint();
  EXPECT_EQ(LoadGame("normal.sav").kind, SaveOutcome::OtherVersion);
  EXPECT_EQ(Fingerprint(), before);
}

TEST_F(SaveTest, ARefusedFileLeavesEverythingAsItWas) {
  PlaySomething(2);
  ASSERT_EQ(SaveGame("good.sav", false).kind, SaveOutcome::Done);
  const std::vector<uint8_t> good = ReadBytes(Saved("good.sav"));
  PlaySomethingElse();
  const testing::StateFingerprint before = Fingerprint();
  // Keeps the good bytes at the front and pads with zeros to one byte over the limit, so the start
  // of the file alone gives no reason to refuse it.
  std::vector<uint8_t> too_large = good;
  too_large.resize(kMaxSaveBytes + 1);
  std::vector<uint8_t> bad_view = good;
  // With the fault this late, everything before it decodes well. An unchanged fingerprint
  // therefore shows that the load applies nothing until the whole file has been checked.
  bad_view[bad_view.size() - 3] = 9;  // the restored hero's view, the very last field but one
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"truncated in the last item", {good.begin(), good.end() - 100}},
      {"not a save", std::vector<uint8_t>(2000, 'x')},
      {"an empty file", {}},
      {"larger than any save", too_large},
      {"a bad value in the last fields", bad_view},
  };
  for (const Case& c : cases) {
    WriteBytes(Saved("bad.sav"), c.bytes);
    const SaveOutcome outcome = LoadGame("bad.sav");
    EXPECT_EQ(outcome.kind, SaveOutcome::ReadError) << c.what;
    EXPECT_EQ(outcome.file, "bad.sav");
    EXPECT_EQ(Fingerprint(), before) << c.what;
  }
}

TEST_F(SaveTest, NamesOutsideTheFolderAreRefused) {
  // Lies next to SAVEGAME and is a valid save, so \"../outside.sav\" would load if the path were
  // followed; the refusal has to come from the name itself.
  WriteBytes("outside.sav", EncodeSave(GatherSave(false), SaveVersion::Normal));
  for (const char* name : {"../outside.sav", "..\\outside.sav", "", ".", "..", "SAVEGAME/x.sav", "C:x.sav"}) {
    EXPECT_EQ(LoadGame(name).kind, SaveOutcome::OpenError) << name;
    EXPECT_EQ(SaveGame(name, false).kind, SaveOutcome::OpenError) << name;
  }
  EXPECT_EQ(FolderEntries("SAVEGAME"), std::vector<std::string>{});
}

TEST_F(SaveTest, FilesAreFoundWhateverTheirCase) {
  ASSERT_EQ(SaveGame("MyGame.SAV", false).kind, SaveOutcome::Done);
  EXPECT_EQ(LoadGame("mygame.sav").kind, SaveOutcome::Done);
  // Saving under another spelling replaces the existing file and keeps its name on disk, so the
  // folder still holds a single entry, MyGame.SAV.
  ASSERT_EQ(SaveGame("MYGAME.sav", false).kind, SaveOutcome::Done);
  EXPECT_EQ(FolderEntries("SAVEGAME"), std::vector<std::string>{"MyGame.SAV"});
}

TEST_F(SaveTest, WithoutSavegameNothingIsWrittenOrLoaded) {
  // This call removes a directory only while it is empty, so it has to come before anything is
  // saved.
  std::filesystem::remove("SAVEGAME");
  const std::vector<std::string> before = FolderEntries(".");
  // The calls in the braces run from left to right before the loop starts. Each failure must also
  // name a file, which the loop checks.
  for (const SaveOutcome& o : {SaveGame(kSnapshotName, true), CopySnapshot("AUTOSAVE.sav"), SaveAs("mine"),
                               QuickSave("Quick Save"), LoadGame("AUTOSAVE.sav"), LoadChosen("mine.sav")}) {
    EXPECT_EQ(o.kind, SaveOutcome::OpenError) << o.file;
    EXPECT_FALSE(o.file.empty());
  }
  // Differs from the calls above: a quick load first looks for a name to load, and with no folder
  // it finds none, so the outcome is Nothing and not an error.
  EXPECT_EQ(QuickLoad("Quick Save").kind, SaveOutcome::Nothing);
  EXPECT_EQ(FolderEntries("."), before);
  EXPECT_FALSE(std::filesystem::exists("SAVEGAME"));
}

TEST_F(SaveTest, ACopyNeedsAGoodSnapshot) {
  SaveOutcome o = CopySnapshot("AUTOSAVE.sav");
  EXPECT_EQ(o.kind, SaveOutcome::OpenError);
  // The outcome names the snapshot that could not be opened, not the file that was to be written.
  EXPECT_EQ(o.file, kSnapshotName);
  // These 1200 bytes are more than a save without items needs, so their content and not a short
  // length is wrong. The copy reads the snapshot before it creates its target, hence no
  // AUTOSAVE.sav.
  WriteBytes(Saved("tempjs"), std::vector<uint8_t>(1200, 1));
  EXPECT_EQ(CopySnapshot("AUTOSAVE.sav").kind, SaveOutcome::ReadError);
  EXPECT_FALSE(std::filesystem::exists(Saved("AUTOSAVE.sav")));
}

// The file size limit makes the write itself fail, as a full disk would.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that SaveGame can report.
    old_handler_ = ::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &old_);
    rlimit limited = old_;
    // Lowers the soft limit and leaves the hard one, so the destructor may raise it again without
    // privileges. The limit holds for every file the process writes, so the object should live
    // briefly.
    limited.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limited);
  }
  // Lifts the limit before the old signal action returns, so the process is at no time limited
  // with the fatal default in force.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::signal(SIGXFSZ, old_handler_);
  }

 private:
  rlimit old_{};
  sighandler_t old_handler_;
};

TEST_F(SaveTest, AFailedWriteKeepsTheOldSaveButNeverAStaleSnapshot) {
  PlaySomething(2);
  ASSERT_EQ(SaveGame("mine.sav", false).kind, SaveOutcome::Done);
  ASSERT_EQ(SaveGame(kSnapshotName, true).kind, SaveOutcome::Done);
  const std::vector<uint8_t> mine = ReadBytes(Saved("mine.sav"));
  {
    // The two items matter: a save without items would fit in 2000 bytes and the write would
    // succeed.
    FileSizeLimit limit(2000);
    EXPECT_EQ(SaveGame("mine.sav", false).kind, SaveOutcome::WriteError);
    EXPECT_EQ(SaveGame(kSnapshotName, true).kind, SaveOutcome::WriteError);
  }
  // The player's save is whole; the snapshot of another scene's start is
  // gone, so the autosave cannot copy it; no temporary file is left.
  EXPECT_EQ(ReadBytes(Saved("mine.sav")), mine);
  EXPECT_EQ(FolderEntries("SAVEGAME"), std::vector<std::string>{"mine.sav"});
  EXPECT_EQ(CopySnapshot("AUTOSAVE.sav").kind, SaveOutcome::OpenError);
}

}  // namespace
}  // namespace vv::game
