// The dialog table: creating and closing dialogs, adding labels, pictures
// and controls, and the queries callers make on the names they gave.
#include "game/widgets.h"

#include <algorithm>
#include <cstring>

#include "game/widget_drawing.h"
#include "gfx/display.h"
#include "gfx/font.h"
#include "gfx/pixels.h"
#include "gfx/sprites.h"
#include "gfx/text.h"

namespace vv::game {
namespace {

// Two bevels and two pixels between them, 2 * 4 + 2 = 10, so the inside rectangle that labels and
// pictures are clipped to is never empty.
constexpr int kMinPanelSide = 2 * kBevelWidth + 2;

WidgetState g_widgets;

int ScreenOriginX() { return gfx::Display().view_offset_x; }

// Odd values go up by one, even ones stay: 101 gives 102, 100 gives 100.
int EvenUp(int v) { return v + (v & 1); }

// Moves only an object that is not shown yet, so calling it again leaves a visible object where it
// is.
void ShowObjectAt(int id, int x, int y) {
  if (gfx::IsDrawObjectShown(id) != 1) gfx::MoveDrawObject(id, x, y);
}

// Shows a rectangle of the live picture again, when the dialog is on screen.
void RefreshArea(Dialog& d, int x, int y, int w, int h) {
  if (gfx::IsDrawObjectShown(d.sprite) != 1 || w <= 0 || h <= 0) return;
  gfx::SpriteLayerState& s = gfx::Sprites();
  const int i = gfx::FindDrawObject(d.sprite);
  if (i < 0) return;
  // RedrawRect is given only a rectangle; the object is named beforehand through the layer's work
  // record, by index and not by id.
  s.work.current = i;
  s.work.clipped = false;
  gfx::RedrawRect(d.x + x, d.y + y, d.x + x + w, d.y + y + h, true);
}

// Reserves the next record and fills in place and name only. The caller then sets style, texts and
// values and ends with FinishControl, which creates the draw object and paints. Null means the
// dialog is not open or already has fifty controls.
Control* AddControl(int dialog, int x, int y, int width, int height, ControlKind kind, std::string_view name) {
  Dialog* d = GetDialog(dialog);
  if (!d || d->control_count >= kMaxControls) return nullptr;
  Control& c = d->controls[d->control_count];
  c = Control{};
  c.number = static_cast<uint16_t>(d->control_count + 1);
  c.kind = kind;
  // Controls stay inside their panel.
  c.x = std::clamp(x, 0, d->width);
  c.y = std::clamp(y, 0, d->height);
  // The room left of the right edge wins over the rounded width: in a panel 200 wide, x 190 and
  // width 31 give 32, then 10. A control placed at or past the edge ends up with width 0.
  c.width = std::clamp(EvenUp(std::max(width, 0)), 0, d->width - c.x);
  c.height = std::clamp(height, 0, d->height - c.y);
  // The last controls share a depth rather than reach the next dialog's panel.
  c.depth = d->depth + std::min<int>(c.number, kDialogDepthStep - 1);
  c.name.Set(name);
  ++d->control_count;
  return &c;
}

// A free record keeps its pictures' memory for the next dialog of its
// number: opening a dialog then costs no allocation.
void ClearRecord(Dialog& d) {
  // The buffers are moved out before the record is overwritten and moved back after it. They keep
  // their size and old pixels, so a new dialog has to draw over them.
  std::vector<uint16_t> picture = std::move(d.picture), plain = std::move(d.plain);
  std::vector<uint64_t> tiles = std::move(d.plain_tiles);
  // This also sets the number to 0, which marks the record free and makes GetDialog answer null
  // for it.
  d = Dialog{};
  d.picture = std::move(picture);
  d.plain = std::move(plain);
  d.plain_tiles = std::move(tiles);
}

// The tallest glyph of the text, escapes counted too (they only ask for more).
int TallestGlyph(int font, std::string_view text) {
  const gfx::BitmapFont& f = gfx::Font(font);
  int h = 0;
  // The cast matters for letters above 0x7F, which would be negative where char is signed.
  for (char c : text) h = std::max<int>(h, gfx::GlyphOf(f, static_cast<uint8_t>(c)).height);
  return h;
}

// The control has no pixels of its own: its object points into the dialog's picture at y * pitch +
// x, so x 20, y 10 and pitch 204 start at pixel 2060. The object is created before RedrawControl,
// which looks up its sprite id.
int FinishControl(int dialog, Control& c) {
  Dialog* d = GetDialog(dialog);
  c.sprite = gfx::CreatePixelObject(d->picture.data() + static_cast<size_t>(c.y) * d->pitch + c.x, c.depth, c.width,
                                    c.height, d->pitch);
  RedrawControl(dialog, c.number);
  return c.number;
}

}  // namespace

WidgetState& Widgets() { return g_widgets; }

// Numbers without an open dialog are passed over by CloseDialog. The pump, the slider frame and
// the sound banks keep their values.
void ResetWidgets() {
  for (int n = kMaxDialogs; n >= 1; --n) CloseDialog(n);
  WidgetState& w = g_widgets;
  w.open_count = 0;
  w.dialog_running = 0;
  w.widget_drawing = 0;
  w.last_hot_char = w.last_hot_scan = 0;
  w.caret_phase = -1;
}

void InitWidgets(int (*pump)()) {
  ResetWidgets();
  g_widgets.pump = pump;
}

// Null for a number out of range or a free record; the functions here rely on that to do nothing
// for a closed dialog.
Dialog* GetDialog(int dialog) {
  if (dialog < 1 || dialog > kMaxDialogs) return nullptr;
  Dialog& d = g_widgets.dialogs[dialog - 1];
  return d.number ? &d : nullptr;
}

// Control numbers start at 1, so the 0 FindControl gives for no match leads to null here.
Control* GetControl(int dialog, int control) {
  Dialog* d = GetDialog(dialog);
  if (!d || control < 1 || control > d->control_count) return nullptr;
  return &d->controls[control - 1];
}

// Returns the new dialog's number, or 0 when number ten is in use. The number is one above the
// highest open dialog: with 1 and 3 open the next is 4, and 2 stays free until 3 is closed.
int CreateDialog(int x, int y, int width, int height, bool centre) {
  WidgetState& w = g_widgets;
  if (w.open_count >= kMaxDialogs) return 0;
  const int number = w.open_count + 1;
  Dialog& d = w.dialogs[number - 1];
  ClearRecord(d);
  d.number = static_cast<uint16_t>(number);
  // The panel fits the screen: at most 640 x 480, and never off its edges.
  d.width = std::clamp(EvenUp(width), kMinPanelSide, gfx::kScreenWidth);
  d.height = std::clamp(height, kMinPanelSide, gfx::kScreenHeight);
  if (centre) {
    // Centring uses the adjusted size: a width of 301 has become 302, so x is (640 - 302) / 2 =
    // 169.
    x = (gfx::kScreenWidth - d.width) / 2;
    y = (gfx::kScreenHeight - d.height) / 2;
  }
  // The position is limited in screen coordinates first and the display origin added afterwards.
  // The size was limited above, so the upper bound cannot be negative, which std::clamp requires.
  d.x = std::clamp(x, 0, gfx::kScreenWidth - d.width) + ScreenOriginX();
  d.y = std::clamp(y, 0, gfx::kScreenHeight - d.height);
  // Dialog 1 lies at 1050 and dialog 2 at 1100; the controls of dialog 1 take 1051 to 1099 between
  // them.
  d.depth = number * kDialogDepthStep + kDialogDepthBase;
  d.pitch = d.width + kShadowWidth;
  d.picture_height = d.height + kShadowWidth;
  // Every pixel is captured from the screen before it is drawn on.
  d.picture.resize(static_cast<size_t>(d.pitch) * d.picture_height);
  DrawPanel(d);
  // The object is handed the address of the pixels, so the picture is sized before this and must
  // not be reallocated while the dialog is open.
  d.sprite = gfx::CreatePixelObject(d.picture.data(), d.depth, d.pitch, d.picture_height, d.pitch);
  w.open_count = number;
  return number;
}

void SetDialogHotKeys(int dialog, std::string_view keys) {
  Dialog* d = GetDialog(dialog);
  if (!d) return;
  // Clearing first removes the rest of a longer earlier list. Keys past the tenth are dropped.
  std::memset(d->hot_keys, 0, sizeof d->hot_keys);
  std::memcpy(d->hot_keys, keys.data(), std::min<size_t>(keys.size(), kMaxHotKeys));
}

void SetDialogHotScans(int dialog, std::span<const uint8_t> scans) {
  Dialog* d = GetDialog(dialog);
  if (!d) return;
  std::memset(d->hot_scans, 0, sizeof d->hot_scans);
  std::copy_n(scans.begin(), std::min<size_t>(scans.size(), kMaxHotKeys), d->hot_scans);
}

void SetDialogIdle(int dialog, DialogIdleRoutine idle) {
  if (Dialog* d = GetDialog(dialog)) d->idle = idle;
}

void TintDialog(int dialog, uint16_t colour, int level) {
  Dialog* d = GetDialog(dialog);
  if (!d) return;
  level = std::clamp(level, 0, 32);
  // The panel without its shadow strips; the plain picture only once it keeps something.
  if (std::any_of(d->plain_tiles.begin(), d->plain_tiles.end(), [](uint64_t t) { return t != 0; }))
    gfx::TintRect(colour, level, d->width, d->height, d->pitch, d->plain.data());
  gfx::TintRect(colour, level, d->width, d->height, d->pitch, d->picture.data());
  // The tint is remembered because AddLabelV restores the plain panel under a new label and has to
  // tint that strip again.
  d->tinted = true;
  d->tint_colour = colour;
  d->tint_level = level;
}

// Draws into the plain picture and then copies the strip to the live one, so controls redrawn
// later still have the label beneath them. The result is the full text width, even when the text
// is clipped.
int AddLabelV(int dialog, bool centre, int x, int y, uint16_t outline, uint16_t body, int font, const char* format,
              va_list args) {
  Dialog* d = GetDialog(dialog);
  if (!d || !format) return 0;
  char line[gfx::kTextLineBytes];
  const std::string_view text(line, static_cast<size_t>(gfx::FormatTextV(line, format, args)));
  const int tw = gfx::TextWidth(font, text);
  // Centring replaces the caller's x: a text 80 wide in a panel 200 wide starts at 60.
  if (centre) x = CentreOffset(d->width, tw);
  const int strip_h = font == gfx::kSmallFont ? kSmallLabelStripHeight : kLabelStripHeight;
  // A new label erases an older one at its place, then draws its shadow,
  // the tint and the text, all clipped to the panel's inside.
  // Glyphs may reach below the strip and, with a narrow spacing, past its
  // ends: every row the text or its shadow can touch keeps its plain panel.
  KeepPlain(*d, 0, y, d->pitch, std::max(strip_h, TallestGlyph(font, text)) + 1);
  ReplainStrip(*d, x, y, tw, strip_h);
  const int ix = kBevelWidth, iy = kBevelWidth;
  // The target begins at the panel's pixel (4, 4), so positions passed to it are lowered by the
  // bevel: a label at x 20 is drawn at 16.
  const gfx::TextTarget inside{d->plain.data() + static_cast<size_t>(iy) * d->pitch + ix, d->pitch,
                               d->width - 2 * kBevelWidth, d->height - 2 * kBevelWidth};
  // The shadow lies one pixel right and down. It is drawn before the tint, so the tint covers it
  // too.
  gfx::DrawShadedText(x + 1 - ix, y + 1 - iy, 10, 6, inside, font, text);
  if (d->tinted) {
    // The tint gets panel coordinates and no clipping target, so its corners are limited here: x
    // -5 with a text 50 wide tints columns 4 to 44.
    const int x0 = std::clamp(x, ix, d->width - ix), y0 = std::clamp(y, iy, d->height - iy);
    const int x1 = std::clamp(x + tw, ix, d->width - ix), y1 = std::clamp(y + strip_h, iy, d->height - iy);
    // A strip wholly outside the bevels collapses to no width or no height and is skipped.
    if (x1 > x0 && y1 > y0)
      gfx::TintRect(d->tint_colour, d->tint_level, x1 - x0, y1 - y0, d->pitch,
                    d->plain.data() + static_cast<size_t>(y0) * d->pitch + x0);
  }
  // The text comes after the tint and so keeps the colours the caller asked for.
  gfx::DrawText(x - ix, y - iy, outline, body, inside, font, text);
  // The extra row and column take in the shadow.
  CopyPlainToLive(*d, x, y, tw + 1, strip_h + 1);
  RefreshArea(*d, x, y, tw + 1, strip_h + 1);
  return tw;
}

int AddLabel(int dialog, bool centre, int x, int y, uint16_t outline, uint16_t body, int font, const char* format,
             ...) {
  va_list args;
  va_start(args, format);
  const int w = AddLabelV(dialog, centre, x, y, outline, body, font, format, args);
  va_end(args);
  return w;
}

void AddPicture(int dialog, int x, int y, const gfx::Image16& picture) {
  Dialog* d = GetDialog(dialog);
  if (!d || picture.Empty()) return;
  // The part inside the bevels is worked out first. A picture 50 wide at x -6 gives x0 = 4 and x1
  // = 44, so 40 columns are copied, starting at source column 10.
  const int x0 = std::max(x, kBevelWidth), y0 = std::max(y, kBevelWidth);
  const int x1 = std::min(x + picture.width, d->width - kBevelWidth);
  const int y1 = std::min(y + picture.height, d->height - kBevelWidth);
  if (x1 <= x0 || y1 <= y0) return;
  // The plain panel has to be in place before the copy, since transparent pixels leave what is
  // already there.
  KeepPlain(*d, x0, y0, x1 - x0, y1 - y0);
  gfx::CopyRectTransparent(x0 - x, y0 - y, x1 - x0, y1 - y0, picture.width, picture.pixels, x0, y0, d->pitch,
                           d->plain.data());
  CopyPlainToLive(*d, x0, y0, x1 - x0, y1 - y0);
  RefreshArea(*d, x0, y0, x1 - x0, y1 - y0);
}

int AddButton(int dialog, int x, int y, int width, int height, int style, int flag, std::string_view caption,
              std::string_view name) {
  Control* c = AddControl(dialog, x, y, width, height, ControlKind::Button, name);
  if (!c) return 0;
  // What the control shows is set before FinishControl, which paints it at once.
  c->style = style;
  c->flag = flag;
  c->text.Set(caption);
  return FinishControl(dialog, *c);
}

int AddSwitch(int dialog, int x, int y, int width, int height, int state, int style, int flag,
              std::string_view off_caption, std::string_view on_caption, int, std::string_view name) {
  Control* c = AddControl(dialog, x, y, width, height, ControlKind::Switch, name);
  if (!c) return 0;
  // Any non-zero state counts as on, so ControlValue answers 0 or 1.
  c->state = state ? 1 : 0;
  c->style = style;
  c->flag = flag;
  c->text.Set(off_caption);
  c->second_text.Set(on_caption);
  return FinishControl(dialog, *c);
}

int AddSlider(int dialog, int x, int y, int maximum, int value, std::string_view name) {
  const gfx::Image16& frame = Widgets().slider_frame;
  const int width = frame.Empty() ? kDefaultSliderFrameWidth : frame.width;
  Control* c = AddControl(dialog, x, y, width, kSliderHeight, ControlKind::Slider, name);
  if (!c) return 0;
  // A negative maximum becomes 0, which keeps the bounds of the next clamp in order.
  c->maximum = std::max(maximum, 0);
  c->value = std::clamp(value, 0, c->maximum);
  // Measured on the width the control really got: 200 gives 200 - 23 - 14 = 163. A slider too
  // narrow for that has its end at the start, 23.
  c->track_end = std::max(c->width - kSliderTrackStart - kSliderKnobWidth, kSliderTrackStart);
  // The knob is derived from the record, so range, value and track end are filled in first.
  c->knob = SliderKnob(*c);
  return FinishControl(dialog, *c);
}

int AddTextEntry(int dialog, int x, int y, int width, int height, int style, int flag, std::string* text,
                 std::string_view name) {
  Control* c = AddControl(dialog, x, y, width, height, ControlKind::TextEntry, name);
  if (!c) return 0;
  c->style = style;
  c->flag = flag;
  // Only the pointer is kept, so the caller's string has to live as long as the control may use
  // it.
  c->bound = text;
  // Only what an entry could have taken is shown.
  std::string kept;
  // Each character is judged against what was kept so far, so in a file name "..a b" becomes "a
  // b". At most fifty characters are kept, and the caller's string is not changed.
  if (text)
    for (char ch : *text)
      if (kept.size() < kCaptionLength && EntryAccepts(style, kept, static_cast<uint8_t>(ch))) kept += ch;
  c->text.Set(kept);
  return FinishControl(dialog, *c);
}

int AddListEntry(int dialog, int x, int y, int width, int height, std::string_view caption,
                 std::string_view right_text, std::string_view name) {
  Control* c = AddControl(dialog, x, y, width, height, ControlKind::ListEntry, name);
  if (!c) return 0;
  c->text.Set(caption);
  c->second_text.Set(right_text);
  return FinishControl(dialog, *c);
}

// True when the result is the beginning of the name: "Can" matches "Cancel", but not the other way
// round. An empty result matches every name.
bool ControlIs(int, std::string_view result, std::string_view name) {
  return name.substr(0, result.size()) == result;
}

// Here the given name may be the shorter one: the first control, in order of creation, whose name
// begins with it is found. An empty name finds control 1 if there is one.
int FindControl(int dialog, std::string_view name) {
  Dialog* d = GetDialog(dialog);
  if (!d) return 0;
  for (int i = 0; i < d->control_count; ++i)
    if (d->controls[i].name.view().substr(0, name.size()) == name) return i + 1;
  return 0;
}

// 0 may be a real value, but it is also the answer for an unknown name and for kinds without a
// value.
int ControlValue(int dialog, std::string_view name) {
  const Control* c = GetControl(dialog, FindControl(dialog, name));
  if (!c) return 0;
  if (c->kind == ControlKind::Slider) return c->value;
  if (c->kind == ControlKind::Switch) return c->state;
  return 0;
}

// The picture is always painted, even while the dialog is hidden, so the control is up to date
// when it appears.
void RedrawControl(int dialog, int control) {
  Dialog* d = GetDialog(dialog);
  Control* c = GetControl(dialog, control);
  if (!d || !c) return;
  DrawControl(*d, *c, false);
  if (gfx::IsDrawObjectShown(d->sprite) == 1) {
    // A control added while its dialog is visible has no place on the surface yet, so it is moved
    // there instead of refreshed.
    if (gfx::IsDrawObjectShown(c->sprite) == 1) gfx::RefreshDrawObject(gfx::FindDrawObject(c->sprite));
    else gfx::MoveDrawObject(c->sprite, d->x + c->x, d->y + c->y);
  }
}

void SetControlText(int dialog, int control, std::string_view text, std::string_view right_text) {
  Control* c = GetControl(dialog, control);
  if (!c) return;
  c->text.Set(text);
  // Written even when the caller leaves it out, which empties a switch's second caption or a list
  // entry's right column.
  c->second_text.Set(right_text);
  RedrawControl(dialog, control);
}

void SetListEntrySelected(int dialog, int control, bool selected) {
  Control* c = GetControl(dialog, control);
  // An unchanged state costs no redraw.
  if (!c || c->selected == selected) return;
  c->selected = selected;
  RedrawControl(dialog, control);
}

void ShowDialogObjects(int dialog) {
  Dialog* d = GetDialog(dialog);
  if (!d) return;
  ShowObjectAt(d->sprite, d->x, d->y);
  for (int i = 0; i < d->control_count; ++i) {
    const Control& c = d->controls[i];
    ShowObjectAt(c.sprite, d->x + c.x, d->y + c.y);
  }
}

// The draw objects go first, controls before the panel, because their ids are stored in the record
// that is cleared next. Closing a dialog that is not open does nothing.
void CloseDialog(int dialog) {
  WidgetState& w = g_widgets;
  Dialog* d = GetDialog(dialog);
  if (!d) return;
  for (int i = d->control_count - 1; i >= 0; --i) gfx::DeleteDrawObject(d->controls[i].sprite);
  gfx::DeleteDrawObject(d->sprite);
  ClearRecord(*d);
  // The count follows the highest dialog still open, so a dialog closed out
  // of order never hands its number to a new dialog over a live one.
  int top = 0;
  // With 1, 2 and 3 open, closing 2 leaves the count at 3; closing 3 after that brings it down to
  // 1, and the next dialog is number 2.
  for (int n = 1; n <= kMaxDialogs; ++n)
    if (w.dialogs[n - 1].number) top = n;
  w.open_count = top;
}

// Halves round down: 50 in 101 gives 25. Something as wide as the space or wider starts at 0.
int CentreOffset(int width, int inner) { return inner < width ? (width - inner) / 2 : 0; }

bool EntryAccepts(int style, std::string_view text_so_far, uint8_t c) {
  if (style == kEntryFileName && text_so_far.empty() && (c == '.' || c == ' ')) return false;
  // The range also keeps 0 away from strchr, which would find it as the end of the list and not as
  // a character.
  if (c >= 0x20 && c < 0x7F) {
    // The escape, the line separator, the path separators and the blank glyphs.
    return std::strchr("/\\|<=>[^{}~", c) == nullptr;
  }
  // The national letters of the fonts' code page.
  static constexpr uint8_t kLetters[] = {0x81, 0x82, 0x84, 0x86, 0x8D, 0x8E, 0x8F, 0x90, 0x91, 0x92, 0x94, 0x95,
                                         0x98, 0x99, 0x9A, 0x9C, 0x9E, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6,
                                         0xA7, 0xE1};
  // Whatever is not listed is refused, control characters and 0x7F included.
  return std::find(std::begin(kLetters), std::end(kLetters), c) != std::end(kLetters);
}

}  // namespace vv::game
