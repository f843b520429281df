// Quick-save names, the choice F6 makes among them, the chooser's listing
// and its typed names, and F5/F6 on the platform's clock.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include "platform/headless/headless_backend.h"
#include "save_test_fixture.h"

namespace vv::game {
namespace {

using testing::FolderEntries;
using testing::ReadBytes;
using testing::SaveTest;
using testing::WriteBytes;

// Checks the path of a quick save from clock to name and from name back to a choice, then the
// listing and the typed names on real files. The first tests work on plain strings and need no
// folder; those on SaveTest write into SAVEGAME. Quick loading ranks files by the date in their
// names, whereas the chooser's list ranks them by file time. The version decides the extension,
// .sav or .svl, and each version sees its own files only.
TEST(QuickSaveName, YearAsItIsTheRestInTwoDigits) {
  struct Case {
    LocalTime t;
    SaveVersion v;
    const char* name;
  } cases[] = {
      {{2024, 3, 5, 9, 7}, SaveVersion::Normal, "Quick Save 2024-03-05 09-07.sav"},
      {{1999, 12, 31, 23, 59}, SaveVersion::Light, "Quick Save 1999-12-31 23-59.svl"},
      {{812, 1, 1, 0, 0}, SaveVersion::Normal, "Quick Save 812-01-01 00-00.sav"},
      {{10000, 10, 10, 10, 10}, SaveVersion::Normal, "Quick Save 10000-10-10 10-10.sav"},
  };
  for (const Case& c : cases) EXPECT_EQ(MakeQuickSaveName("Quick Save", c.t, c.v), c.name);
  EXPECT_EQ(MakeQuickSaveName("Szybki Zapis", {2001, 2, 3, 4, 5}, SaveVersion::Normal),
            "Szybki Zapis 2001-02-03 04-05.sav");
}

// Dates are compared as numbers, not as text: by bytes \"999\" would sort after \"1000\", yet the
// year 1000 must win. A name counts only in the exact form, so month 13, hour 24, a one-digit
// month, a year with a leading zero, a doubled space or anything after the extension rules it out.
// Upper case in the extension is accepted. When dates are equal, byte order decides, and capitals
// come first there.
TEST(QuickLoadChoice, TheNewestOfTheRightFormAndVersion) {
  struct Case {
    const char* what;
    std::vector<std::string> names;
    std::optional<std::string> chosen;
  } cases[] = {
      {"the first of a month is after the last of the one before",
       {"Quick Save 2024-01-31 23-59.sav", "Quick Save 2024-02-01 00-00.sav"},
       "Quick Save 2024-02-01 00-00.sav"},
      {"a new year", {"Quick Save 2023-12-31 23-59.sav", "Quick Save 2024-01-01 00-00.sav"},
       "Quick Save 2024-01-01 00-00.sav"},
      {"minutes decide within an hour", {"Quick Save 2024-05-05 10-09.sav", "Quick Save 2024-05-05 10-08.sav"},
       "Quick Save 2024-05-05 10-09.sav"},
      {"a year of other length", {"Quick Save 999-12-31 23-59.sav", "Quick Save 1000-01-01 00-00.sav"},
       "Quick Save 1000-01-01 00-00.sav"},
      {"other names and forms do not count",
       {"Quick Save 2024-01-01 00-00.sav", "Quick Save 2025-01-01 00-00.sav.bak", "Quick Save 2025-1-01 00-00.sav",
        "Quick Save 2025-01-01 0000.sav", "Quick Save 2025-13-01 00-00.sav", "Quick Save 2025-01-01 24-00.sav",
        "Quick Save 02025-01-01 00-00.sav", "Quick Save  2025-01-01 00-00.sav", "Quick Saver 2025-01-01 00-00.sav",
        "Mine 2025-01-01 00-00.sav", "AUTOSAVE.sav", "tempjs", "Quick Save 2025-01-01 00-00x.sav"},
       "Quick Save 2024-01-01 00-00.sav"},
      {"the other version's files do not count",
       {"Quick Save 2024-01-01 00-00.sav", "Quick Save 2030-01-01 00-00.svl"},
       "Quick Save 2024-01-01 00-00.sav"},
      {"a tie goes to the first name in byte order",
       {"quick save 2024-01-01 00-00.sav", "Quick Save 2024-01-01 00-00.SAV", "Quick Save 2024-01-01 00-00.sav"},
       "Quick Save 2024-01-01 00-00.SAV"},
      {"none", {"AUTOSAVE.sav", "mine.sav"}, std::nullopt},
      {"an empty folder", {}, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChooseQuickLoad(c.names, "Quick Save", SaveVersion::Normal), c.chosen) << c.what;
  // The normal save is four years newer, yet the light version must pass it over and take its own
  // file from 2020.
  const std::vector<std::string> light = {"Quick Save 2024-01-01 00-00.sav", "Quick Save 2020-01-01 00-00.svl"};
  EXPECT_EQ(ChooseQuickLoad(light, "Quick Save", SaveVersion::Light), "Quick Save 2020-01-01 00-00.svl");
}

TEST(QuickLoadChoice, EveryNameMadeIsReadBack) {
  // Edge dates for the reader: a leap day, a year of one digit, which is written without padding
  // as 7-07-07 07-07, and the last minute of a year.
  for (const LocalTime& t : {LocalTime{2024, 2, 29, 0, 0}, LocalTime{7, 7, 7, 7, 7}, LocalTime{2000, 12, 31, 23, 59}}) {
    const std::vector<std::string> names = {MakeQuickSaveName("Schnellspeichern", t, SaveVersion::Light)};
    EXPECT_EQ(ChooseQuickLoad(names, "Schnellspeichern", SaveVersion::Light), names[0]);
  }
}

// Sets access and modification time to the same whole second, which makes the order of the list
// independent of how fast the test runs. A failed ASSERT here returns from this helper only; the
// calling test goes on.
void SetFileTime(const std::string& path, time_t seconds) {
  const utimbuf times{seconds, seconds};
  ASSERT_EQ(::utime(path.c_str(), &times), 0);
}

TEST_F(SaveTest, TheListShowsTheSavesOfTheVersionNewestFirst) {
  Game().currentScene = "SC035.CCG";
  ASSERT_EQ(SaveGame("older.sav", false).kind, SaveOutcome::Done);
  Game().currentScene = "SC036.CCG";
  ASSERT_EQ(SaveGame("newer.SAV", false).kind, SaveOutcome::Done);
  ASSERT_EQ(SaveGame("same-time.sav", false).kind, SaveOutcome::Done);
  ASSERT_EQ(SaveGame(kSnapshotName, true).kind, SaveOutcome::Done);
  // SaveGame takes the version to write from the configuration, while ListSaves is told which one
  // to list. The setting goes back to 0 once the light save is written.
  shell::Config().easy_version = 1;
  ASSERT_EQ(SaveGame("light.svl", false).kind, SaveOutcome::Done);
  shell::Config().easy_version = 0;
  WriteBytes(Saved("notes.sav"), std::vector<uint8_t>(2000, 'x'));
  // The bytes are those of a good save, so only the temporary prefix can keep this file out of the
  // list.
  WriteBytes(Saved(std::string(kTemporaryPrefix) + "1-1.sav"), ReadBytes(Saved("older.sav")));
  std::filesystem::create_directory(Saved("folder.sav"));
  // Times are set after all the writing, since a later write would replace them. Two files share a
  // time on purpose: the tie goes by name, newer.SAV before same-time.sav.
  SetFileTime(Saved("older.sav"), 1000000000);
  SetFileTime(Saved("newer.SAV"), 1700000000);
  SetFileTime(Saved("same-time.sav"), 1700000000);

  const std::vector<SaveListing> list = ListSaves("SAVEGAME", SaveVersion::Normal);
  // Six other entries would be wrong here for different reasons: the snapshot, the light save, the
  // unreadable file, the temporary file and the directory must all be missing. Stopping on a wrong
  // size also keeps the indexes below in range.
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].name, "newer.SAV");
  EXPECT_EQ(list[0].scene, "SC036.CCG");
  EXPECT_EQ(list[0].fileTime, 1700000000);
  EXPECT_EQ(list[1].name, "same-time.sav");
  EXPECT_EQ(list[2].name, "older.sav");
  EXPECT_EQ(list[2].scene, "SC035.CCG");
  EXPECT_EQ(list[2].version, SaveVersion::Normal);

