// The widget table and RunDialog: limits, sizes, names, and what the mouse
// and the keys do to each kind of control, driven by replayed input.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/widget_boxes.h"
#include "game/widget_drawing.h"
#include "game/widgets.h"
#include "gfx/font.h"
#include "gfx/sprites.h"
#include "gfx/text.h"
#include "ui_fixture.h"

namespace vv::game {
namespace {

using testing::UiTest;

// The tests build dialogs in the widget table on the machine that Start brings up, then read back
// numbers, sizes, values and panel pixels. Where input matters, RunDialog, EditText or MessageBox
// holds the test while the pump plays the replay, so the replay must contain something that ends
// the wait. Replay positions are screen coordinates, whereas controls are placed relative to their
// panel: a button at (20, 20) in a dialog at (100, 100) begins at (120, 120). Tests looping over
// cases call TearDown and SetUp themselves, leaving the last SetUp for the framework's own
// TearDown.
class WidgetTest : public UiTest {};

TEST_F(WidgetTest, TenDialogsStackAndTheEleventhIsRefused) {
  Start("");
  for (int n = 1; n <= kMaxDialogs; ++n) {
    // Numbers count from 1, which leaves 0 free to mean "refused". The depth follows the number:
    // dialog 1 lies at 1050, dialog 2 at 1100.
    ASSERT_EQ(CreateDialog(10 * n, 10 * n, 100, 80, false), n);
    EXPECT_EQ(GetDialog(n)->depth, 1000 + 50 * n);
  }
  EXPECT_EQ(CreateDialog(0, 0, 100, 80, false), 0);
  // Calls on dialog 0 do nothing.
  EXPECT_EQ(AddButton(0, 0, 0, 10, 10, kButtonFramed, 0, "x", "x"), 0);
  EXPECT_EQ(AddLabel(0, false, 0, 0, 1, 1, 0, "x"), 0);
  // This has to return at once; waiting on a dialog that does not exist would hold the test until
  // the pump's deadline.
  EXPECT_EQ(RunDialog(0), kClosedResult);
  EXPECT_EQ(Widgets().dialog_running, 0);
  CloseDialog(0);
  EXPECT_EQ(Widgets().open_count, kMaxDialogs);
  for (int n = kMaxDialogs; n >= 1; --n) CloseDialog(n);
  EXPECT_EQ(Widgets().open_count, 0);
  EXPECT_EQ(gfx::Sprites().count, 0) << "every panel's draw object went with its dialog";
}

TEST_F(WidgetTest, ADialogClosedOutOfOrderNeverHandsItsNumberOverALiveOne) {
  Start("");
  const int a = CreateDialog(0, 0, 100, 80, false), b = CreateDialog(0, 0, 100, 80, false);
  CloseDialog(a);
  // One dialog is open at this point, so a number taken from the open count plus one would be 2,
  // which b still holds.
  const int c = CreateDialog(0, 0, 100, 80, false);
  EXPECT_NE(c, b);
  EXPECT_NE(GetDialog(b), nullptr);
  EXPECT_EQ(GetDialog(b)->number, b);
}

TEST_F(WidgetTest, FiftyControlsAndNoMore) {
  Start("");
  const int d = CreateDialog(0, 0, 600, 400, true);
  for (int i = 1; i <= kMaxControls; ++i) ASSERT_EQ(AddButton(d, 10, 10, 20, 10, kButtonFramed, 0, "", "b"), i);
  EXPECT_EQ(AddButton(d, 10, 10, 20, 10, kButtonFramed, 0, "", "b"), 0);
  // The limit counts controls of all kinds together, so a slider is refused just as a button is.
  EXPECT_EQ(AddSlider(d, 10, 10, 5, 1, "s"), 0);
  EXPECT_EQ(GetDialog(d)->control_count, kMaxControls);
  EXPECT_EQ(GetControl(d, 3)->depth, GetDialog(d)->depth + 3);
  // The last control stays below the next dialog's panel.
  EXPECT_LT(GetControl(d, kMaxControls)->depth, GetDialog(d)->depth + kDialogDepthStep);
}

TEST_F(WidgetTest, SizesAndPlaces) {
  Start("");
  struct Case {
    int x, y, w, h;
    bool centre;
    int want_x, want_y, want_w, want_h;
  };
  // Centring halves what is left of 640 x 480: (640 - 440) / 2 = 100 and (480 - 380) / 2 = 50. The
  // odd width 301 becomes 302 first, giving 169, while the height 101 stays odd and (480 - 101) /
  // 2 is cut to 189. A panel of 100 x 50 at (600, 470) is pushed back to 640 - 100 = 540 and 480 -
  // 50 = 430.
  const Case cases[] = {
      {0, 0, 440, 380, true, 100, 50, 440, 380},    // the in-game menu
      {0, 0, 301, 101, true, 169, 189, 302, 101},   // odd width made even, then centred
      {205, 190, 230, 235, false, 205, 190, 230, 235},  // the main menu's panel
      {600, 470, 100, 50, false, 540, 430, 100, 50},    // kept on the screen
      {-20, -5, 900, 700, false, 0, 0, 640, 480},       // never larger than the screen
  };
  for (const Case& c : cases) {
    const int d = CreateDialog(c.x, c.y, c.w, c.h, c.centre);
    ASSERT_NE(d, 0);
    const Dialog* g = GetDialog(d);
    EXPECT_EQ(g->x, c.want_x) << c.w;
    EXPECT_EQ(g->y, c.want_y) << c.w;
    EXPECT_EQ(g->width, c.want_w) << c.w;
    EXPECT_EQ(g->height, c.want_h) << c.w;
    // A picture row also holds the shadow to the right of the panel, so pixels are indexed by
    // pitch and not by width.
    EXPECT_EQ(g->pitch, c.want_w + kShadowWidth);
    CloseDialog(d);
  }
  const int d = CreateDialog(0, 0, 300, 200, true);
  EXPECT_EQ(GetControl(d, AddButton(d, 10, 10, 33, 20, kButtonFramed, 0, "", "odd"))->width, 34);
  // A control reaching past its panel is cut to it.
  const Control* c = GetControl(d, AddButton(d, 250, 180, 100, 60, kButtonFramed, 0, "", "cut"));
  // 300 - 250 leaves 50 columns and 200 - 180 leaves 20 rows.
  EXPECT_EQ(c->width, 50);
  EXPECT_EQ(c->height, 20);

  // The offset is half the difference, rounded down as in (101 - 50) / 2 = 25, and 0 when the
  // inner width is the larger one.
  struct Offset {
    int width, inner, want;
  } offsets[] = {{230, 180, 25}, {100, 120, 0}, {100, 100, 0}, {101, 50, 25}, {640, 0, 320}};
  for (const Offset& o : offsets) EXPECT_EQ(CentreOffset(o.width, o.inner), o.want) << o.width << " " << o.inner;
}

TEST_F(WidgetTest, LabelsAndPicturesStayInsideTheirPanel) {
  Start("");
  const int d = CreateDialog(20, 20, 120, 60, false);
  const std::vector<uint16_t> before = GetDialog(d)->picture;
  const std::vector<uint16_t> big(300 * 200, 0xF800);
  // Placed at (-30, -40), the picture would cover the whole 120 x 60 panel on all four sides if it
  // were not clipped.
  AddPicture(d, -30, -40, {300, 200, const_cast<uint16_t*>(big.data())});
  AddLabel(d, false, -10, 30, kLabelOutline, kLabelBody, 0, "%s", "A label far wider than its little panel");
  const Dialog* g = GetDialog(d);
  // The loops run over the full pitch and picture height, so the shadow is checked along with the
  // bevel.
  for (int y = 0; y < g->picture_height; ++y)
    for (int x = 0; x < g->pitch; ++x) {
      const bool inside = x >= kBevelWidth && y >= kBevelWidth && x < g->width - kBevelWidth &&
                          y < g->height - kBevelWidth;
      if (!inside) { ASSERT_EQ(g->picture[y * g->pitch + x], before[y * g->pitch + x]) << x << "," << y; }
    }
  // Column 60, row 10 is inside the bevel and above the label, which starts at y 30.
  EXPECT_EQ(g->picture[10 * g->pitch + 60], 0xF800) << "the picture shows inside";
}

// Whatever is drawn on a panel after its controls (a tint, a label with
// descenders crossing them, a picture) lies under their faces once they are
// drawn again, exactly as if it had come first.
TEST_F(WidgetTest, ControlsRedrawnAfterLaterDrawingShowThePanelAsItIsNow) {
  Start("");
  const std::vector<uint16_t> red(60 * 70, 0xF800);
  // Builds the same dialog in either order and returns its pixels. Place, size and arguments are
  // equal in both runs, so a difference can only come from the order of drawing.
  const auto build = [&](bool controls_first) {
    const int d = CreateDialog(40, 30, 300, 200, false);
    const auto controls = [&] {
      AddButton(d, 20, 40, 120, 30, kButtonFramed, 0, "Button", "b");
      AddTextEntry(d, 20, 100, 160, 24, kEntryText, 0, nullptr, "e");
      AddSlider(d, 20, 140, 10, 5, "s");
      AddListEntry(d, 150, 40, 120, 20, "Entry", "R", "l");
    };
    if (controls_first) controls();
    TintDialog(d, 0x001F, 2);
    AddLabel(d, false, 60, 30, kLabelOutline, kLabelBody, 0, "%s", "gjpqy Wide label");
    AddPicture(d, 120, 90, {60, 70, const_cast<uint16_t*>(red.data())});
    if (controls_first) {
      // By now the old faces in the live picture are tinted and drawn over. A redraw must
      // therefore take its ground from the panel without controls, or traces of the old faces
      // would show through.
      for (int c = 1; c <= GetDialog(d)->control_count; ++c) RedrawControl(d, c);
    } else {
      controls();
    }
    // The picture is copied out first because it belongs to the dialog being closed.
    std::vector<uint16_t> picture = GetDialog(d)->picture;
    CloseDialog(d);
    return picture;
  };
  const std::vector<uint16_t> drawing_first = build(false);
  EXPECT_EQ(build(true), drawing_first);
}

TEST_F(WidgetTest, ThePlainPanelOutlivesControlsAndDrawingOnTheLivePicture) {
  Start("");
  const int d = CreateDialog(40, 30, 300, 200, false);
  AddLabel(d, false, 30, 10, kLabelOutline, kLabelBody, 0, "%s", "Title");
  // Taken after the label and before the button: labels count as part of the plain panel, controls
  // do not.
  const std::vector<uint16_t> plain = GetDialog(d)->picture;
  AddButton(d, 20, 40, 120, 30, kButtonFramed, 0, "Button", "b");
  const std::vector<uint16_t> with_button = GetDialog(d)->picture;
  Dialog& g = *GetDialog(d);
  const auto expect_plain = [&](const char* when) {
    for (int y = 0; y < g.picture_height; ++y)
      for (int x = 0; x < g.pitch; ++x)
        ASSERT_EQ(PlainPixel(g, x, y), plain[y * g.pitch + x]) << when << " " << x << "," << y;
  };
  expect_plain("under the button");
  // As the main menu's grow steps do.
  KeepWholePlain(d);
  // The plain panel has to be kept before this fill, since afterwards the live picture no longer
  // holds any of its pixels.
  std::fill(g.picture.begin(), g.picture.end(), 0x1234);
  expect_plain("after the live picture was drawn over");
  RedrawControl(d, 1);
  // Row 40, column 20 is the button's upper left corner, and the 120 pixels from there are its top
  // row. They held 0x1234 until RedrawControl painted them.
  const int at = 40 * g.pitch + 20;
  EXPECT_TRUE(std::equal(g.picture.begin() + at, g.picture.begin() + at + 120, with_button.begin() + at));
}

TEST_F(WidgetTest, NamesAreComparedByTheResultsLength) {
  Start("");
  const int d = CreateDialog(0, 0, 300, 200, true);
  AddButton(d, 10, 10, 40, 20, kButtonFramed, 0, "", "LoadCancel");
  AddSlider(d, 10, 40, 64, 35, "MusicVol");
  AddSwitch(d, 10, 80, 52, 28, 1, kButtonFramed, 0, "Aus", "An", 0, "TalkOnOff");
  // Only as many characters are compared as the first string has. "Load" therefore matches
  // "LoadCancel", but not the other way round, and FindControl takes such a beginning as well.
  EXPECT_TRUE(ControlIs(d, "Load", "LoadCancel"));
  EXPECT_FALSE(ControlIs(d, "LoadCancel", "Load"));
  EXPECT_TRUE(ControlIs(d, "MusicVol", "MusicVol"));
  EXPECT_EQ(FindControl(d, "Load"), 1);
  EXPECT_EQ(FindControl(d, "Music"), 2);
  EXPECT_EQ(FindControl(d, "Save"), 0);
  EXPECT_EQ(ControlValue(d, "MusicVol"), 35);
  EXPECT_EQ(ControlValue(d, "TalkOnOff"), 1);
  // An unknown name reads as 0, the same as a switch that is off or a slider at its start.
  EXPECT_EQ(ControlValue(d, "Nothing"), 0);
}

// A dialog with three buttons, a slider and a switch, as the tests drive it.
int ControlPanel() {
  // The order of the Add calls matters: the first control is the one Enter answers with.
  const int d = CreateDialog(100, 100, 400, 260, false);
  AddButton(d, 20, 20, 100, 32, kButtonFramed, 0, "First", "First");    // 120-220, 120-152
  AddButton(d, 20, 70, 100, 32, kButtonFramed, 0, "Second", "Second");  // 120-220, 170-202
  AddSlider(d, 150, 20, 64, 32, "MusicVol");                             // 250-450, 120-150
  AddSwitch(d, 150, 70, 52, 28, 0, kButtonFramed, 0, "Off", "On", 0, "Switch");  // 250-302, 170-198
  SetDialogHotKeys(d, "q");
  return d;
}

TEST_F(WidgetTest, WhatRunDialogAnswers) {
  // `running` is what dialog_running holds once RunDialog has returned: 1 after an answer from a
  // control or hot key, 0 after a close.
  struct Case {
    const char* name;
    const char* replay;
    const char* want;
    int running;
  };
  const Case cases[] = {
      {"Enter means control 1", "200 move 400 400\n300 key RETURN\n", "First", 1},
      {"a click on a button", "200 click 170 185\n", "Second", 1},
      {"a hot key", "200 type q\n", kHotKeyResult, 1},
      {"Esc held closes", "200 keydown ESCAPE\n", kClosedResult, 0},
      {"a switch flips when released", "200 click 270 180\n", "Switch", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.replay);
    const int d = ControlPanel();
    EXPECT_EQ(RunDialog(d), c.want);
    EXPECT_EQ(Widgets().dialog_running, c.running);
    if (std::string(c.want) == kHotKeyResult) {
      EXPECT_EQ(Widgets().last_hot_char, 'q');
    }
    if (std::string(c.want) == "Switch") {
      EXPECT_EQ(ControlValue(d, "Switch"), 1);
    }
    TearDown();
    SetUp();
  }
}

TEST_F(WidgetTest, AButtonReleasedOffItIsNotActivated) {
  // Pressed on "First", dragged off, released; then Esc.
  Start("200 down left 170 135\n300 move 400 400\n400 up left 400 400\n800 keydown ESCAPE\n");
  const int d = ControlPanel();
  // Had the release at (400, 400) counted for the pressed button, "First" would have come back
  // before Esc was held at 800 ms.
  EXPECT_EQ(RunDialog(d), kClosedResult);
}

TEST_F(WidgetTest, ADialogAnswersTheScanCodesItNames) {
  Start("200 key NEXT\n");
  const int d = ControlPanel();
  const uint8_t scans[] = {0xC8, 0xD0, 0xC9, 0xD1};
  SetDialogHotScans(d, scans);
  EXPECT_EQ(RunDialog(d), kHotKeyResult);
  // Typed hot keys and scan codes share one answer, kHotKeyResult, so last_hot_scan tells which
  // key it was.
  EXPECT_EQ(Widgets().last_hot_scan, 0xD1);
}

TEST_F(WidgetTest, TheSliderFollowsTheMouseWithinItsTrack) {
  struct Case {
    const char* name;
    int to_x;
    int want;
  };
  // The knob of 32 (of 64) stands at 23 + 70 = 93 of the 200-pixel slider at 250.
  const Case cases[] = {
      {"right by 30 pixels", 380, 46},
      {"far right: the end", 427, 64},
      {"left past the start", 274, 0},
      {"not moved", 350, 32},
  };
  // Value 32 of 64 is half the track, so the full track is 140 pixels. Dragging 30 to the right
  // puts the knob 100 along, and 100 * 64 / 140 = 45.7 rounds to 46. Dragging 77 to the right
  // would give 147, held at 140 and so 64; 76 to the left would give -6, held at 0. Pressing alone
  // does not move the knob.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start("200 down left 350 135\n300 move " + std::to_string((350 + c.to_x) / 2) + " 135\n400 move " +
          std::to_string(c.to_x) + " 135\n500 up left\n");
    const int d = ControlPanel();
    EXPECT_EQ(RunDialog(d), "MusicVol");
    EXPECT_EQ(ControlValue(d, "MusicVol"), c.want);
    const Control* s = GetControl(d, FindControl(d, "MusicVol"));
    EXPECT_GE(s->knob, kSliderTrackStart);
    EXPECT_LE(s->knob, s->track_end);
    TearDown();
    SetUp();
  }
}

