// The launcher's handlers, driven without a display: start-up, the refresh
// timer, the check boxes and the program starts.
#include "launcher/launcher.h"

#include "launcher_fixture.h"

namespace vv::launcher::testing {
namespace {

// Drives the launcher's handlers without a window by calling the start-up, timer, check box and
// button methods directly. Each test fills the settings store and the install folder first, runs
// FormCreate, then triggers handlers and checks three places: the launcher's state, the stored
// settings and what the fake host recorded. Tests that loop over cases build a new host and
// launcher per pass, but the store and the install folder stay shared, so each pass has to leave
// or put them in a known state.
class LauncherLogic : public LauncherFixture {
 protected:
  const ControlState& Get(Control c) const { return launcher_.state().control(c); }

  // Must stay declared before launcher_: members are constructed in declaration order, and the
  // launcher is handed this host in its constructor.
  FakeHost host_;
  Launcher launcher_{host_};
};

TEST_F(LauncherLogic, StartUpShowsTheGermanWindow) {
  launcher_.FormCreate();
  const LauncherState& s = launcher_.state();
  EXPECT_EQ(s.appTitle, "Vask Veltrix Demo");
  EXPECT_EQ(s.windowCaption, "Vask Veltrix Demo");
  EXPECT_EQ(Get(Control::Button1).caption, "&Spiel starten");
  EXPECT_EQ(Get(Control::Button2).caption, "Abbrechen");
  EXPECT_EQ(Get(Control::CheckBox1).caption, "Im &Fenster Modus");
  EXPECT_EQ(Get(Control::CheckBox2).caption, "&Leichte Version");
  EXPECT_EQ(Get(Control::Button3).caption, "Direct&X installieren");
  EXPECT_EQ(Get(Control::Button4).caption, "&Acrobat Reader installieren");
  EXPECT_TRUE(s.timerEnabled);
  EXPECT_FALSE(s.closeRequested);
}

TEST_F(LauncherLogic, NotInstalledDisablesStartAndBothBoxes) {
  // The three flags say what exists before start-up: the settings key, its Directory value and the
  // program file. Each case lacks at least one of them.
  struct Case {
    const char* name;
    bool key;
    bool directory;
    bool program;
  };
  const Case cases[] = {
      {"no key", false, false, false},
      {"no Directory value", true, false, true},
      {"no game program in the folder", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one store and one folder, so both are emptied first; otherwise the key or
    // program of an earlier case would make a later one look installed.
    platform::RemoveSettingsKey();
    fs::remove(install_ / "VaskVeltrix");
    if (c.key) {
      // Both options are stored as 1, so an unchecked box below shows that the stored value was
      // held back, not that it was 0.
      platform::SettingsKey key{{"InWindow", Number(1)}, {"EasyVer", Number(1)}};
      if (c.directory) key["Directory"] = Text(install_.string());
      Store(key);
    }
    // In the case without a Directory value the program does exist, which proves that the file
    // alone does not count as installed.
    if (c.program) PutGameProgram();
    FakeHost host;
    Launcher launcher(host);
    launcher.FormCreate();
    const LauncherState& s = launcher.state();
    EXPECT_FALSE(s.control(Control::Button1).enabled);
    EXPECT_FALSE(s.control(Control::CheckBox1).enabled);
    EXPECT_FALSE(s.control(Control::CheckBox2).enabled);
    // Cancel has to stay usable when nothing is installed.
    EXPECT_TRUE(s.control(Control::Button2).enabled);
    // Options of a game that is not found are not shown.
    EXPECT_FALSE(s.control(Control::CheckBox1).checked);
  }
}

TEST_F(LauncherLogic, WindowedBoxFollowsDesktopDepth) {
  struct Case {
    int depth;
    bool windowed_box;
  };
  // Only 15 and 16 bits allow the windowed mode. The 8 and 24 on either side check that the rule
  // is not simply a minimum or a maximum depth.
  const Case cases[] = {{8, false}, {15, true}, {16, true}, {24, false}, {32, false}};
  StoreInstalled({{"InWindow", Number(0)}, {"EasyVer", Number(0)}});
  PutGameProgram();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.depth);
    FakeHost host;
    host.depth = c.depth;
    Launcher launcher(host);
    launcher.FormCreate();
    EXPECT_EQ(launcher.state().DepthAllowsWindow, c.windowed_box);
    EXPECT_TRUE(launcher.state().control(Control::Button1).enabled);
    EXPECT_TRUE(launcher.state().control(Control::CheckBox1).visible);
    EXPECT_EQ(launcher.state().control(Control::CheckBox1).enabled, c.windowed_box);
    // The depth limits the windowed box alone; the other box and the start button stay enabled at
    // 8 or 32 bits too.
    EXPECT_TRUE(launcher.state().control(Control::CheckBox2).enabled);
    // A disabled box takes no click, so nothing is stored.
    launcher.BoxToggled(Control::CheckBox1, true);
    // At depth 16 the click is taken and 1 is stored. At depth 24 the box is disabled and the 0
    // from StoreInstalled remains.
    EXPECT_EQ(StoredNumber("InWindow"), c.windowed_box ? 1u : 0u);
    // Puts the stored value back to 0, since the next depth reads the same store.
    launcher.BoxToggled(Control::CheckBox1, false);
  }
}

TEST_F(LauncherLogic, StartUpShowsStoredOptionsAndKeepsThem) {
  StoreInstalled({{"InWindow", Number(1)}, {"EasyVer", Number(1)}});
  PutGameProgram();
  launcher_.FormCreate();
  EXPECT_TRUE(Get(Control::CheckBox1).checked);
  EXPECT_TRUE(Get(Control::CheckBox2).checked);
  // Showing a stored option must not write it back changed, so both values are read again after
  // start-up.
  EXPECT_EQ(StoredNumber("InWindow"), 1u);
  EXPECT_EQ(StoredNumber("EasyVer"), 1u);
}

TEST_F(LauncherLogic, TickingTheWindowedBoxStoresTheChoice) {
  StoreInstalled({{"InWindow", Number(0)}, {"EasyVer", Number(1)}});
  PutGameProgram();
  launcher_.FormCreate();
  launcher_.BoxToggled(Control::CheckBox1, true);
  EXPECT_TRUE(launcher_.state().InWindow);
  EXPECT_EQ(StoredNumber("InWindow"), 1u);
  // EasyVer starts at 1, unlike InWindow, so a write that touched the wrong value or cleared both
  // would show.
  EXPECT_EQ(StoredNumber("EasyVer"), 1u);
  launcher_.BoxToggled(Control::CheckBox1, false);
  EXPECT_EQ(StoredNumber("InWindow"), 0u);
  EXPECT_EQ(StoredNumber("EasyVer"), 1u);
}

TEST_F(LauncherLogic, MissingInWindowIsNeverCreated) {
  StoreInstalled({{"EasyVer", Number(0)}});
  PutGameProgram();
  launcher_.FormCreate();
  launcher_.BoxToggled(Control::CheckBox1, true);
  EXPECT_TRUE(launcher_.state().InWindow);
  // The choice lives in the launcher's state only: a value that was absent from the key is not
  // added by ticking the box.
  EXPECT_FALSE(platform::GetSetting("InWindow").has_value());
  EXPECT_EQ(StoredNumber("EasyVer"), 0u);
  // The two values are EasyVer and the Directory that StoreInstalled adds.
  EXPECT_EQ(platform::ReadSettingsKey()->size(), 2u);
}

TEST_F(LauncherLogic, FollowsDeinstallationAndInstallationWithinOneTick) {
  StoreInstalled({{"InWindow", Number(0)}});
  PutGameProgram();
  launcher_.FormCreate();
  ASSERT_TRUE(Get(Control::Button1).enabled);

  fs::remove(install_ / "VaskVeltrix");
  // Calling the handler stands for one timer tick, so the test needs no waiting.
  launcher_.Timer1Timer();
  EXPECT_FALSE(Get(Control::Button1).enabled);
  EXPECT_FALSE(Get(Control::CheckBox1).enabled);
  EXPECT_FALSE(Get(Control::CheckBox2).enabled);
  EXPECT_EQ(Get(Control::Button1).caption, "&Spiel starten");

  PutGameProgram();
  launcher_.Timer1Timer();
  EXPECT_TRUE(Get(Control::Button1).enabled);
  EXPECT_TRUE(Get(Control::CheckBox1).enabled);
  // EasyVer was not stored here, yet its box is enabled again: enabling depends on the
  // installation, not on the option being present.
  EXPECT_TRUE(Get(Control::CheckBox2).enabled);
}

TEST_F(LauncherLogic, EasyBoxAndInstallerButtonsNeverVisible) {
  StoreInstalled({{"InWindow", Number(0)}, {"EasyVer", Number(1)}});
  PutGameProgram();
  // Reads the state anew on each call, so the same check can be repeated after the timer ticks and
  // clicks.
  const auto hidden = [&] {
    return !Get(Control::CheckBox2).visible && !Get(Control::Button3).visible &&
           !Get(Control::Button4).visible;
  };
  launcher_.FormCreate();
  EXPECT_TRUE(hidden());
  // Enabled and visible are separate: this box is enabled although it is not shown.
  EXPECT_TRUE(Get(Control::CheckBox2).enabled);
  for (int i = 0; i < 3; ++i) launcher_.Timer1Timer();
  launcher_.BoxToggled(Control::CheckBox1, true);
  launcher_.Button3Click();
  launcher_.Button4Click();
  EXPECT_TRUE(hidden());
  // A click that reaches a hidden box anyway changes nothing.
  launcher_.BoxToggled(Control::CheckBox2, false);
  EXPECT_EQ(StoredNumber("EasyVer"), 1u);
}

TEST_F(LauncherLogic, StartButtonStartsTheGameAndCloses) {
  StoreInstalled();
  PutGameProgram();
  // The store and program serve both passes, as starting the game changes neither.
  for (bool succeeds : {true, false}) {
    SCOPED_TRACE(succeeds);
    FakeHost host;
    host.start_succeeds = succeeds;
    Launcher launcher(host);
    launcher.FormCreate();
    launcher.Button1Click();
    ASSERT_EQ(host.started.size(), 1u);
    EXPECT_EQ(host.started[0], install_ / "VaskVeltrix");
    // Closing is requested even when the start fails; the error is shown as well.
    EXPECT_TRUE(launcher.state().closeRequested);
    if (succeeds) {
      EXPECT_TRUE(host.errors.empty());
    } else {
      // FakeHost joins caption and text with " | ", so this one string checks both.
      EXPECT_EQ(host.errors, std::vector<std::string>{
                                 "Vask Veltrix Demo | Fehler - Datei kann nicht geöffnet werden!"});
    }
  }
}

TEST_F(LauncherLogic, OtherProgramsStartBesideTheLauncherAndKeepItOpen) {
  struct Case {
    const char* name;
    int32_t os_version;
    // A pointer to the handler lets one table cover three different buttons.
    void (Launcher::*click)();
    const char* program;
  };
  // Nothing is stored in this test, so Button1 leads to the setup instead of the game. For
  // DirectX, version 5 selects Dx80nt, while the negative value with 4 in its low bits selects
  // Dx80.
  const Case cases[] = {
      {"setup when not installed", 5, &Launcher::Button1Click, "/media/disc/Setup"},
      {"DirectX, newer systems", 5, &Launcher::Button3Click, "/media/disc/DirectX/Dx80nt"},
      {"DirectX, older systems", INT32_MIN | 4, &Launcher::Button3Click, "/media/disc/DirectX/Dx80"},
      {"document reader", 5, &Launcher::Button4Click, "/media/disc/Acrobat/Areader"},
  };
  for (const Case& c : cases) {
    for (bool succeeds : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (succeeds ? ", started" : ", failed"));
      FakeHost host;
      host.os_version = c.os_version;
      host.start_succeeds = succeeds;
      Launcher launcher(host);
      launcher.FormCreate();
      (launcher.*c.click)();
      EXPECT_EQ(host.started, std::vector<fs::path>{c.program});
      EXPECT_EQ(host.errors.size(), succeeds ? 0u : 1u);
      // Unlike a game start, these starts leave the launcher open whether they succeed or fail.
      EXPECT_FALSE(launcher.state().closeRequested);
    }
  }
}

TEST_F(LauncherLogic, CancelCloses) {
  launcher_.FormCreate();
  launcher_.Button2Click();
  EXPECT_TRUE(launcher_.state().closeRequested);
  EXPECT_TRUE(host_.started.empty());
}

}  // namespace
}  // namespace vv::launcher::testing
