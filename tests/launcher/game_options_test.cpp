// FindInstalledGame, ReadGameOptions and WriteGameOptions against a
// temporary settings store.
#include "launcher/game_options.h"

#include "launcher_fixture.h"

namespace vv::launcher::testing {
namespace {

using GameOptions = LauncherFixture;

// An installation counts only if the key exists, its Directory value is a non-empty text and that
// folder holds the program as a regular file. Each row breaks one of these conditions, and the
// last two meet them all.
TEST_F(GameOptions, FindInstalledGameNeedsKeyDirectoryAndProgram) {
  struct Case {
    const char* name;
    bool key;
    std::optional<platform::SettingValue> directory;  // nullopt: value missing
    bool program;
    bool program_is_folder;
    bool found;
  };
  const std::string folder = install_.string();
  const Case cases[] = {
      {"no key", false, std::nullopt, true, false, false},
      {"no Directory value", true, std::nullopt, true, false, false},
      {"empty Directory", true, Text(""), true, false, false},
      {"Directory of the wrong type", true, Number(1), true, false, false},
      {"no program in the folder", true, Text(folder), false, false, false},
      {"a folder named like the program", true, Text(folder), false, true, false},
      {"installed", true, Text(folder), true, false, true},
      {"installed, trailing slash", true, Text(folder + "/"), true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The store and the install folder are shared by all rows, so both are emptied before each
    // one. What the previous row left may be a file or a folder, and remove_all copes with either.
    platform::RemoveSettingsKey();
    std::error_code ignored;
    fs::remove_all(install_ / "VaskVeltrix", ignored);
    if (c.key) {
      platform::SettingsKey key;
      if (c.directory) key["Directory"] = *c.directory;
      Store(key);
    }
    if (c.program) PutGameProgram();
    if (c.program_is_folder) fs::create_directories(install_ / "VaskVeltrix");

    LauncherState state;
    // The earlier value shows whether a failed search leaves the field alone.
    state.GameDirectory = "/earlier";
    EXPECT_EQ(FindInstalledGame(state), c.found);
    if (c.found) {
      // Both ways of writing the directory must lead to the same folder, so the path is brought to
      // its canonical form, which also drops the trailing slash.
      EXPECT_EQ(fs::canonical(state.GameDirectory), install_);
    } else {
      EXPECT_EQ(state.GameDirectory, "/earlier");
    }
  }
}

// A missing value differs from a stored zero: the first keeps what the field held, the second
// turns it off. The number 0x10000 has its low 16 bits clear, so a reader that narrowed it before
// testing would wrongly see zero.
TEST_F(GameOptions, ReadGameOptionsTakesNonZeroIntegersAndKeepsFieldsForMissingValues) {
  struct Case {
    const char* name;
    std::optional<platform::SettingValue> stored;
    bool before;
    bool after;
  };
  const Case cases[] = {
      {"missing keeps off", std::nullopt, false, false},
      {"missing keeps on", std::nullopt, true, true},
      {"zero", Number(0), true, false},
      {"one", Number(1), false, true},
      {"any non-zero", Number(0x10000), false, true},
      {"a text is not an integer", Text("1"), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::SettingsKey key;
    // Both options get the same stored value and the same starting state, so one row checks them
    // together.
    if (c.stored) key["InWindow"] = key["EasyVer"] = *c.stored;
    Store(key);
    LauncherState state;
    state.InWindow = state.EasyVer = c.before;
    ReadGameOptions(state);
    EXPECT_EQ(state.InWindow, c.after);
    EXPECT_EQ(state.EasyVer, c.after);
  }
}

TEST_F(GameOptions, ReadGameOptionsWithoutKeyChangesNothing) {
  LauncherState state;
  // Starts from true, because a field reset to its default would not show with false.
  state.InWindow = true;
  ReadGameOptions(state);
  EXPECT_TRUE(state.InWindow);
  EXPECT_FALSE(state.EasyVer);
}

TEST_F(GameOptions, WriteGameOptionsWritesOnlyExistingValues) {
  struct Case {
    const char* name;
    bool has_in_window;
    bool has_easy_ver;
  };
  const Case cases[] = {
      {"both exist", true, true},
      {"only InWindow", true, false},
      {"only EasyVer", false, true},
      {"neither", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::SettingsKey key;
    key["Directory"] = Text("/opt/game");
    // The stored numbers are chosen to differ from what gets written: InWindow goes from 0 to 1
    // and EasyVer from 7 to 0, so a skipped write can't pass.
    if (c.has_in_window) key["InWindow"] = Number(0);
    if (c.has_easy_ver) key["EasyVer"] = Number(7);
    Store(key);
    LauncherState state;
    state.InWindow = true;
    state.EasyVer = false;
    WriteGameOptions(state);
    // A value that was missing before must still be missing afterwards; the writer updates values
    // but adds none.
    EXPECT_EQ(StoredNumber("InWindow"), c.has_in_window ? std::optional<uint32_t>(1) : std::nullopt);
    EXPECT_EQ(StoredNumber("EasyVer"), c.has_easy_ver ? std::optional<uint32_t>(0) : std::nullopt);
    EXPECT_EQ(platform::GetSetting("Directory")->text, "/opt/game");
  }
}

// Without a key there is nothing to update, so the call must not create the key, nor the file of
// the store, even with both options on.
TEST_F(GameOptions, WriteGameOptionsNeverCreatesTheKey) {
  LauncherState state;
  state.InWindow = state.EasyVer = true;
  WriteGameOptions(state);
  EXPECT_FALSE(platform::SettingsKeyExists());
  EXPECT_FALSE(fs::exists(registry_));
}

}  // namespace
}  // namespace vv::launcher::testing