TEST_F(WidgetTest, TheSliderStopsFollowingWhenTheMouseLeavesIt) {
  Start("200 down left 350 135\n300 move 370 135\n400 move 380 200\n500 move 440 200\n600 up left\n");
  const int d = ControlPanel();
  EXPECT_EQ(RunDialog(d), "MusicVol");
  // The last place inside the slider is 20 pixels right of the press: 90 * 64 / 140 = 41.1, so 41.
  // The move to y 200 is below the slider and no longer counts, nor does the one after it, though
  // x goes on growing.
  EXPECT_EQ(ControlValue(d, "MusicVol"), 41);
}

TEST_F(WidgetTest, SliderValuesAndKnobsRoundTrip) {
  Start("");
  const int d = CreateDialog(0, 0, 400, 200, true);
  for (int max : {6, 64}) {
    const Control* s = GetControl(d, AddSlider(d, 10, 10, max, 0, "s"));
    for (int v = 0; v <= max; ++v) {
      // A copy is changed, so the dialog's own control keeps its value and knob.
      Control c = *s;
      c.value = v;
      // This holds as long as neighbouring values have different knob places: with a maximum of 64
      // on 140 pixels there are about 2.2 pixels to a step.
      EXPECT_EQ(SliderValue(c, SliderKnob(c)), v) << max;
    }
    EXPECT_EQ(GetControl(d, AddSlider(d, 10, 50, max, max + 9, "s"))->value, max) << "clamped";
    EXPECT_EQ(GetControl(d, AddSlider(d, 10, 90, max, -3, "s"))->value, 0) << "clamped";
  }
}

