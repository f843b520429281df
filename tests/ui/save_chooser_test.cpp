// The save/load chooser over a real SAVEGAME folder: saving a typed name,
// the overwrite and delete questions, loading the chosen row, cancelling,
// the other version's files left out, names that cannot leave the folder,
// and the rows' texts.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "game/save_chooser.h"
#include "game/saves.h"
#include "game/widgets.h"
#include "gfx/font.h"
#include "gfx/text.h"
#include "scene/variables.h"
#include "session_fixture.h"

namespace vv::game {
namespace {

namespace fs = std::filesystem;

// 2026-03-14 09:26 UTC, and a minute later for each newer file.
constexpr int64_t kTime = 1773480360;

// The dialog tests share one course: StartSession brings up a game over a replay, MakeSave fills
// SAVEGAME, and At and ClickControl schedule looks and clicks, all before the dialog opens.
// ShowSaveDialog or ShowLoadDialog then holds the test while the pump plays replay and schedule on
// the virtual clock. Its answer, the folder and the scene variables are checked afterwards.
// StartSession has to precede MakeSave, because it enters the scratch folder, creates SAVEGAME and
// resets the scene.
class ChooserTest : public testing::SessionUiTest {
 protected:
  void SetUp() override {
    SessionUiTest::SetUp();
    // Row texts and golden pictures contain clock times, so the zone is fixed; tzset makes the C
    // library take up the changed variable.
    setenv("TZ", "UTC", 1);
    tzset();
  }

  // A save of the running game under `name`, `minutes` after kTime.
  void MakeSave(const std::string& name, int minutes, int16_t done = 1) {
    // DONE travels inside the save, so a later load can be told apart by its value.
    scene::SetVariable(scene::Scenes().variables, "DONE", done);
    ASSERT_EQ(SaveGame(name, false).kind, SaveOutcome::Done) << name;
    Touch(name, minutes);
  }
  static void Touch(const std::string& name, int minutes) {
    const time_t t = static_cast<time_t>(kTime + 60 * minutes);
    const utimbuf times{t, t};
    // The path is relative and works only after StartSession has changed folder.
    ASSERT_EQ(utime(("SAVEGAME/" + name).c_str(), &times), 0);
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static std::set<std::string> Files() {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator("SAVEGAME")) names.insert(e.path().filename().string());
    return names;
  }
  // Usable only while the dialog is open, hence from an At action. A row standing empty gives "|",
  // a missing control "none".
  static std::string RowText(int dialog, char row) {
    const Control* c = GetControl(dialog, FindControl(dialog, std::string("Row") + row));
    return c ? std::string(c->text.view()) + "|" + std::string(c->second_text.view()) : "none";
  }
};

TEST_F(ChooserTest, ATypedNameIsSaved) {
  StartSession("300 type Abc\n900 key RETURN\n");
  int shown = -1;
  // 600 ms lies between the typing and the Enter that closes the dialog.
  At(600, [&] { shown = Chooser().list_shown; });
  EXPECT_TRUE(ShowSaveDialog());
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(Chooser().list_shown, 0);
  EXPECT_EQ(Read("SAVEGAME/Abc.sav").substr(0, 25), "Vask Veltrix - normal ver");
  EXPECT_EQ(Widgets().open_count, 0);
}

TEST_F(ChooserTest, AnEmptyNameDoesNothingAndEscCancels) {
  StartSession("300 key RETURN\n600 keydown ESCAPE\n");
  const auto before = Files();
  EXPECT_FALSE(ShowSaveDialog());
  EXPECT_EQ(Files(), before);
}

TEST_F(ChooserTest, OverwritingAsksFirst) {
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "yes" : "no");
    StartSession("300 type Abc\n900 key RETURN\n");
    MakeSave("Abc.sav", 0, 1);
    const std::string old = Read("SAVEGAME/Abc.sav");
    // A changed variable makes a rewritten file differ from the old bytes.
    scene::SetVariable(scene::Scenes().variables, "DONE", 2);
    ClickControl(1400, 2, yes ? "BtOk" : "BtCl");
    // After "no" the chooser is still open and needs its own Cancel. After "yes" it is gone, and a
    // click left waiting would fail in TearDown.
    if (!yes) ClickControl(2000, 1, "Cancel");
    EXPECT_EQ(ShowSaveDialog(), yes);
    EXPECT_EQ(Read("SAVEGAME/Abc.sav") == old, !yes);
    // The scratch folder belongs to the fixture object and survives this, so the second round
    // begins with Abc.sav already there.
    TearDown();
    SetUp();
  }
}

TEST_F(ChooserTest, ARowGivesItsNameToTheSaveAndTheListIsShownAsDrawn) {
  // The second row (the older save) lies at y 156-177 of the screen.
  StartSession("400 click 200 165\n900 key RETURN\n");
  MakeSave("Older.sav", 0);
  MakeSave("Newer.sav", 5);
  At(800, [] { ExpectGolden("save_chooser", Screen()); });
  // The row's name belongs to an existing file, so the overwrite question opens as dialog 2.
  ClickControl(1400, 2, "BtOk");
  EXPECT_TRUE(ShowSaveDialog());
  EXPECT_EQ(Files(), (std::set<std::string>{"Older.sav", "Newer.sav"}));
}

