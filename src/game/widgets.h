// The interface widgets: up to ten stacked dialogs, each a bevelled panel
// drawn over the captured screen, with labels, pictures and up to fifty
// controls (buttons, text entries, sliders, switches, list entries) that are
// draw objects of the sprite layer; RunDialog waits for one to be activated.
#pragma once

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/image.h"
#include "scene/fixed_name.h"

namespace vv::game {

inline constexpr int kMaxDialogs = 10;
inline constexpr int kMaxControls = 50;
inline constexpr int kDialogDepthBase = 1000;
inline constexpr int kDialogDepthStep = 50;
// What a dialog captures under itself: only the layers below dialogs.
inline constexpr int kCaptureDepthLimit = 1000;
inline constexpr int kBevelWidth = 4;
inline constexpr int kShadowWidth = 4;
inline constexpr int kMaxHotKeys = 10;
inline constexpr size_t kCaptionLength = 50;
// The switch's "on" caption, or the right-hand column of a list entry.
inline constexpr size_t kSecondTextLength = 24;
inline constexpr size_t kControlNameLength = 20;
inline constexpr int kLabelStripHeight = 22;       // font 0
inline constexpr int kSmallLabelStripHeight = 14;  // font 1
// The plain picture is kept in runs of this many pixels of a row.
inline constexpr int kPlainTileWidth = 16;

// The slider: "RAMA.BM" is its frame; the knob's left edge runs along the
// track from 23 pixels right of the slider's x to 23 + 14 pixels short of
// the frame's right end; the slider reacts 30 pixels high.
inline constexpr int kSliderTrackStart = 23;
inline constexpr int kSliderKnobWidth = 14;
inline constexpr int kSliderKnobHeight = 24;
inline constexpr int kSliderHeight = 30;
inline constexpr int kDefaultSliderFrameWidth = 200;  // without a "RAMA.BM"

// The caret of a text entry changes every 7 steps of 10 ms.
inline constexpr int kCaretStepMs = 10;
inline constexpr int kCaretSteps = 7;

// Label colours of the game's dialogs.
inline constexpr uint16_t kLabelOutline = 0x0001;
inline constexpr uint16_t kLabelBody = 0xFFFF;
inline constexpr uint16_t kTitleBody = 0xFFE0;

// RunDialog's answers besides control names.
inline constexpr const char* kHotKeyResult = "KEY ";
inline constexpr const char* kClosedResult = "/0";

enum class ControlKind : uint16_t { Button = 0, TextEntry = 1, Slider = 2, Switch = 3, ListEntry = 4 };

// Button styles: 1 the framed button; 2 and 3 the same face with an arrow
// pointing up or down instead of a caption.
inline constexpr int kButtonFramed = 1;
inline constexpr int kButtonArrowUp = 2;
inline constexpr int kButtonArrowDown = 3;
// Text entry styles: 1 any text; 2 a file name (no leading "."). Flag 1:
// the entry takes what is typed while its dialog runs, without a click.
inline constexpr int kEntryText = 1;
inline constexpr int kEntryFileName = 2;
inline constexpr int kEntryLiveTyping = 1;

struct Control {
  uint16_t number = 0;  // 1-50
  int sprite = -1;      // draw object id
  int depth = 0;
  int x = 0, y = 0;     // inside the dialog
  int width = 0, height = 0;
  ControlKind kind = ControlKind::Button;
  int style = 0;
  int flag = 0;
  // Slider: knob position (offset of the knob's left edge), range end, value.
  int knob = 0, maximum = 0, value = 0;
  int track_end = 0;
  int state = 0;        // switch: 0 off, 1 on
  bool selected = false;  // list entry drawn highlighted
  scene::FixedName<kCaptionLength> text;
  scene::FixedName<kSecondTextLength> second_text;
  std::string* bound = nullptr;  // text entry: the caller's text (not owned)
  scene::FixedName<kControlNameLength> name;
};

// A routine RunDialog calls on the main thread on every pass of its wait.
using DialogIdleRoutine = void (*)();

struct Dialog {
  uint16_t number = 0;  // 0: the record is free
  int sprite = -1;
  int x = 0, y = 0;          // on the work surface (the display origin added)
  int width = 0, height = 0; // the panel; the picture adds the drop shadow
  int depth = 0;
  // Every dialog owns its picture: the live one the draw objects show, and
  // the plain panel (frame, tint, labels, pictures) that controls are drawn on.
  // The plain one is only kept where a control, label or picture was drawn:
  // everywhere else the live picture still shows the plain panel, so the
  // copy is put off until something is drawn over it (PlainPixel reads it).
  std::vector<uint16_t> picture;
  std::vector<uint16_t> plain;
  // One word a picture row; bit t: columns [t, t + 1) x kPlainTileWidth of
  // `plain` hold the plain panel.
  std::vector<uint64_t> plain_tiles;
  int pitch = 0;                  // width + shadow
  int picture_height = 0;         // height + shadow
  int control_count = 0;
  Control controls[kMaxControls];
  char hot_keys[kMaxHotKeys] = {};
  uint8_t hot_scans[kMaxHotKeys] = {};
  bool tinted = false;
  uint16_t tint_colour = 0;
  int tint_level = 0;
  DialogIdleRoutine idle = nullptr;