class EditTextTest : public UiTest {
 protected:
  // Edits `text` in place through the pointer given to the entry and returns it. EditText is
  // called directly, without RunDialog, and `end` receives its result: 13 when Enter ended the
  // edit, 27 for Esc.
  std::string Edit(const std::string& replay, int style, std::string text, int* end = nullptr) {
    Start(replay);
    const int d = CreateDialog(0, 0, 400, 200, true);
    const int e = AddTextEntry(d, 20, 20, 300, 26, style, 0, &text, "Name");
    const int r = EditText(d, e);
    if (end) *end = r;
    return text;
  }
};

TEST_F(EditTextTest, TypingBackspaceEnterAndEsc) {
  struct Case {
    const char* name;
    const char* replay;
    int style;
    const char* start;
    const char* want;
    int end;
  };
  // Typing goes on at the end of the starting text, so "x" grows to "xabc" and Backspace leaves
  // "xab". Esc throws the typed part away. In "..x.y" both first dots fall because the text is
  // still empty at each, while the third follows "x" and stays.
  const Case cases[] = {
      {"typed and kept", "100 type abc\n600 key RETURN\n", kEntryText, "", "abc", 13},
      {"backspace", "100 type abc\n600 key BACK\n800 key RETURN\n", kEntryText, "x", "xab", 13},
      {"esc keeps the old text", "100 type abc\n600 key ESCAPE\n", kEntryText, "old", "old", 27},
      {"no separators or escapes", "100 type a/b\\c|d\n1200 key RETURN\n", kEntryText, "", "abcd", 13},
      {"a file name starts with no dot", "100 type ..x.y\n900 key RETURN\n", kEntryFileName, "", "x.y", 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int end = 0;
    EXPECT_EQ(Edit(c.replay, c.style, c.start, &end), c.want);
    EXPECT_EQ(end, c.end);
    TearDown();
    SetUp();
  }
}

TEST(EntryCharacters, WhatATextEntryTakes) {
  for (uint8_t c : {uint8_t('a'), uint8_t('Z'), uint8_t('0'), uint8_t(' '), uint8_t('-'), uint8_t('.'),
                    uint8_t(0x84) /* a umlaut */, uint8_t(0x92) /* l stroke */, uint8_t(0xE1) /* sharp s */})
    EXPECT_TRUE(EntryAccepts(kEntryText, "x", c)) << int(c);
  for (uint8_t c : {uint8_t('/'), uint8_t('\\'), uint8_t('|'), uint8_t('='), uint8_t('<'), uint8_t(0),
                    uint8_t(8), uint8_t(13), uint8_t(27), uint8_t(0x7F), uint8_t(0xFF), uint8_t(0xB0)})
    EXPECT_FALSE(EntryAccepts(kEntryText, "x", c)) << int(c);
  // The file name style also looks at the text so far: dot and space are refused only as its first
  // character. Plain text has no such rule for the dot.
  EXPECT_FALSE(EntryAccepts(kEntryFileName, "", '.'));
  EXPECT_FALSE(EntryAccepts(kEntryFileName, "", ' '));
  EXPECT_TRUE(EntryAccepts(kEntryFileName, "a", '.'));
  EXPECT_TRUE(EntryAccepts(kEntryText, "", '.'));
}

TEST_F(WidgetTest, AClickedEntryIsEditedAndItsBufferFilled) {
  // The click opens the entry, which covers 120-420 by 120-146 on the screen. Typing then
  // continues after the "a" already in the buffer.
  Start("200 click 150 133\n400 type hi\n800 key RETURN\n");
  const int d = CreateDialog(100, 100, 400, 200, false);
  std::string text = "a";
  AddTextEntry(d, 20, 20, 300, 26, kEntryText, 0, &text, "Name");
  EXPECT_EQ(RunDialog(d), "Name");
  EXPECT_EQ(text, "ahi");
}

TEST_F(WidgetTest, ALiveEntryTakesTypingAndEnterAnswersWithIt) {
  Start("200 type ab\n500 key BACK\n700 type cd\n1100 key RETURN\n");
  const int d = CreateDialog(100, 100, 400, 200, false);
  // The button is control 1, which Enter would normally answer with. The live entry takes Enter
  // ahead of it, and takes typing without having been clicked.
  AddButton(d, 20, 80, 100, 32, kButtonFramed, 0, "Ok", "Ok");
  std::string text;
  AddTextEntry(d, 20, 20, 300, 26, kEntryFileName, kEntryLiveTyping, &text, "Name");
  EXPECT_EQ(RunDialog(d), "Name");
  EXPECT_EQ(text, "acd");
}

TEST_F(WidgetTest, AListEntryAnswersAtOnceAndOnlyOncePerPress) {
  Start("200 down left 150 135\n1000 up left\n1200 keydown ESCAPE\n");
  const int d = CreateDialog(100, 100, 400, 200, false);
  AddListEntry(d, 20, 30, 300, 22, "first", "SC034", "RowA");
  EXPECT_EQ(RunDialog(d), "RowA");
  // The press comes at 200 ms and the release at 1000. The second RunDialog thus starts with the
  // button still down and has to let that press pass until Esc.
  EXPECT_LT(testing::NowMs(), 400u) << "answered while the button is still down";
  EXPECT_EQ(RunDialog(d), kClosedResult) << "the same press is not a second choice";
}

TEST_F(WidgetTest, MessageBoxSizesAndAnswers) {
  struct Case {
    const char* text;
    int font;
    const char* replay;
    int answer;
  };
  const Case cases[] = {
      {"One line", 0, "300 key RETURN\n", 1},
      {"Two|lines", 1, "300 keydown ESCAPE\n", 0},
      {"A somewhat longer question=?", 0, "300 key ESCAPE\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Start(c.replay);
    int width = 0, height = 0;
    // Sizes are read before the replay's key at 300 ms, because MessageBox has closed its dialog
    // by the time it returns.
    At(250, [&] {
      width = GetDialog(1)->width;
      height = GetDialog(1)->height;
    });
    EXPECT_EQ(MessageBox(c.text, c.font, true, " Ja ", " Nein ", kLabelOutline, kLabelBody), c.answer);
    const std::string text = c.text;
    const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '|'));
    int widest = 0;
    // Cuts the text at its bars and keeps the widest piece. The last piece ends at text.size(),
    // which sets `a` one past it and stops the loop.
    for (size_t a = 0, b; a <= text.size(); a = b + 1) {
      b = text.find('|', a);
      if (b == std::string::npos) b = text.size();
      widest = std::max(widest, gfx::TextWidth(c.font, text.substr(a, b - a)));
    }
    // Both buttons get the width of the wider answer, measured in font 1 whatever font the text
    // has.
    const int button = std::max(gfx::TextWidth(1, " Ja "), gfx::TextWidth(1, " Nein ")) + 20;
    int want_w = std::max(widest + 40, 70 + 2 * button);
    want_w += want_w & 1;
    // "Two|lines" in font 1 needs 70 + 2 * 14 = 98 and "One line" in font 0 needs 86 + 22 = 108.
    // An odd sum is raised by one, like the width.
    int want_h = (c.font == 1 ? 70 : 86) + lines * (c.font == 1 ? 14 : 22);
    want_h += want_h & 1;
    EXPECT_EQ(width, want_w);
    EXPECT_EQ(height, want_h);
    EXPECT_EQ(Widgets().open_count, 0);
    TearDown();
    SetUp();
  }
}