TEST_F(ChooserTest, TheChosenRowIsLoaded) {
  StartSession("400 key DOWN\n700 key RETURN\n");
  MakeSave("First.sav", 0, 11);
  MakeSave("Second.sav", 1, 22);
  // Cleared so that the 11 below can only come from the loaded file.
  scene::SetVariable(scene::Scenes().variables, "DONE", 0);
  At(300, [] { ExpectGolden("load_chooser", Screen()); });
  EXPECT_TRUE(ShowLoadDialog());
  EXPECT_TRUE(Game().gameLoaded);
  EXPECT_EQ(scene::GetVariable(scene::Scenes().variables, "DONE"), 11) << "Down chose the older save";
}

TEST_F(ChooserTest, DeletingAsksAndRemovesOnlyTheListedFile) {
  // Drop.sav is older and so the second row. The load dialog has that row at y 135, higher than
  // the save dialog does.
  StartSession("400 click 200 135\n");
  MakeSave("Keep.sav", 5);
  MakeSave("Drop.sav", 0);
  std::ofstream("SAVEGAME/notes.txt") << "not a save";
  ClickControl(700, 1, "Delete");
  ClickControl(1200, 2, "BtOk");
  ClickControl(1700, 1, "Cancel");
  EXPECT_FALSE(ShowLoadDialog());
  EXPECT_EQ(Files(), (std::set<std::string>{"Keep.sav", "notes.txt"}));
}

TEST_F(ChooserTest, OnlyTheRunningVersionsSavesAreListed) {
  StartSession("800 keydown ESCAPE\n");
  MakeSave("normal.sav", 0);
  const std::vector<uint8_t> light = EncodeSave(GatherSave(false), SaveVersion::Light);
  // The second name carries the running version's extension, so the contents have to be looked at
  // too.
  for (const char* name : {"light.svl", "light.sav"})
    std::ofstream(std::string("SAVEGAME/") + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(light.data()), long(light.size()));
  std::string first, second;
  At(500, [&] {
    first = RowText(1, 'A');
    second = RowText(1, 'B');
  });
  EXPECT_FALSE(ShowLoadDialog());
  EXPECT_EQ(first, "normal|SC034  14.03.2026 09:26");
  EXPECT_EQ(second, "|");
}

TEST_F(ChooserTest, ATypedNameCannotLeaveTheFolder) {
  StartSession("300 type ../x\n900 key RETURN\n");
  EXPECT_TRUE(ShowSaveDialog());
  // Dots and slash are dropped from "../x", leaving "x".
  EXPECT_EQ(Files(), (std::set<std::string>{"x.sav"}));
  EXPECT_FALSE(fs::exists("x.sav"));
  EXPECT_FALSE(fs::exists("../x.sav"));
}

TEST_F(ChooserTest, TenRowsAPageNewestFirst) {
  StartSession("500 key NEXT\n800 keydown ESCAPE\n");
  // Twelve saves fill one page with S11 to S2 and leave S1 and S0 for the next. Sorting by name
  // would not put S11 first.
  for (int i = 0; i < 12; ++i) MakeSave("S" + std::to_string(i) + ".sav", i);
  std::string page1, page2;
  At(400, [&] { page1 = RowText(1, 'A') + " " + RowText(1, 'J'); });
  At(700, [&] { page2 = RowText(1, 'A') + " " + RowText(1, 'B') + " " + RowText(1, 'C'); });
  EXPECT_FALSE(ShowLoadDialog());
  EXPECT_EQ(page1, "S11|SC034  14.03.2026 09:37 S2|SC034  14.03.2026 09:28");
  EXPECT_EQ(page2, "S1|SC034  14.03.2026 09:27 S0|SC034  14.03.2026 09:26 |");
}

TEST(ChooserRows, NamesAreCutToTheirColumnAndControlBytesShownAsMarks) {
  // ChooserTest::SetUp does not run for a plain TEST, so the zone is set here again.
  setenv("TZ", "UTC", 1);
  tzset();
  SaveListing l;
  l.name = "Schnellspeichern 2026-03-14 09-26 mit einem sehr langen Namen.sav";
  l.scene = "SC008B.CCG";
  l.fileTime = kTime;
  const ChooserRow row = MakeChooserRow(l);
  // Only the caption is shortened; `file` keeps the full name with its extension.
  EXPECT_EQ(row.file, l.name);
  EXPECT_EQ(row.caption.substr(row.caption.size() - 2), "..");
  EXPECT_LE(gfx::TextWidth(gfx::kSmallFont, row.caption), kChooserNameWidth);
  EXPECT_EQ(row.details, "SC008B  14.03.2026 09:26");
  l.name = "a\x01|b.sav";
  l.scene = "SC\x02\x7F";
  EXPECT_EQ(MakeChooserRow(l).caption, "a??b");
  // Byte 0x02 becomes a mark, while 0x7F passes unchanged.
  EXPECT_EQ(MakeChooserRow(l).details.substr(0, 4), "SC?\x7F");
}

}  // namespace
}  // namespace vv::game