  const std::vector<SaveListing> light = ListSaves("SAVEGAME", SaveVersion::Light);
  ASSERT_EQ(light.size(), 1u);
  EXPECT_EQ(light[0].version, SaveVersion::Light);
  // A folder that does not exist gives an empty list, not an error.
  EXPECT_TRUE(ListSaves("NO-SUCH-FOLDER", SaveVersion::Normal).empty());
}

// The extension is added unless the typed name already ends in it, in either case: Other.SAV stays
// as it is, notes.txt becomes notes.txt.sav. The length limit applies to what was typed, so 200
// letters pass and 201 do not. Names with a path separator are refused, not shortened.
TEST_F(SaveTest, ATypedNameGetsTheExtensionAndStaysInTheFolder) {
  struct Case {
    std::string typed;
    SaveOutcome::Kind kind;
    const char* file;  // the file written, if any
  } cases[] = {
      {"mine", SaveOutcome::Done, "mine.sav"},
      {"Other.SAV", SaveOutcome::Done, "Other.SAV"},
      {"notes.txt", SaveOutcome::Done, "notes.txt.sav"},
      {std::string(200, 'a'), SaveOutcome::Done, nullptr},
      {std::string(201, 'a'), SaveOutcome::OpenError, nullptr},
      {"", SaveOutcome::OpenError, nullptr},
      {"../mine", SaveOutcome::OpenError, nullptr},
      {"sub\\mine", SaveOutcome::OpenError, nullptr},
  };
  for (const Case& c : cases) {
    const SaveOutcome o = SaveAs(c.typed);
    EXPECT_EQ(o.kind, c.kind) << c.typed;
    if (c.file) {
      EXPECT_TRUE(std::filesystem::exists(Saved(c.file))) << c.file;
    }
  }
  // One file for each of the four Done cases. This also covers the name of 200 letters, which the
  // loop does not look up, and shows that the refused names left nothing behind.
  EXPECT_EQ(FolderEntries("SAVEGAME").size(), 4u);
  EXPECT_EQ(LoadChosen("mine.sav").kind, SaveOutcome::Done);
  EXPECT_EQ(LoadChosen("gone.sav").kind, SaveOutcome::OpenError);
}

TEST_F(SaveTest, WhereTheSceneForbidsItASaveIsTheScenesStart) {
  Game().currentScene = "SC002.CCG";
  ASSERT_EQ(SaveGame(kSnapshotName, true).kind, SaveOutcome::Done);
  const std::vector<uint8_t> snapshot = ReadBytes(Saved("tempjs"));
  // Changes the live scene after the snapshot, so the two possible sources of a save can be told
  // apart: SC002 from the snapshot, SC099 from the running game.
  Game().currentScene = "SC099.CCG";  // what a full save would hold
  Game().quickSaveMode = 0;
  ASSERT_EQ(SaveAs("forbidden").kind, SaveOutcome::Done);
  // With quickSaveMode 0 the result equals the snapshot byte for byte, header included, because
  // both were written under the same version.
  EXPECT_EQ(ReadBytes(Saved("forbidden.sav")), snapshot);
  Game().quickSaveMode = 1;
  ASSERT_EQ(SaveAs("allowed").kind, SaveOutcome::Done);
  EXPECT_EQ(SavedSceneName(ReadBytes(Saved("allowed.sav"))), "SC099.CCG");
}

TEST_F(SaveTest, F5NamesTheSaveAfterTheClockAndF6TakesTheNewest) {
  // Installs a fresh backend whose clock starts at the given time, then lets it run on by the
  // wait. The idle limit of 1000000000 ms lies far above the 90 seconds waited. The lambda returns
  // nothing, as ASSERT_TRUE requires.
  auto run_at = [](const char* clock, uint64_t wait_us) {
    platform::HeadlessOptions options;
    options.idle_close_ms = 1000000000;
    ASSERT_TRUE(platform::ParseLocalTime(clock, &options.clock_start));
    platform::Install(platform::MakeHeadlessBackend(options, nullptr));
    platform::Get().WaitUntil(wait_us);
  };
  run_at("2024-01-31T23:58", 90'000'000);  // 23:59 after a minute and a half
  Game().currentScene = "SC035.CCG";
  SaveOutcome o = QuickSave("Quick Save");
  ASSERT_EQ(o.kind, SaveOutcome::Done);
  EXPECT_EQ(o.file, "Quick Save 2024-01-31 23-59.sav");
  run_at("2024-02-01T00:00", 0);
  Game().currentScene = "SC036.CCG";
  ASSERT_EQ(QuickSave("Quick Save").kind, SaveOutcome::Done);
  // Both files were really written moments apart, and the fake clock is gone before loading. Quick
  // loading has only the dates in the names to go by.
  testing::InstallDefaultBackend();

  Game().currentScene = "SC001.CCG";
  o = QuickLoad("Quick Save");
  EXPECT_EQ(o.kind, SaveOutcome::Done);
  EXPECT_EQ(o.file, "Quick Save 2024-02-01 00-00.sav");
  EXPECT_EQ(Game().currentScene, "SC036.CCG");
  // The prefix is part of the match, so saves made under another prefix are not found.
  EXPECT_EQ(QuickLoad("Szybki Zapis").kind, SaveOutcome::Nothing);
}

}  // namespace
}  // namespace vv::game
