// The display over a recording backend: mode choice, the visible window and
// its offset, the restore path, the cursor hook, 5-5-5 writes, screenshots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "fixtures.h"
#include "gfx/display.h"
#include "gfx/surface.h"
#include "platform/png.h"
#include "support/scratch_dir.h"

namespace vv::gfx {
namespace {

// These live at namespace scope because the hooks are lambdas without captures. SetUp resets both
// counters and g_active; g_busy_in_hook is not reset, so read it only after the hook has run.
int g_mode_sets = 0;
int g_cursor_draws = 0;
bool g_busy_in_hook = false;
bool g_active = true;

class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The last argument, 1, replaces a value already in the environment, so the tests don't depend
    // on the registry file of whoever runs them.
    setenv("VASK_REGISTRY", (std::string(::testing::TempDir()) + "/no-such-registry.ini").c_str(), 1);
    ResetDisplay();
    Display().backend = &fake;
    g_mode_sets = g_cursor_draws = 0;
    g_active = true;
    // InitDisplay comes after the reset and the choice of backend, and its routine counts the
    // completed mode sets. The tests compare that count before and after a present.
    InitDisplay([] { ++g_mode_sets; });
    Display().app_active = [] { return g_active; };
  }
  void TearDown() override {
    // The reset runs while the fake is still attached. The pointer is then cleared by hand because
    // ResetDisplay keeps it (ModeChoice relies on that), and the fake dies with the fixture.
    ResetDisplay();
    Display().backend = nullptr;
  }
  // Only the flags vary between tests: the window is 640 x 480 at 16 bits over a work surface of
  // 1024 x 480, which leaves 384 columns to scroll through.
  int SetUpMode(int flags) { return SetScreenMode(flags, 640, 480, 16, 1024, 480, 0); }
  testing::FakeBackend fake;
};