  gfx::Image16 Picture() { return {pitch, picture_height, picture.data()}; }
};

struct WidgetState {
  Dialog dialogs[kMaxDialogs];  // dialog n is dialogs[n - 1]
  int open_count = 0;
  // Read by the main menu's timer routine.
  std::atomic<int> dialog_running{0};  // `DialogRunning`
  std::atomic<int> widget_drawing{0};  // `WidgetDrawing`
  int (*pump)() = nullptr;             // the wait routine
  gfx::Image16 slider_frame;           // "RAMA.BM" of the global assets
  std::span<const uint8_t> effect_bank;  // "SFX.S16": heard while "SFXVol" moves
  std::span<const uint8_t> speech_bank;  // "TALK.S16": heard while "TalkVol" moves
  // The hot key that made RunDialog answer "KEY ": a character, or a scan code.
  uint8_t last_hot_char = 0;
  uint8_t last_hot_scan = 0;
  // The caret phase a live-typing entry was last drawn with.
  int caret_phase = -1;
};

WidgetState& Widgets();
// Closes every dialog (deleting its draw objects) and clears the table.
void ResetWidgets();

// Start-up: the tables and the routine every waiting loop turns.
void InitWidgets(int (*pump)());

// Creation. Positions of labels and controls are relative to the dialog.
int CreateDialog(int x, int y, int width, int height, bool centre);
void SetDialogHotKeys(int dialog, std::string_view keys);
// Scan codes (arrows, pages, Home, End, Delete) that also end RunDialog with
// "KEY "; the scan code is in Widgets().last_hot_scan.
void SetDialogHotScans(int dialog, std::span<const uint8_t> scans);
void SetDialogIdle(int dialog, DialogIdleRoutine idle);
void TintDialog(int dialog, uint16_t colour, int level);
// Draws the formatted text; returns its width (0 when nothing was drawn).
int AddLabel(int dialog, bool centre, int x, int y, uint16_t outline, uint16_t body, int font, const char* format,
             ...);
int AddLabelV(int dialog, bool centre, int x, int y, uint16_t outline, uint16_t body, int font, const char* format,
              va_list args);
void AddPicture(int dialog, int x, int y, const gfx::Image16& picture);
// Each returns the control's number, or 0 when it was not added.
int AddButton(int dialog, int x, int y, int width, int height, int style, int flag, std::string_view caption,
              std::string_view name);
int AddSwitch(int dialog, int x, int y, int width, int height, int state, int style, int flag,
              std::string_view off_caption, std::string_view on_caption, int flag2, std::string_view name);
int AddSlider(int dialog, int x, int y, int maximum, int value, std::string_view name);
int AddTextEntry(int dialog, int x, int y, int width, int height, int style, int flag, std::string* text,
                 std::string_view name);
int AddListEntry(int dialog, int x, int y, int width, int height, std::string_view caption,
                 std::string_view right_text, std::string_view name);

// Running.
std::string RunDialog(int dialog);
// Edits the entry's text; returns 13 (Enter: the text is kept) or 27 (Esc).
int EditText(int dialog, int control);

// Queries and changes.
bool ControlIs(int dialog, std::string_view result, std::string_view name);
int ControlValue(int dialog, std::string_view name);
int FindControl(int dialog, std::string_view name);
Control* GetControl(int dialog, int control);
Dialog* GetDialog(int dialog);
// Changes a control's texts or state and redraws it.
void SetControlText(int dialog, int control, std::string_view text, std::string_view right_text = {});
void SetListEntrySelected(int dialog, int control, bool selected);
void RedrawControl(int dialog, int control);
// Shows the panel and its controls where they belong (RunDialog's first step).
void ShowDialogObjects(int dialog);
// A pixel of the plain panel (x, y inside the picture, which it must be).
uint16_t PlainPixel(const Dialog& d, int x, int y);
// For a caller about to draw into the live picture itself: the plain
// panel is kept whole first.
void KeepWholePlain(int dialog);
void CloseDialog(int dialog);

int CentreOffset(int width, int inner);

// The characters a text entry takes (file names also refuse a leading ".").
bool EntryAccepts(int style, std::string_view text_so_far, uint8_t c);

}  // namespace vv::game