TEST_F(WidgetTest, ChoiceListsAnswerWithTheEntrysText) {
  Start("300 click 320 200\n");
  const int d = ChoiceList(0, 0, "CONTINUE|EPISODE 1|EPISODE 2", true, "-Temporary Menu-");
  ASSERT_NE(d, 0);
  const Dialog* g = GetDialog(d);
  // The entries start at y 38, 27 apart; find the one under (320, 200).
  std::string want;
  // The expected entry is worked out from the layout, by height alone, so x 320 is taken to lie
  // within the entries.
  for (int i = 0; i < g->control_count; ++i) {
    const Control& c = g->controls[i];
    if (c.kind == ControlKind::ListEntry && 200 >= g->y + c.y && 200 < g->y + c.y + c.height)
      want = std::string(c.text.view());
  }
  ASSERT_FALSE(want.empty());
  // The answer is the entry's text and not its control name such as "BtnC".
  EXPECT_EQ(RunChoiceList(d), want);
  EXPECT_EQ(FindControl(d, "BtnC"), 3);
  EXPECT_NE(FindControl(d, "Exit"), 0);
  // RunChoiceList leaves the dialog open, which is why its controls could still be looked up.
  CloseDialog(d);
}

TEST_F(WidgetTest, AToolListHasNoExitAndTheFixedHeights) {
  Start("");
  const int with_gun = ToolList(10, 10, "a|b|c|d|e", false, "/3SELECT");
  EXPECT_EQ(GetDialog(with_gun)->height, 185);
  EXPECT_EQ(FindControl(with_gun, "Exit"), 0);
  CloseDialog(with_gun);
  const int without = ToolList(10, 10, "a|b|c|d", false, "/3SELECT", 240);
  // One entry fewer lowers the list by 27 pixels, from 185 to 158. The last argument sets the
  // width.
  EXPECT_EQ(GetDialog(without)->height, 158);
  EXPECT_EQ(GetDialog(without)->width, 240);
}

}  // namespace
}  // namespace vv::game
