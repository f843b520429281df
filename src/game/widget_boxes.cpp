// Message boxes and lists built from the widget table.
#include "game/widget_boxes.h"

#include <algorithm>
#include <vector>

#include "game/widgets.h"
#include "gfx/font.h"
#include "gfx/text.h"
#include "input/keyboard.h"
#include "platform/keys.h"
#include "shell/app.h"
#include "shell/window.h"

namespace vv::game {
namespace {

// Builds message boxes and lists as dialogs of the widget table and turns the player's answer into
// a number or a text. Box and List only create the dialog and its controls and return its handle,
// 0 on failure. MessageBox and InfoBox also run and close their dialog, while a caller of
// ChoiceList or ToolList passes the handle to RunChoiceList and closes it afterwards, as
// EpisodeMenu does. Answers come back from RunDialog as control names, so the names given here
// must match those tested later.
constexpr char kEscapeChar = 27;

// The parts are views into the given text, which has to outlive them. There is always at least one
// part: "A||B" gives "A", an empty part and "B", and an empty text gives one empty part.
std::vector<std::string_view> Split(std::string_view text) {
  std::vector<std::string_view> parts;
  for (;;) {
    const size_t bar = text.find('|');
    parts.push_back(text.substr(0, bar));
    if (bar == std::string_view::npos) break;
    text.remove_prefix(bar + 1);
  }
  return parts;
}

// Rounds an odd size up to the next even one: 85 becomes 86, 84 stays.
int EvenUp(int v) { return v + (v & 1); }

bool Pump() {
  auto pump = Widgets().pump;
  // True tells WaitWhile to give up. It is also the answer without a pump, since the wait would
  // otherwise loop with no messages handled.
  return pump ? pump() != 0 : true;
}

template <class Held>
void WaitWhile(Held held) {
  while (held())
    if (Pump()) return;
}

// The box of MessageBox and InfoBox; returns its dialog.
int Box(std::string_view text, int font, bool centre_lines, std::string_view ok, std::string_view cancel,
        bool with_cancel, uint16_t outline, uint16_t body) {
  const auto lines = Split(text);
  const bool small = font == gfx::kSmallFont;
  const int line_h = small ? kSmallLabelStripHeight : kLabelStripHeight;
  int widest = 0;
  for (auto l : lines) widest = std::max(widest, gfx::TextWidth(font, l));
  int button_w = gfx::TextWidth(gfx::kSmallFont, ok);
  if (with_cancel) button_w = std::max(button_w, gfx::TextWidth(gfx::kSmallFont, cancel));
  button_w += 20;
  const int button_h = small ? 24 : 32;
  // Takes the wider of the text with 20 pixels on each side and two buttons with a gap of 30
  // between them. With a text of 200 and buttons of 60 that is max(240, 190) = 240. Room for two
  // buttons is kept even when there is only one.
  const int width = EvenUp(std::max(widest + 40, 40 + 30 + 2 * button_w));
  const int height = EvenUp((small ? 70 : 86) + static_cast<int>(lines.size()) * line_h);
  const int d = CreateDialog(0, 0, width, height, true);
  if (!d) return 0;
  // The layout below uses the size the dialog really has, not the one asked for.
  const int w = GetDialog(d)->width, h = GetDialog(d)->height;
  const int top = small ? 16 : 20;
  // The lines go in as arguments of "%s", so a percent sign in a text is shown as it is.
  for (size_t i = 0; i < lines.size(); ++i)
    AddLabel(d, centre_lines, 20, top + static_cast<int>(i) * line_h, outline, body, font, "%s",
             std::string(lines[i]).c_str());
  const int by = h - button_h - (small ? 12 : 16);
  if (with_cancel) {
    // The buttons stand 15 pixels either side of the middle: in a box 240 wide, buttons of 60
    // cover 45 to 105 and 135 to 195.
    AddButton(d, w / 2 - 15 - button_w, by, button_w, button_h, kButtonFramed, 0, ok, "BtOk");
    AddButton(d, w / 2 + 15, by, button_w, button_h, kButtonFramed, 0, cancel, "BtCl");
  } else {
    AddButton(d, CentreOffset(w, button_w), by, button_w, button_h, kButtonFramed, 0, ok, "BtOk");
  }
  SetDialogHotKeys(d, std::string_view(&kEscapeChar, 1));
  return d;
}

int List(int x, int y, std::string_view entries, bool centre, std::string_view title, int width, bool with_exit) {
  auto items = Split(entries);
  // Entries beyond kMaxChoices are dropped without notice.
  if (items.size() > kMaxChoices) items.resize(kMaxChoices);
  const int n = static_cast<int>(items.size());
  int widest = gfx::TextWidth(gfx::kSmallFont, title);
  for (auto e : items) widest = std::max(widest, gfx::TextWidth(gfx::kSmallFont, e));
  // A width of 0 or less means fitting the widest of title and entries, with 40 to spare. A
  // positive width is used as given, even if a text is wider.
  if (width <= 0) width = widest + 40;
  const int exit_y = kChoiceFirstY + n * kChoiceSpacing + 8;
  const int height = with_exit ? exit_y + 24 + 12 : kChoiceFirstY + n * kChoiceSpacing + 12;
  const int d = CreateDialog(x, y, width, height, centre);
  if (!d) return 0;
  const int w = GetDialog(d)->width;
  AddLabel(d, true, 0, 12, kChoiceTitleOutline, kChoiceTitleBody, gfx::kSmallFont, "%s", std::string(title).c_str());
  for (int i = 0; i < n; ++i) {
    // Entry 0 is named "BtnA", entry 2 "BtnC". RunChoiceList recognises entries by these four
    // characters.
    const char name[] = {'B', 't', 'n', static_cast<char>('A' + i), '\0'};
    AddListEntry(d, 12, kChoiceFirstY + i * kChoiceSpacing - 4, w - 24, 22, items[i], {}, name);
  }
  if (with_exit) AddButton(d, CentreOffset(w, 100), exit_y, 100, 24, kButtonFramed, 0, "Exit", "Exit");
  return d;
}

}  // namespace

int MessageBox(std::string_view text, int font, bool centre_lines, std::string_view ok, std::string_view cancel,
               uint16_t outline, uint16_t body) {
  const int d = Box(text, font, centre_lines, ok, cancel, true, outline, body);
  if (!d) return 0;
  int answer = 0;
  for (;;) {
    const std::string r = RunDialog(d);
    // A hot key does not answer the question; the same dialog simply runs again.
    if (r == kHotKeyResult) continue;
    // Only "BtOk" gives 1. Cancelling and closing give 0, the same as a box that could not be
    // created.
    answer = r == "BtOk" ? 1 : 0;
    if (r == "BtOk" || r == "BtCl" || r == kClosedResult) break;
  }
  CloseDialog(d);
  return answer;
}

void InfoBox(std::string_view text, int font, bool centre_lines, std::string_view ok, uint16_t outline,
             uint16_t body) {
  const int d = Box(text, font, centre_lines, ok, {}, false, outline, body);
  if (!d) return;
  for (;;) {
    const std::string r = RunDialog(d);
    if (r == "BtOk" || r == kClosedResult) break;
  }
  CloseDialog(d);
}

int ChoiceList(int x, int y, std::string_view entries, bool centre, std::string_view title, int width) {
  return List(x, y, entries, centre, title, width, true);
}

int ToolList(int x, int y, std::string_view entries, bool centre, std::string_view title, int width) {
  return List(x, y, entries, centre, title, width, false);
}

std::string RunChoiceList(int dialog) {
  if (!GetDialog(dialog)) return {};
  for (;;) {
    const std::string r = RunDialog(dialog);
    if (r == kHotKeyResult) continue;
    // A copy of the entry's text, so it stays valid after the caller closes the dialog. It remains
    // empty for the "Exit" button, which also has four letters but not the "Btn" prefix, and for a
    // closed dialog.
    std::string chosen;
    if (r.size() == 4 && r.compare(0, 3, "Btn") == 0)
      if (const Control* c = GetControl(dialog, FindControl(dialog, r))) chosen = std::string(c->text.view());
    // The press that chose stays with the list, not with whatever lies below.
    WaitWhile([] { return shell::Window().left_button != 0; });
    return chosen;
  }
}

int EpisodeMenu() {
  static constexpr std::string_view kEntries[] = {"CONTINUE", "EPISODE 1", "EPISODE 2", "EPISODE 3", "EPISODE 4"};
  const int d = ChoiceList(5, 5, "CONTINUE|EPISODE 1|EPISODE 2|EPISODE 3|EPISODE 4|EXIT PROGRAM", true,
                           "-Temporary Menu-");
  const std::string chosen = RunChoiceList(d);
  CloseDialog(d);
  // Waits until the key is let go, here and for Escape below, so that what runs next does not find
  // it still held. A pump that asks to stop ends the wait early.
  WaitWhile([] { return input::KeyDown(platform::kScanNumpadEnter) != 0; });
  if (chosen == "EXIT PROGRAM") shell::ExitWithMessage("\n");
  WaitWhile([] { return input::KeyDown(platform::kScanEscape) != 0; });
  // The answer is the entry's place counted from 1: "CONTINUE" gives 1 and "EPISODE 2" gives 3.
  // The Exit button and a closed or failed list match nothing and give 0.
  for (int i = 0; i < 5; ++i)
    if (chosen == kEntries[i]) return i + 1;
  return 0;
}

}  // namespace vv::game
