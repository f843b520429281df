// The main menu over a small MENU.PAK: its results and teardown, the logos
// per language, the panel's grow and shrink paced by presentations, the
// tick's blink and lean, the animation's timing, and the transitions.
#include <gtest/gtest.h>
#include <unistd.h>

#include <set>

#include "game/main_menu.h"
#include "game/widgets.h"
#include "gfx/sprites.h"
#include "gfx/surface.h"
#include "io/pak.h"
#include "menu_fixture.h"
#include "movie/menu_animation.h"
#include "shell/timing.h"
#include "ui_fixture.h"

namespace vv::game {
namespace {

using testing::UiTest;

// The menu waits for a choice from about 10.5 s on (logos, dissolve, grow).
constexpr uint64_t kWaiting = 13000;
// Buttons of the panel at (205, 190): x 229-409.
constexpr int kButtonX = 320;
// The buttons follow each other every 38 pixels from Intro at 267 to Quit at 381. The scripts
// spell the heights out, so they change together with these.
constexpr int kStartY = 305, kLoadY = 343, kQuitY = 381, kIntroY = 267;

class MainMenuTest : public UiTest {
 protected:
  // The folder is changed first because the pack is written under a relative name, and the pack is
  // written before the session starts so that the menu can open it. `replace` lets a test put its
  // own bytes in for a member.
  void StartMenu(const std::string& replay, const std::map<std::string, std::vector<uint8_t>>& replace = {}) {
    std::filesystem::current_path(Dir());
    testing::WriteMenuPak("MENU.PAK", replace);
    Start(replay);
  }
};

TEST_F(MainMenuTest, ResultsAndWhatTheyLeaveOnTheScreen) {
  struct Case {
    const char* name;
    std::string replay;
    int result;
  };
  const Case cases[] = {
      {"Start", "13000 click 320 305\n", kMenuNewGame},
      {"Load", "13000 click 320 343\n", kMenuLoad},
      {"Quit", "13000 click 320 381\n", kMenuQuit},
      {"Esc", "13000 keydown ESCAPE\n", kMenuQuit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartMenu(c.replay);
    // Set by a callback 100 ms before the input arrives. It shows that the menu was really waiting
    // with its panel open and did not end early with the same result.
    bool waited = false;
    At(kWaiting - 100, [&] { waited = MainMenu().menu_active == 1 && Widgets().open_count == 1; });
    EXPECT_EQ(RunMainMenu(0, &testing::TestPump), c.result);
    EXPECT_TRUE(waited) << "the panel waited for a choice";
    const auto screen = Screen();
    if (c.result == kMenuQuit) {
      EXPECT_EQ(std::count(screen.begin(), screen.end(), 0), 640 * 480) << "the curtain closed";
    } else {
      // The loading picture's colour is 0x7BEF plus the column, so the pixel five to the right of
      // its edge must be 0x7BEF + 5. A picture drawn a column off would fail.
      EXPECT_EQ(screen[(kLoadingY + 5) * 640 + kLoadingX + 5], 0x7BEF + 5) << "the loading picture";
      // In the twelfth frame the moving block covers columns 128 to 167, so column 1 shows palette
      // entry 0, which is 0x8000.
      EXPECT_EQ(screen[(movie::kMenuAnimationY + 60) * 640 + movie::kMenuAnimationX + 1], 0x8000)
          << "the animation's last frame";
    }
    // Nothing of the menu is left running or pointing at freed buffers.
    EXPECT_EQ(Widgets().open_count, 0);
    EXPECT_EQ(gfx::Sprites().count, 0);
    EXPECT_TRUE(gfx::Sprites().background.Empty());
    EXPECT_EQ(shell::Timing().slots[shell::kSlotGameTick].id, shell::kFreeSlot);
    EXPECT_EQ(MainMenu().in_main_menu, 0);
    for (const auto& a : io::Paks().archives) EXPECT_FALSE(a.InUse());
    // The menu hooks itself into presentation, and the hook must be gone once the menu has
    // returned, or it would run on state already torn down.
    EXPECT_NE(gfx::Display().cursor_draw_hook, &MenuPresentHook);
    TearDown();
    SetUp();
  }
}

TEST_F(MainMenuTest, PolishShowsTwoLogos) {
  for (char language : {'D', 'P'}) {
    SCOPED_TRACE(language);
    StartMenu("13000 keydown ESCAPE\n");
    // The language has to be set before the menu runs. At 5800 the middle pixel shows LOGORZ for
    // 'P' and still LOGO for 'D'.
    MainMenu().language = language;
    uint16_t second = 0;
    // The second logo stands fully faded in between about 5.6 s and 6.1 s.
    At(5800, [&] { second = Screen()[240 * 640 + 320]; });
    RunMainMenu(0, &testing::TestPump);
    EXPECT_EQ(second, language == 'P' ? testing::kLogoColours[2] : testing::kLogoColours[1]);
    TearDown();
    SetUp();
  }
}

TEST_F(MainMenuTest, ThePanelGrowsAndShrinksOneStepPerPresentation) {
  StartMenu("13000 keydown ESCAPE\n");
  std::vector<int> steps;
  std::vector<uint64_t> presents;
  Every([&] {
    const int p = MainMenu().step_pending;
    // Zero means that no step is pending. A value seen again on a later call is the same step
    // still waiting, so it is recorded once.
    if (p && (steps.empty() || steps.back() != p)) {
      steps.push_back(p);
      presents.push_back(gfx::Display().presents);
    }
  });
  RunMainMenu(0, &testing::TestPump);
  std::vector<int> want;
  // Growing gives 2, 5, up to 32 and shrinking gives 31, 28, down to 1: eleven values each way,
  // with no value in both lists. Step 11, counted from 0, is thus the first of the shrinking and
  // comes after the wait for a choice, so it is left out of the count of presentations.
  for (int level = 0; level <= 30; level += 3) want.push_back(level + 2);
  for (int level = 30; level >= 0; level -= 3) want.push_back(level + 1);
  EXPECT_EQ(steps, want);
  // Between growing and shrinking the menu waited for its choice.
  for (size_t i = 1; i < presents.size(); ++i) {
    if (i == 11) continue;
    EXPECT_EQ(presents[i], presents[i - 1] + 1) << "step " << i << " waited for one presentation";
  }
}

TEST_F(MainMenuTest, GoldenPanelAndIntroBox) {
  StartMenu("13000 click 320 267\n14000 key RETURN\n15000 keydown ESCAPE\n");
  At(12900, [] { ExpectGolden("main_menu_panel", Screen()); });
  At(13800, [] {
    EXPECT_EQ(Widgets().open_count, 2);
    EXPECT_EQ(MainMenu().menu_active, 0) << "the animation and blink pause under the box";
    ExpectGolden("main_menu_intro", Screen());
  });
  // Starts at -1, which is neither state, so the check fails if the callback never ran. It looks
  // at 14600, after Return has closed the box and before Esc ends the menu.
  int active_again = -1;
  At(14600, [&] { active_again = MainMenu().menu_active; });
  EXPECT_EQ(RunMainMenu(0, &testing::TestPump), kMenuQuit);
  EXPECT_EQ(active_again, 1);
}

TEST_F(MainMenuTest, AMemberLargerThanItsBufferEndsTheProgramNamingIt) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  std::map<std::string, std::vector<uint8_t>> big;
  // The picture takes 4 + 400 * 300 * 2 = 240004 bytes, well over the 160004 that the message
  // gives for the buffer.
  big["LADEN.BM"] = testing::Picture16(400, 300, [](int, int) { return uint16_t(1); });
  EXPECT_EXIT(
      {
        dup2(2, 1);
        StartMenu("", big);
        RunMainMenu(0, &testing::TestPump);
      },
      ::testing::ExitedWithCode(1), "MENU.PAK: LADEN.BM is larger than its buffer \\(160004 bytes\\)");
}

// The tick and the hook by hand: a menu waiting for a choice.
class MenuTickTest : public ::testing::Test {
 protected:
  // Puts the menu in its waiting state without a pack or a session, so the tests can call the tick
  // themselves and count exactly.
  void SetUp() override {
    ResetMainMenu();
    ResetWidgets();
    shell::ResetWindowState();
    MainMenuState& m = MainMenu();
    m.animation_enabled = 1;
    m.menu_active = 1;
    m.drawing_allowed = 1;
    m.full_screen = 1;
  }
  void TearDown() override {
    ResetMainMenu();
    shell::ResetWindowState();
  }
};

TEST_F(MenuTickTest, TheOverlayBlinksSixTicksEach) {
  std::string seen;
  for (int t = 1; t <= 24; ++t) {
    MenuTick();
    seen += MainMenu().overlay_shown ? '#' : '.';
  }
  // The overlay changes on ticks 6, 12, 18 and 24. The first dark stretch is therefore five ticks
  // long and the later ones six.
  EXPECT_EQ(seen, ".....######......######.");
  // Still while a widget draws or the panel is not up.
  MainMenu().menu_active = 0;
  const int counter = MainMenu().blink_counter;
  MenuTick();
  EXPECT_EQ(MainMenu().blink_counter, counter);
}

TEST_F(MenuTickTest, ThePointerLeansTheWayTheMouseMoves) {
  struct Case {
    const char* name;
    int start_lean;
    std::vector<int> xs;  // the pointer's x at each lean period
    std::vector<int> leans;
  };
  // The lean runs from 0, far left, to 8, far right, with 4 as the middle. It moves one step per
  // period and stops at the ends, and a mouse at rest brings it back to 4 from either side.
  const Case cases[] = {
      {"steadily right", 4, {10, 20, 30, 40, 50, 60}, {5, 6, 7, 8, 8, 8}},
      {"steadily left", 4, {-10, -20, -30, -40, -50}, {3, 2, 1, 0, 0}},
      {"resting from the right", 8, {0, 0, 0, 0, 0}, {7, 6, 5, 4, 4}},
      {"resting from the start", 0, {0, 0, 0, 0, 0}, {1, 2, 3, 4, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The test body runs all cases in one go, so the menu state is reset by hand before each.
    SetUp();
    MainMenu().pointer_lean = c.start_lean;
    std::vector<int> leans;
    for (int x : c.xs) {
      shell::Window().pointer_x = x + 100;
      // The earlier position is set only once, to the origin of the shifted coordinates. The first
      // period thus sees a move of 10, 0 or -10, and later ones compare with what the tick itself
      // kept.
      if (leans.empty()) MainMenu().last_pointer_x = 100;
      for (int t = 0; t < kLeanPeriod; ++t) MenuTick();
      leans.push_back(MainMenu().pointer_frame);
    }
    EXPECT_EQ(leans, c.leans);
  }
}

TEST_F(MenuTickTest, TheAnimationStartsAtTenTicksThenEveryThirdAndLoops) {
  gfx::ResetDisplay();
  gfx::UseOffscreenWorkSurface(false);
  gfx::ResetSpriteLayer();
  const auto file = testing::MenuAnimationFile(4);
  std::string error;
  ASSERT_TRUE(movie::LoadMenuAnimation(file, "D1.FLX", &error)) << error;
  MainMenuState& m = MainMenu();
  m.animation_object = gfx::CreateDrawObject(movie::MenuAnimationPicture(), kAnimationDepth, 0, 0, 1016, 480, 0);
  m.anim_countdown = kFirstAnimationCountdown;
  std::vector<int> frame_ticks;
  std::vector<size_t> positions;
  // Taken after loading, so that only frames advanced by the loop below are recorded.
  int last = movie::MenuAnimation().frame_counter;
  for (int tick = 1; tick <= 30; ++tick) {
    MenuTick();
    MenuPresentHook();
    const int counter = movie::MenuAnimation().frame_counter;
    if (counter != last) frame_ticks.push_back(tick), positions.push_back(movie::MenuAnimation().position);
    last = counter;
  }
  EXPECT_EQ(frame_ticks, (std::vector<int>{10, 13, 16, 19, 22, 25, 28}));
  // After the fourth frame the animation starts again at its first chunk.
  EXPECT_EQ(positions[4], positions[0]);
  EXPECT_EQ(gfx::IsDrawObjectShown(m.animation_object), 1);
  movie::ResetMenuAnimation();
  gfx::ResetSpriteLayer();
  gfx::ResetDisplay();
}

// Counts the visits to each pixel. The range check comes before the write so a wrong result can't
// land outside the array, and the final count holds only if no pixel was missed or met twice.
TEST(MenuTransitions, TheDissolveReachesEveryPixelOnce) {
  std::vector<uint8_t> seen(kScreenPixels, 0);
  for (int k = 0; k < kScreenPixels; ++k) {
    int column = 0, row = 0;
    DissolvePixel(k, &column, &row);
    ASSERT_TRUE(column >= 0 && column < 640 && row >= 0 && row < 480);
    ++seen[row * 640 + column];
  }
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), kScreenPixels);
}

TEST(MenuTransitions, TheCurtainBlackensTheScreenAndNothingBeyond) {
  gfx::ResetDisplay();
  gfx::UseOffscreenWorkSurface(false);
  // Rows of the work surface are 1024 pixels apart, but the screen shows 640 of them. Filling it
  // all with white first makes any write to the other 384 columns visible.
  auto& work = gfx::Display().work;
  std::fill(work.begin(), work.end(), 0xFFFF);
  CurtainToBlack();
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 1024; ++x) ASSERT_EQ(work[y * 1024 + x], x < 640 ? 0 : 0xFFFF) << x << "," << y;
  gfx::ResetDisplay();
}

}  // namespace
}  // namespace vv::game
