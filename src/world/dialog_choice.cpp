// The dialogue choice list: its order, its options as draw objects at the
// bottom left, the option under the pointer highlighted, and the click
// that stores the answer and lets the macro go on.
#include "world/dialog_choice.h"

#include <algorithm>

#include "gfx/sprites.h"
#include "gfx/text.h"
#include "scene/scene_state.h"
#include "script/interpreter.h"
#include "world/talk.h"
#include "world/talk_state.h"

namespace vv::world {
namespace {

constexpr int kTextInset = 2;
constexpr uint16_t kHighlight = 0xFFFF;
// Used when the normal body colour already equals kHighlight; otherwise pointing at such an option
// would change nothing.
constexpr uint16_t kHighlightOnWhite = 0xFFE0;

bool ValidDialog(int dialog) { return dialog >= 0 && dialog < scene::Scenes().dialogs.count; }

// Repaints the whole option in its own buffer, both when the list opens and when the highlight
// changes.
void DrawOption(ChoiceOption& o, int place, std::string_view text) {
  const auto& colours = scene::Scenes().description.textColours;
  const uint16_t outline = static_cast<uint16_t>(colours[0]);
  uint16_t body = static_cast<uint16_t>(colours[1]);
  if (o.highlighted) body = body == kHighlight ? kHighlightOnWhite : kHighlight;
  // Rows are packed at the option's own width, so only this front part of the buffer is in use. It
  // fits because ChoiceWidth caps the width at kMaxBoxWidth, for which OpenChoice allocates.
  const size_t pixels = static_cast<size_t>(o.width) * kChoiceHeight;
  std::fill_n(o.pixels.begin(), pixels, uint16_t{0});
  gfx::DrawText(kTextInset, 0, outline, body, gfx::TextTarget{o.pixels.data(), o.width, o.width, kChoiceHeight},
                kChoiceFont, text);
  const gfx::Image16 image{o.width, kChoiceHeight, o.pixels.data()};
  if (o.draw_object < 0)
    o.draw_object =
        gfx::CreateDrawObject(image, kChoiceDepth + place, 0, 0, gfx::kRedrawRight, gfx::kRedrawBottom, 0);
  if (o.draw_object >= 0) gfx::PlaceDrawObject(o.draw_object, o.x, o.y, image);
}

std::string_view OptionText(const ChoiceState& c, const ChoiceOption& o) {
  const scene::SceneState& s = scene::Scenes();
  const int index = s.dialogs.dialogs[static_cast<size_t>(c.dialog)].firstText + o.line;
  if (index < 0 || index >= s.talkTexts.count) return {};
  return s.talkTexts.texts[static_cast<size_t>(index)].text.view();
}

// The option under the pointer, or -1. Options overlap by a row; the lower
// one owns it.
int OptionAt(const ChoiceState& c, int x, int y) {
  // Going from the last option back makes the larger index win in a shared row.
  for (int i = c.count - 1; i >= 0; --i) {
    const ChoiceOption& o = c.options[static_cast<size_t>(i)];
    if (x >= o.x && x < o.x + o.width && y >= o.y && y < o.y + kChoiceHeight) return i;
  }
  return -1;
}

}  // namespace

int ChoiceWidth(int font, const scene::TalkText& line) {
  const int w = gfx::TextWidth(font, line.text.view()) + 2 * kTextInset;
  // Rounds up to even before the cap: a text 37 wide becomes 41 with its insets, then 42.
  return std::min((w + 1) & ~1, kMaxBoxWidth);
}

ChoiceOrder OrderChoice(const scene::DialogTable& dialogs, const scene::TalkTextTable& texts, int dialog, int font) {
  ChoiceOrder order;
  if (dialog < 0 || dialog >= dialogs.count) return order;
  const scene::Dialog& d = dialogs.dialogs[static_cast<size_t>(dialog)];
  // The limit counts options kept, not lines looked at, so switched-off lines take no place in the
  // list.
  for (int k = 0; k < d.lineCount && order.count < kChoiceLines; ++k) {
    const int index = d.firstText + k;
    if (index < 0 || index >= texts.count) break;
    const scene::TalkText& line = texts.texts[static_cast<size_t>(index)];
    if (line.switchedOff) continue;
    order.lines[static_cast<size_t>(order.count++)] = {static_cast<int16_t>(k),
                                                       static_cast<int16_t>(ChoiceWidth(font, line))};
  }
  std::stable_sort(order.lines.begin(), order.lines.begin() + order.count,
                   [](const ChoiceLine& a, const ChoiceLine& b) { return a.width < b.width; });
  return order;
}

bool OpenChoice(int dialog, std::string_view word) {
  TalkingState& t = Talking();
  // Must run before the state is refilled: it deletes the old list's draw objects by the old
  // count. A dialogue with no options therefore still closes the previous list.
  CloseChoice();
  script::EndAction(script::ActionKind::Choice, 0);
  const scene::SceneState& s = scene::Scenes();
  const ChoiceOrder order = OrderChoice(s.dialogs, s.talkTexts, dialog, kChoiceFont);
  if (order.count == 0) return false;
  ChoiceState& c = t.choice;
  c.open = true;
  c.dialog = static_cast<int16_t>(dialog);
  c.count = order.count;
  c.word.fill(0);
  std::copy_n(word.begin(), std::min(word.size(), c.word.size() - 1), c.word.begin());
  const int scroll = TalkScrollX();
  for (int i = 0; i < c.count; ++i) {
    ChoiceOption& o = c.options[static_cast<size_t>(i)];
    if (o.pixels.empty()) o.pixels.assign(static_cast<size_t>(kMaxBoxWidth) * kChoiceHeight, 0);
    o.line = order.lines[static_cast<size_t>(i)].line;
    o.width = order.lines[static_cast<size_t>(i)].width;
    o.x = static_cast<int16_t>(kChoiceLeft + scroll);
    // Option 0, the narrowest, is at the top. With three options it starts three full heights
    // above kChoiceBase and the others follow kChoiceStep apart.
    o.y = static_cast<int16_t>(kChoiceBase - kChoiceHeight * c.count + kChoiceStep * i);
    o.highlighted = false;
    o.draw_object = -1;
    DrawOption(o, i, OptionText(c, o));
  }
  return true;
}

void CloseChoice() {
  ChoiceState& c = Talking().choice;
  for (int i = 0; i < c.count; ++i) {
    ChoiceOption& o = c.options[static_cast<size_t>(i)];
    if (o.draw_object >= 0) gfx::DeleteDrawObject(o.draw_object);
    o.draw_object = -1;
  }
  c.open = false;
  c.count = 0;
}

void StepChoice(const TalkInput& input) {
  TalkingState& t = Talking();
  ChoiceState& c = t.choice;
  if (!c.open) return;
  const int under = OptionAt(c, input.pointer_x, input.pointer_y);
  for (int i = 0; i < c.count; ++i) {
    ChoiceOption& o = c.options[static_cast<size_t>(i)];
    // Redraws only options whose state changes, at most the one left and the one entered.
    if (o.highlighted == (i == under)) continue;
    o.highlighted = i == under;
    DrawOption(o, i, OptionText(c, o));
  }
  if (!input.left_pressed || under < 0) return;
  // The answer is the line's position in the group, the number DialogAnswerIs compares, and it is
  // stored before the action ends.
  t.answers[static_cast<size_t>(c.dialog)] = c.options[static_cast<size_t>(under)].line;
  CloseChoice();
  script::EndAction(script::ActionKind::Choice, 0);
}

bool DialogAnswerIs(int dialog, int answer) {
  if (dialog < 0 || dialog >= scene::kMaxDialogs) return false;
  return Talking().answers[static_cast<size_t>(dialog)] == answer;
}

// An open list keeps its lines: OrderChoice reads the switch only when a list is opened.
void SetDialogLine(int dialog, int line, bool on) {
  if (!ValidDialog(dialog)) return;
  scene::SceneState& s = scene::Scenes();
  const scene::Dialog& d = s.dialogs.dialogs[static_cast<size_t>(dialog)];
  if (line < 0 || line >= d.lineCount) return;
  const int index = d.firstText + line;
  if (index < 0 || index >= s.talkTexts.count) return;
  s.talkTexts.texts[static_cast<size_t>(index)].switchedOff = !on;
}

}  // namespace vv::world
