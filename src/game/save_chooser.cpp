// The chooser's dialog and what its rows, keys and buttons do. Files are
// only ever written through SaveAs (a plain name inside SAVEGAME), read
// through LoadChosen, and deleted when the listing named them.
#include "game/save_chooser.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

#include "game/chooser_texts.h"
#include "game/save_messages.h"
#include "game/trace.h"
#include "game/ui_text.h"
#include "game/widget_boxes.h"
#include "game/widgets.h"
#include "gfx/font.h"
#include "gfx/text.h"
#include "input/keyboard.h"
#include "platform/codepage.h"
#include "shell/config.h"

namespace vv::game {
namespace {

// Runs the dialog that lists the saves in pages and saves, loads or deletes as the player asks.
// RunChooser reads the rows, builds the controls and then loops: each RunDialog call returns the
// name of a control or the hot-key marker, and a handler changes the selection or the page and
// repaints with ShowPage. One Run carries the state between the handlers. The loop ends on cancel,
// on close or on a Confirm that succeeded; a failed save or load is reported and leaves the
// chooser open.
constexpr uint8_t kScanUp = 0xC8, kScanDown = 0xD0, kScanPageUp = 0xC9, kScanPageDown = 0xD1;
constexpr uint8_t kScanHome = 0xC7, kScanEnd = 0xCF, kScanDelete = 0xD3;
constexpr uint8_t kScans[] = {kScanUp, kScanDown, kScanPageUp, kScanPageDown, kScanHome, kScanEnd, kScanDelete};
constexpr size_t kSceneColumn = 8;

ChooserState g_chooser;

enum class Mode { Save, Load };

// The state of one opening of the chooser. `selected` counts through the whole list, not the page,
// and is -1 when no row is chosen. The text entry is given the address of `typed`, so a Run must
// stay in place while its dialog is open.
struct Run {
  Mode mode = Mode::Load;
  int dialog = 0;
  std::vector<ChooserRow> rows;
  int page = 0;
  int selected = -1;
  int first_row = 0;  // the control of the first row
  int entry = 0;      // the name entry (saving)
  std::string typed;  // the entry's text, in the fonts' code page
  int clicked = -1;   // the row the last press chose
};

std::string_view Text(ChooserTextId id) { return ChooserText(id, shell::kLanguage); }

// Folds only the letters A to Z; other bytes, accented letters among them, must match exactly.
bool EndsWithNoCase(std::string_view s, std::string_view end) {
  if (s.size() < end.size()) return false;
  for (size_t i = 0; i < end.size(); ++i) {
    char a = s[s.size() - end.size() + i], b = end[i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a + 32);
    if (b >= 'A' && b <= 'Z') b = static_cast<char>(b + 32);
    if (a != b) return false;
  }
  return true;
}

// Bytes that would steer the text drawing become a question mark.
std::string Printable(std::string s) {
  // The cast matters where char is signed: bytes from 0x80 up would be negative there, count as
  // below 0x20 and lose every accented letter.
  for (char& c : s)
    if (static_cast<uint8_t>(c) < 0x20 || c == '|') c = '?';
  return s;
}

// Rounds up, so with 8 rows to a page 17 saves would make (17 + 7) / 8 = 3 pages. An empty list
// still has one page, which keeps the clamps on the page number valid.
int Pages(const Run& r) { return std::max(1, (static_cast<int>(r.rows.size()) + kChooserRows - 1) / kChooserRows); }

void ShowPage(Run& r) {
  for (int i = 0; i < kChooserRows; ++i) {
    const int index = r.page * kChooserRows + i;
    const int control = r.first_row + i;
    if (index < static_cast<int>(r.rows.size())) {
      SetControlText(r.dialog, control, r.rows[index].caption, r.rows[index].details);
    } else {
      // Rows past the end of the list are blanked, or a short last page would still show captions
      // of the page before.
      SetControlText(r.dialog, control, r.rows.empty() && i == 0 ? Text(ChooserTextId::NoSaves) : "", "");
    }
    SetListEntrySelected(r.dialog, control, index == r.selected);
  }
}

void ReadRows(Run& r) {
  r.rows.clear();
  if (const auto folder = SaveFolder())
    for (const SaveListing& l : ListSaves(*folder, RunningVersion()))
      // A file named as the running version's but written by the other one
      // would be refused: it is not offered.
      if (l.version == RunningVersion()) r.rows.push_back(MakeChooserRow(l));
  // The list may have shrunk: a selection past the end moves to the last row, and an empty list
  // makes it -1. The page is clamped after that for the same reason.
  r.selected = std::min(r.selected, static_cast<int>(r.rows.size()) - 1);
  r.page = std::clamp(r.page, 0, Pages(r) - 1);
}

void Select(Run& r, int index) {
  if (r.rows.empty()) return;
  // Moving past either end stays on the end row. With nothing selected, both up (-2) and down (0)
  // land on the first row.
  r.selected = std::clamp(index, 0, static_cast<int>(r.rows.size()) - 1);
  r.page = r.selected / kChooserRows;
  if (r.mode == Mode::Save) {
    // Picking a row replaces whatever was typed with that row's caption.
    r.typed = r.rows[r.selected].caption;
    SetControlText(r.dialog, r.entry, r.typed);
  }
  ShowPage(r);
}

void TurnPage(Run& r, int by) {
  const int page = std::clamp(r.page + by, 0, Pages(r) - 1);
  // At the first or last page nothing happens, and the selection stays where it is.
  if (page == r.page) return;
  r.page = page;
  // The selection moves to the first row of the new page, but only if there was one. Unlike
  // Select, this leaves a typed name alone.
  if (r.selected >= 0) r.selected = std::min(page * kChooserRows, static_cast<int>(r.rows.size()) - 1);
  ShowPage(r);
}

bool Ask(std::string_view question, std::string_view about) {
  std::string text(question);
  // The bar starts a new line in the message box, so the name stands under the question.
  if (!about.empty()) text += "|" + std::string(about);
  return MessageBox(text, gfx::kLargeFont, true, UiText(TextYes), UiText(TextNo), kLabelOutline, kLabelBody) == 1;
}

void ReportFailure(const SaveOutcome& outcome) {
  const std::string text = SaveFailureText(outcome);
  if (!text.empty())
    InfoBox(platform::Utf8ToGame(text), gfx::kLargeFont, true, UiText(TextOk), kLabelOutline, kLabelBody);
}

void DeleteSelected(Run& r) {
  if (r.selected < 0 || r.selected >= static_cast<int>(r.rows.size())) return;
  const ChooserRow row = r.rows[r.selected];
  if (!Ask(Text(ChooserTextId::DeleteQuestion), row.caption)) return;
  const auto folder = SaveFolder();
  if (!folder) return;
  std::error_code ec;
  // The error_code form does not throw when the file cannot be removed; the reread below then
  // simply lists it again.
  std::filesystem::remove(std::filesystem::path(*folder) / row.file, ec);
  ReadRows(r);
  // When loading, the index is kept, so the save that moves up into its place is selected. When
  // saving, the selection is dropped and the typed name stays in the entry.
  if (r.mode == Mode::Save) r.selected = -1;
  ShowPage(r);
}

// True when the chooser is done.
bool Confirm(Run& r) {
  if (r.mode == Mode::Load) {
    if (r.selected < 0 || r.selected >= static_cast<int>(r.rows.size())) return false;
    const SaveOutcome outcome = LoadChosen(r.rows[r.selected].file);
    TraceLoad(r.rows[r.selected].file, outcome);
    if (outcome.kind == SaveOutcome::Done) return true;
    ReportFailure(outcome);
    // False keeps the dialog open, so the player can pick another save after a refusal.
    return false;
  }
  if (r.typed.empty()) return false;
  std::string file = platform::GameToUtf8(r.typed);
  const char* extension = SaveExtension(RunningVersion());
  // The full file name serves the overwrite check and the trace. SaveAs receives the name without
  // this step and adds the extension by the same rule, so the two rules must stay alike.
  const std::string target = EndsWithNoCase(file, extension) ? file : file + extension;
  const bool exists = std::any_of(r.rows.begin(), r.rows.end(), [&](const ChooserRow& row) { return row.file == target; });
  if (exists && !Ask(Text(ChooserTextId::OverwriteQuestion), r.typed)) return false;
  const SaveOutcome outcome = SaveAs(file);
  TraceSave("chosen", target, outcome);
  if (outcome.kind == SaveOutcome::Done) return true;
  ReportFailure(outcome);
  // The rows are what the overwrite check looks through, so they are read again before the next
  // attempt.
  ReadRows(r);
  ShowPage(r);
  return false;
}

void Build(Run& r) {
  const bool saving = r.mode == Mode::Save;
  r.dialog = CreateDialog(0, 0, kChooserWidth, kChooserHeight, true);
  // The dialog number stays 0 on failure, which RunChooser tests before it shows anything.
  if (!r.dialog) return;
  const int d = r.dialog;
  const int button_y = kChooserHeight - 32 - 18;
  // Enter is control 1: the name when saving, the load button when loading.
  if (saving) r.entry = AddTextEntry(d, 20, 66, 480, 26, kEntryFileName, kEntryLiveTyping, &r.typed, "Name");
  AddButton(d, 20, button_y, 150, 32, kButtonFramed, 0, Text(saving ? ChooserTextId::Save : ChooserTextId::Load),
            "Confirm");
  AddButton(d, 185, button_y, 150, 32, kButtonFramed, 0, Text(ChooserTextId::Delete), "Delete");
  AddButton(d, 350, button_y, 150, 32, kButtonFramed, 0, UiText(TextCancel), "Cancel");
  AddLabel(d, true, 0, 14, kLabelOutline, kTitleBody, gfx::kLargeFont, "%s",
           std::string(UiText(saving ? TextSaveGame : TextLoadGame)).c_str());
  AddLabel(d, false, 20, 46, kLabelOutline, kLabelBody, gfx::kSmallFont, "%s",
           std::string(UiText(saving ? TextSavePrompt : TextLoadPrompt)).c_str());
  // When saving, the rows start lower to clear the name entry, which reaches from 66 to 92.
  const int rows_y = saving ? 102 : 70;
  for (int i = 0; i < kChooserRows; ++i) {
    // The rows are named RowA, RowB and so on; RunChooser turns the last letter back into a row
    // number, so the two must change together.
    const char name[] = {'R', 'o', 'w', static_cast<char>('A' + i), '\0'};
    const int c = AddListEntry(d, 20, rows_y + i * kChooserRowSpacing, kChooserRowWidth, kChooserRowHeight, "", "",
                               name);
    // ShowPage reaches the other rows as `first_row` + i, which relies on their control numbers
    // being consecutive. Adding another control inside this loop would break that.
    if (i == 0) r.first_row = c;
  }
  AddButton(d, 472, rows_y, 28, 28, kButtonArrowUp, 0, "", "PageUp");
  AddButton(d, 472, rows_y + (kChooserRows - 1) * kChooserRowSpacing - 6, 28, 28, kButtonArrowDown, 0, "",
            "PageDown");
  SetDialogHotScans(d, kScans);
}

bool RunChooser(Mode mode) {
  Run r;
  r.mode = mode;
  ReadRows(r);
  // Loading starts on the first row, so Confirm has something to load at once; saving starts with
  // no row chosen.
  if (mode == Mode::Load && !r.rows.empty()) r.selected = 0;
  Build(r);
  if (!r.dialog) return false;
  bool done = false;
  // A key typed during play before the chooser opened is not a name's start.
  input::Input().typed_char = 0;
  ShowPage(r);
  // Set for as long as the loop runs. Its exits are breaks, so the reset below is reached; a
  // return from inside the loop would leave the flag standing.
  g_chooser.list_shown = 1;
  for (;;) {
    const std::string answer = RunDialog(r.dialog);
    if (answer == kClosedResult || answer == "Cancel") break;
    if (answer == kHotKeyResult) {
      // The dialog answers every hot key with the same marker; the scan code tells which one it
      // was.
      switch (Widgets().last_hot_scan) {
        case kScanUp: Select(r, r.selected - 1); break;
        case kScanDown: Select(r, r.selected + 1); break;
        case kScanPageUp: TurnPage(r, -1); break;
        case kScanPageDown: TurnPage(r, 1); break;
        case kScanHome: Select(r, 0); break;
        case kScanEnd: Select(r, static_cast<int>(r.rows.size()) - 1); break;
        case kScanDelete: DeleteSelected(r); break;
        default: break;
      }
      continue;
    }
    if (answer.size() == 4 && answer.compare(0, 3, "Row") == 0) {
      // With 8 rows to a page, RowC on page 2 would be 2 * 8 + 2 = 18.
      const int index = r.page * kChooserRows + (answer[3] - 'A');
      // The blank rows of a short page can be pressed too, and are ignored.
      if (index >= static_cast<int>(r.rows.size())) continue;
      // A second press on the row a press chose loads it.
      if (mode == Mode::Load && index == r.clicked && index == r.selected) {
        // After a failed load `done` is false and the loop goes on with the same row selected.
        if ((done = Confirm(r))) break;
        continue;
      }
      // Only presses set this, not the arrow keys, so a first press on a row reached by keyboard
      // selects it and does not load it yet.
      r.clicked = index;
      Select(r, index);
      continue;
    }
    if (answer == "PageUp") TurnPage(r, -1);
    else if (answer == "PageDown") TurnPage(r, 1);
    else if (answer == "Delete") DeleteSelected(r);
    else if ((answer == "Confirm" || answer == "Name") && (done = Confirm(r))) break;
  }
  g_chooser.list_shown = 0;
  CloseDialog(r.dialog);
  return done;
}

}  // namespace

ChooserState& Chooser() { return g_chooser; }

// Turns a listing into what a row shows. `file` keeps the listed name unchanged, because loading
// and deleting work from it, while the caption loses its extension, is converted to the fonts'
// code page and is shortened to fit.
ChooserRow MakeChooserRow(const SaveListing& listing) {
  ChooserRow row;
  row.file = listing.name;
  std::string base = listing.name;
  const std::string_view extension = SaveExtension(listing.version);
  if (EndsWithNoCase(base, extension)) base.resize(base.size() - extension.size());
  std::string caption = Printable(platform::Utf8ToGame(base));
  if (caption.size() > kCaptionLength) caption.resize(kCaptionLength);
  if (gfx::TextWidth(gfx::kSmallFont, caption) > kChooserNameWidth) {
    // Measures with the two dots already added, so the finished caption fits the column; the empty
    // check ends the loop even if the dots alone were too wide.
    while (!caption.empty() && gfx::TextWidth(gfx::kSmallFont, caption + "..") > kChooserNameWidth)
      caption.pop_back();
    caption += "..";
  }
  row.caption = caption;
  // Keeps the scene's name up to its first dot, or all of it when there is none.
  std::string scene = Printable(listing.scene.substr(0, listing.scene.find('.')));
  if (scene.size() > kSceneColumn) scene.resize(kSceneColumn);
  std::tm t{};
  const std::time_t when = static_cast<std::time_t>(listing.fileTime);
  char date[32] = "";
  // If the time cannot be converted, `date` stays empty and the row shows only the scene. The
  // remainders hold the fields to two and four digits, so the text fits the buffer.
  if (localtime_r(&when, &t))
    std::snprintf(date, sizeof date, "%02d.%02d.%04d %02d:%02d", t.tm_mday % 100, (t.tm_mon + 1) % 100,
                  (t.tm_year + 1900) % 10000, t.tm_hour % 100, t.tm_min % 100);
  row.details = scene + "  " + date;
  return row;
}

bool ShowSaveDialog() { return RunChooser(Mode::Save); }
bool ShowLoadDialog() { return RunChooser(Mode::Load); }

}  // namespace vv::game