TEST_F(DisplayTest, ModeChoice) {
  struct Case {
    const char* name;
    int flags, desk_w, desk_h, desk_depth;
    int result;
    bool full_screen, f555;
  } const cases[] = {
      {"window on a large desktop", kModeWindow, 1920, 1080, 16, 0, false, false},
      {"window on a 24-bit desktop stays a window", kModeWindow, 1920, 1080, 24, 0, false, false},
      {"window on a 640x480 desktop goes full screen", kModeWindow, 640, 480, 16, 0, true, false},
      {"window on a 15-bit desktop uses 5-5-5", kModeWindow, 1920, 1080, 15, 0, false, true},
      {"full screen", kModeFullScreen, 1920, 1080, 16, 0, true, false},
      {"no mode flag", 0, 1920, 1080, 16, -2, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row starts from a display that is off, with an empty mode list, so that modes.back()
    // can only be this row's mode. The backend stays attached through the reset.
    ResetDisplay();
    InitDisplay([] { ++g_mode_sets; });
    fake.modes.clear();
    fake.desktop_w = c.desk_w, fake.desktop_h = c.desk_h, fake.desktop_depth = c.desk_depth;
    ASSERT_EQ(SetUpMode(c.flags), c.result);
    // A refused row has no mode to look at; for the others, the format given to the backend must
    // agree with format555.
    if (c.result != 0) continue;
    ASSERT_FALSE(fake.modes.empty());
    EXPECT_EQ(fake.modes.back().full_screen, c.full_screen);
    EXPECT_EQ(Display().format555, c.f555);
    EXPECT_EQ(fake.modes.back().format, c.f555 ? platform::PixelFormat::Rgb555 : platform::PixelFormat::Rgb565);
    EXPECT_EQ(DisplayFullScreen(), c.full_screen);
    EXPECT_EQ(Display().state, kDisplayRunning);
    EXPECT_NE(Display().surface_pixels, nullptr);
    EXPECT_EQ(Display().surface_pitch, kWorkWidth);
  }
  // A depth of 8 bits gets the same -2 as a call without a mode flag, even though the window flag
  // is valid.
  EXPECT_EQ(SetScreenMode(kModeWindow, 640, 480, 8, 1024, 480, 0), -2);
}

TEST_F(DisplayTest, RefusedModeLeavesNothingSetUp) {
  fake.refuse_mode = true;
  // A refusal by the backend gives -1, unlike the -2 for bad arguments, and the mode-set routine
  // must not run.
  EXPECT_EQ(SetUpMode(kModeWindow), -1);
  EXPECT_EQ(Display().state, kDisplayOff);
  EXPECT_EQ(Display().surface_pixels, nullptr);
  EXPECT_EQ(g_mode_sets, 0);
}

TEST_F(DisplayTest, SetUpClearsPresentsAndCallsTheModeSetRoutine) {
  ASSERT_EQ(SetUpMode(kModeWindow), 0);
  EXPECT_EQ(g_mode_sets, 1);
  // Set-up itself shows two frames, so tests that count presents have to start from the count
  // after it.
  EXPECT_EQ(fake.presents, 2);
  EXPECT_EQ(g_cursor_draws, 0);
  for (uint16_t p : fake.last_frame) ASSERT_EQ(p, 0);
}

TEST_F(DisplayTest, ViewOffsetSelectsTheVisibleColumns) {
  ASSERT_EQ(SetUpMode(kModeWindow), 0);
  // Each pixel holds its column plus one, so a shown value names the column it came from: column
  // 384 reads 385 and column 1023 reads 1024. No pixel is 0, the value of a cleared surface.
  for (int y = 0; y < kWorkHeight; ++y)
    for (int x = 0; x < kWorkWidth; ++x) Display().surface_pixels[y * kWorkWidth + x] = static_cast<uint16_t>(x + 1);
  // 384 is the largest offset that fits, since 384 + 640 = 1024. One more would read past the end
  // of each row.
  Display().view_offset_x = 384;
  ASSERT_EQ(PresentFrame(0), 0);
  EXPECT_EQ(fake.last_frame[0], 385);
  EXPECT_EQ(fake.last_frame[639], 1024);
  EXPECT_EQ(fake.last_frame[479 * 640 + 639], 1024);
  // Past the work width: the previous window stays in use.
  Display().view_offset_x = 385;
  // The call still succeeds with offset 385, and the first pixel stays 385 where a shifted window
  // would give 386.
  ASSERT_EQ(PresentFrame(0), 0);
  EXPECT_EQ(fake.last_frame[0], 385);
  Display().view_offset_x = 0;
  ASSERT_EQ(PresentFrame(0), 0);
  EXPECT_EQ(fake.last_frame[0], 1);
}

// Marks the presented picture's first pixel and reports where it began.
int g_overlay_origin = -1;
// Writes into the picture being presented, not into the work surface. origin_x tells an overlay
// which surface column the picture's first pixel shows.
void MarkFirstPixel(const PresentedPicture& p) {
  p.pixels[0] = 0xBEEF;
  g_overlay_origin = p.origin_x;
}

TEST_F(DisplayTest, AnOverlayMarksThePresentedPictureOnlyAndLeavesWithoutTrace) {
  ASSERT_EQ(SetUpMode(kModeWindow), 0);
  for (int y = 0; y < kWorkHeight; ++y)
    for (int x = 0; x < kWorkWidth; ++x) Display().surface_pixels[y * kWorkWidth + x] = static_cast<uint16_t>(x + 1);
  Display().view_offset_x = 100;
  ASSERT_EQ(PresentFrame(0), 0);
  // A copy is needed because the next present overwrites last_frame. It serves at the end to show
  // that removing the overlay brings back the same picture.
  const std::vector<uint16_t> before(fake.last_frame.begin(), fake.last_frame.end());
  SetPresentOverlay(&MarkFirstPixel);
  ASSERT_EQ(PresentFrame(0), 0);
  EXPECT_EQ(fake.last_frame[0], 0xBEEF);
  // The neighbour keeps its own value: offset 100 plus column 1, plus one, is 102.
  EXPECT_EQ(fake.last_frame[1], 102);
  EXPECT_EQ(g_overlay_origin, 100);
  EXPECT_EQ(Display().surface_pixels[100], 101);  // the work surface never sees it
  SetPresentOverlay(nullptr);
  ASSERT_EQ(PresentFrame(0), 0);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), fake.last_frame.begin()));
}

TEST_F(DisplayTest, CursorHookRunsAfterOrdinaryPresentsOnly) {
  ASSERT_EQ(SetUpMode(kModeWindow), 0);
  Display().cursor_draw_hook = [] {
    ++g_cursor_draws;
    // DisplayBusy is sampled inside the hook, since the flag is set only while a present is under
    // way and is down again once PresentFrame returns.
    g_busy_in_hook = DisplayBusy();
  };
  EXPECT_EQ(PresentFrame(1), 0);
  EXPECT_EQ(g_cursor_draws, 1);
  EXPECT_TRUE(g_busy_in_hook);
  EXPECT_FALSE(DisplayBusy());
  EXPECT_EQ(PresentFrame(kPresentQuiet), 0);
  EXPECT_EQ(g_cursor_draws, 1);
  fake.refuse_present = true;
  // A present refused by the backend returns 1 and skips the hook. The busy flag must come down on
  // this path too.
  EXPECT_EQ(PresentFrame(0), 1);
  EXPECT_EQ(g_cursor_draws, 1);
  EXPECT_FALSE(DisplayBusy());
}

TEST_F(DisplayTest, LostModeIsSetUpAgainByTheNextPresent) {
  ASSERT_EQ(SetUpMode(kModeFullScreen), 0);
  // Set-up has already counted one mode set, so the checks compare against this value instead of a
  // fixed number.
  const int sets = g_mode_sets;
  MarkDisplayLost();
  EXPECT_TRUE(DisplayRestoring());
  // Full screen in the background: nothing shown, no re-set.
  g_active = false;
  // Asked twice to show that waiting in the background is stable: each call returns 1 and neither
  // tries a mode set.
  EXPECT_EQ(PresentFrame(0), 1);
  EXPECT_EQ(PresentFrame(0), 1);
  EXPECT_EQ(g_mode_sets, sets);
  // A quiet present never re-sets either.
  g_active = true;
  EXPECT_EQ(PresentFrame(kPresentQuiet), 1);
  // Back in front: the mode is set again, the picture redrawn, and shown.
  EXPECT_EQ(PresentFrame(0), 0);
  EXPECT_EQ(g_mode_sets, sets + 1);
  EXPECT_EQ(Display().state, kDisplayRunning);
  EXPECT_FALSE(DisplayRestoring());
}

TEST_F(DisplayTest, FailedReSetStaysLost) {
  ASSERT_EQ(SetUpMode(kModeWindow), 0);
  MarkDisplayLost();
  fake.refuse_mode = true;
  EXPECT_EQ(PresentFrame(0), 1);
  EXPECT_EQ(Display().state, kDisplayLost);
  // The mode's parameters survive the failed attempt. The next present needs them to try again
  // without the caller repeating SetScreenMode.
  EXPECT_EQ(Display().params.width, 640);
  fake.refuse_mode = false;
  EXPECT_EQ(PresentFrame(0), 0);
  EXPECT_EQ(Display().state, kDisplayRunning);
}

TEST_F(DisplayTest, SwitchingToFullScreenGoesThroughTheModeSet) {
  ASSERT_EQ(SetUpMode(kModeWindow), 0);
  const int sets = g_mode_sets;
  // The request alone changes nothing yet; the switch happens in the next PresentFrame, which
  // calls the mode-set routine again.
  RequestFullScreen(true);
  EXPECT_EQ(PresentFrame(1), 0);
  EXPECT_TRUE(fake.modes.back().full_screen);
  EXPECT_TRUE(DisplayFullScreen());
  EXPECT_EQ(g_mode_sets, sets + 1);
  RequestFullScreen(false);
  EXPECT_EQ(PresentFrame(0), 0);
  EXPECT_FALSE(fake.modes.back().full_screen);
}

TEST_F(DisplayTest, ShutDownStopsPresenting) {
  ASSERT_EQ(SetUpMode(kModeFullScreen), 0);
  ShutDownDisplay();
  EXPECT_EQ(Display().state, kDisplayOff);
  EXPECT_FALSE(fake.modes.back().full_screen);
  const int presents = fake.presents;
  // Once the display is off, PresentFrame still returns 0, so the return value doesn't prove that
  // a frame was shown. The count of presents does.
  EXPECT_EQ(PresentFrame(0), 0);
  EXPECT_EQ(fake.presents, presents);
}

TEST_F(DisplayTest, SurfaceWritesUseTheScreenFormat) {
  for (bool f555 : {false, true}) {
    SCOPED_TRACE(f555 ? "5-5-5" : "5-6-5");
    // This needs no mode set or backend present: it supplies a work surface in the chosen format
    // for the drawing routines.
    UseOffscreenWorkSurface(f555);
    uint16_t* s = Display().surface_pixels;
    PutPixel(3, 2, 0xFFFF);
    EXPECT_EQ(s[2 * kWorkWidth + 3], f555 ? 0x7FFF : 0xFFFF);
    // Column 640 exists in the 1024-wide surface but is the first one right of the window at
    // offset 0, so the pixel is dropped.
    PutPixel(640, 0, 0xFFFF);  // outside the visible window: nothing
    EXPECT_EQ(s[640], 0);
    const uint16_t row[4] = {0xF800, 0, 0x07E0, 0x001F};
    // Callers hand over 5-6-5 pixels in both formats. The conversion to 5-5-5 happens on writing,
    // and SaveRect converts back on reading.
    RestoreRect(10, 0, 4, 1, 4, 0, 0, row);
    EXPECT_EQ(s[10], f555 ? 0x7C00 : 0xF800);
    uint16_t back[4] = {};
    SaveRect(10, 0, 4, 1, 4, 0, 0, back);
    EXPECT_EQ(back[0], 0xF800);
    EXPECT_EQ(back[2], f555 ? 0x07C0 : 0x07E0);  // 5-5-5 keeps five green bits
  }
}

TEST_F(DisplayTest, SurfaceDrawsStayInsideTheSurface) {
  UseOffscreenWorkSurface(false);
  uint16_t* s = Display().surface_pixels;
  auto pic = testing::MakePicture16(50, 4, [](int, int) { return 0x1234; });
  // Only columns 1000 to 1023 and rows 478 and 479 of the 50 x 4 picture fit; the rest is cut.
  DrawImage16(1000, 478, pic.View());
  EXPECT_EQ(s[478 * kWorkWidth + 1023], 0x1234);
  EXPECT_EQ(s[479 * kWorkWidth + 999], 0);  // no wrap into the next row
  EXPECT_EQ(s[479 * kWorkWidth + 1000], 0x1234);
  // Source column x holds the byte 2 + 2x, which is palette entry 1 + x, as pixel bytes are twice
  // the entry number. Mirrored, screen column 1000 shows source column 39, entry 40; column 1023
  // shows source column 16, entry 17.
  auto pic8 = testing::MakePicture8(40, 4, testing::DistinctColour, [](int x, int) { return static_cast<uint8_t>(2 + 2 * x); });
  // Mirrored and cut by the right edge: the visible columns are those of the whole draw.
  DrawScaled8Surface(1000, 0, 40, 1, Step{0, -1}, 0, 0, pic8.View());
  EXPECT_EQ(s[1000], testing::DistinctColour(40));
  EXPECT_EQ(s[1023], testing::DistinctColour(17));
}

TEST_F(DisplayTest, ScreenshotsOfTheWindowAndTheWholeSurface) {
  ASSERT_EQ(SetUpMode(kModeWindow), 0);
  // At offset 384 the red pixel in column 5 lies outside the window, so only the whole picture has
  // it. The blue one in column 400 appears in column 16 of the visible one.
  Display().surface_pixels[5] = 0xF800;
  Display().surface_pixels[400] = 0x001F;
  Display().view_offset_x = 384;
  ASSERT_EQ(PresentFrame(0), 0);
  const vv::testing::ScratchDir scratch;
  const std::string dir = scratch.path();
  std::string err;
  ASSERT_TRUE(SaveWorkSurfacePng(dir + "/visible.png", false, &err)) << err;
  ASSERT_TRUE(SaveWorkSurfacePng(dir + "/whole.png", true, &err)) << err;
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  ASSERT_TRUE(platform::ReadPngRgba(dir + "/visible.png", &rgba, &w, &h, &err)) << err;
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  EXPECT_EQ(rgba[(400 - 384) * 4 + 2], 255);  // blue
  ASSERT_TRUE(platform::ReadPngRgba(dir + "/whole.png", &rgba, &w, &h, &err)) << err;
  EXPECT_EQ(w, 1024);
  EXPECT_EQ(rgba[5 * 4], 255);  // red
  EXPECT_FALSE(SaveWorkSurfacePng("/no/such/dir/x.png", true, &err));
  EXPECT_NE(err.find("/no/such/dir/x.png"), std::string::npos);
}

}  // namespace
}  // namespace vv::gfx
