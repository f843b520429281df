// Running a dialog: the wait for a control to be activated, with what each
// kind of control does under the mouse and the keys, and text editing.
#include <optional>

#include "audio/music.h"
#include "audio/sound_device.h"
#include "game/widget_drawing.h"
#include "game/widgets.h"
#include "gfx/sprites.h"
#include "input/keyboard.h"
#include "platform/keys.h"
#include "shell/timing.h"
#include "shell/window.h"

namespace vv::game {
namespace {

constexpr uint8_t kCharBackspace = 8;
constexpr uint8_t kCharEnter = 13;
constexpr uint8_t kCharEscape = 27;
// Ticks per caret phase for live typing, matching EditText, which changes the phase after
// kCaretSteps waits of kCaretStepMs.
constexpr int kCaretTicks = kCaretSteps * kCaretStepMs / static_cast<int>(shell::kTickMs);

// A list entry answers a press at once; the same press is not answered again.
bool g_left_taken = false;

// The wait routine; without one the dialog counts as closed, never as a hang.
bool Pump() {
  auto pump = Widgets().pump;
  return pump ? pump() != 0 : true;
}

// Pumps for about `ms` milliseconds; true as soon as the pump asks to stop, false once the time is
// over. Without running timers a single pump stands in for the wait, so the loop below doesn't
// hang on a tick count that may stand still.
bool WidgetWait(int ms) {
  if (!shell::TimersRunning()) return Pump();
  const uint32_t target = shell::TickCount() + static_cast<uint32_t>(ms) / shell::kTickMs;
  // With `<=` at least one pump runs even when `ms` is shorter than a tick and the division gives
  // 0.
  while (shell::TickCount() <= target)
    if (Pump()) return true;
  return false;
}

bool LeftDown() { return shell::Window().left_button != 0; }
bool EnterDown() { return input::KeyDown(platform::kScanReturn) || input::KeyDown(platform::kScanNumpadEnter); }
bool EscapeDown() { return input::KeyDown(platform::kScanEscape) != 0; }

// Takes the typed character if it is still `ch` (the poll may have moved on).
bool Consume(uint8_t ch) { return input::Input().typed_char.compare_exchange_strong(ch, 0); }

bool UnderMouse(const Dialog& d, const Control& c) {
  const int mx = shell::Window().pointer_x - d.x - c.x, my = shell::Window().pointer_y - d.y - c.y;
  return mx >= 0 && my >= 0 && mx < c.width && my < c.height;
}

// The number is the index plus one, as GetControl takes it, and 0 means none. Where controls
// overlap, the one with the lowest number wins.
int ControlUnderMouse(const Dialog& d, bool lists_only) {
  for (int i = 0; i < d.control_count; ++i) {
    const Control& c = d.controls[i];
    if (lists_only && c.kind != ControlKind::ListEntry) continue;
    if (UnderMouse(d, c)) return i + 1;
  }
  return 0;
}

int LiveEntry(const Dialog& d) {
  for (int i = 0; i < d.control_count; ++i)
    if (d.controls[i].kind == ControlKind::TextEntry && (d.controls[i].flag & kEntryLiveTyping)) return i + 1;
  return 0;
}

// Draws a control in one of its running forms and shows it.
void Show(int dialog, int control, bool pressed, int caret = -1) {
  Dialog* d = GetDialog(dialog);
  Control* c = GetControl(dialog, control);
  if (!d || !c) return;
  WidgetState& w = Widgets();
  w.widget_drawing = 1;
  DrawControl(*d, *c, pressed, caret);
  // An object already on screen is redrawn where it is; otherwise it is placed at the dialog's
  // corner plus the control's own offset.
  if (gfx::IsDrawObjectShown(c->sprite) == 1) gfx::RefreshDrawObject(gfx::FindDrawObject(c->sprite));
  else gfx::MoveDrawObject(c->sprite, d->x + c->x, d->y + c->y);
  w.widget_drawing = 0;
}

// Waits, pumping, while `held` says so; true when the pump asked to stop.
template <class Held>
bool WaitWhile(Held held) {
  // The condition is tested before the first pump, so a key or button already released costs no
  // wait.
  while (held())
    if (Pump()) return true;
  return false;
}

// While a volume slider moves, the player hears the new volume.
void LiveVolume(const Control& c) {
  if (!audio::SoundAvailable()) return;
  const int v = c.value;
  if (c.name == "MusicVol") {
    if (audio::Music().enabled) audio::SetChannelVolume(audio::kMusicChannel, v);
    return;
  }
  const bool sfx = c.name == "SFXVol";
  if (!sfx && !(c.name == "TalkVol")) return;
  // A sample still playing on either channel only changes its volume. A new one starts on both
  // channels once they are silent, so a drag doesn't restart the sound at each step.
  if (audio::ChannelPlaying(1) || audio::ChannelPlaying(2)) {
    audio::SetChannelVolume(1, v);
    audio::SetChannelVolume(2, v);
    return;
  }
  const std::span<const uint8_t> bank = sfx ? Widgets().effect_bank : Widgets().speech_bank;
  if (bank.empty()) return;
  audio::PlaySound(1, bank, v);
  audio::PlaySound(2, bank, v);
}

void StoreText(Control& c, const std::string& text) {
  c.text.Set(text);
  // The bound string is read back from the control, not taken from `text`, so both hold the same
  // even if the control stored less.
  if (c.bound) *c.bound = std::string(c.text.view());
}

using Answer = std::optional<std::string>;

Answer Closed() {
  Widgets().dialog_running = 0;
  return std::string(kClosedResult);
}

// The knob follows the pointer's movement rather than its position: going from x 100 to 107 adds
// 7, within the track. The drag ends on release or when the pointer leaves the slider, and both
// count as an answer with the value reached.
Answer DragSlider(int dialog, int control) {
  Dialog* d = GetDialog(dialog);
  Control* c = GetControl(dialog, control);
  int last = shell::Window().pointer_x;
  auto inside = [&] {
    const int mx = shell::Window().pointer_x - d->x - c->x, my = shell::Window().pointer_y - d->y - c->y;
    return mx >= kSliderTrackStart && mx <= c->track_end + kSliderKnobWidth && my >= 0 && my <= kSliderHeight;
  };
  Show(dialog, control, true);
  while (LeftDown() && inside()) {
    const int x = shell::Window().pointer_x;
    if (x != last) {
      c->knob = std::clamp(c->knob + x - last, kSliderTrackStart, c->track_end);
      last = x;
      const int value = SliderValue(*c, c->knob);
      // Neighbouring knob positions can round to the same value, so the volume is touched only
      // when the value really changes.
      if (value != c->value) {
        c->value = value;
        LiveVolume(*c);
      }
      Show(dialog, control, true);
    }
    if (Pump()) return Closed();
  }
  Show(dialog, control, false);
  return std::string(c->name.view());
}

// Carries out one control. A string ends RunDialog with that result; nullopt lets the dialog run
// on. The control must exist, as neither pointer is checked here.
Answer Activate(int dialog, int control, bool by_enter) {
  Dialog* d = GetDialog(dialog);
  Control* c = GetControl(dialog, control);
  switch (c->kind) {
    case ControlKind::Button: {
      Show(dialog, control, true);
      if (WaitWhile([&] { return LeftDown() && UnderMouse(*d, *c); })) return Closed();
      if (WaitWhile(EnterDown)) return Closed();
      Show(dialog, control, false);
      // A mouse press counts only if the pointer is still over the button; sliding off it gives up
      // the press.
      if (by_enter || UnderMouse(*d, *c)) return std::string(c->name.view());
      return std::nullopt;
    }
    case ControlKind::Switch: {
      Show(dialog, control, true);
      if (WaitWhile([&] { return LeftDown() || EnterDown(); })) return Closed();
      // The pressed form already shows the other state, so the caption stays put on release: state
      // 0 drawn pressed shows the second text, and so does state 1 drawn released.
      c->state = c->state ? 0 : 1;
      Show(dialog, control, false);
      return std::string(c->name.view());
    }
    case ControlKind::Slider:
      if (by_enter) {
        if (WaitWhile(EnterDown)) return Closed();
        return std::string(c->name.view());
      }
      return DragSlider(dialog, control);
    case ControlKind::TextEntry: {
      // A live entry takes characters without being clicked, so a click changes nothing here and
      // only Enter answers.
      if (c->flag & kEntryLiveTyping) {
        if (WaitWhile([] { return LeftDown() || EnterDown(); })) return Closed();
        return by_enter ? Answer(std::string(c->name.view())) : std::nullopt;
      }
      if (WaitWhile([] { return LeftDown() || EnterDown(); })) return Closed();
      if (!by_enter && !UnderMouse(*d, *c)) return std::nullopt;
      if (EditText(dialog, control) == kCharEscape) {
        // Escape must be up before going back, or RunDialog's own Escape test would close the
        // whole dialog in the same round.
        if (WaitWhile(EscapeDown)) return Closed();
        return std::nullopt;
      }
      // The Enter that ended the edit is waited out, so that it doesn't activate something in the
      // next dialog run.
      if (WaitWhile(EnterDown)) return Closed();
      return std::string(c->name.view());
    }
    case ControlKind::ListEntry:
      if (by_enter && WaitWhile(EnterDown)) return Closed();
      return std::string(c->name.view());
  }
  return std::nullopt;
}

bool IsHotKey(const Dialog& d, uint8_t ch) {
  // Zero marks an unused slot and matches nothing.
  for (char k : d.hot_keys)
    if (k && static_cast<uint8_t>(k) == ch) return true;
  return false;
}

// Characters typed while the dialog runs go straight into its live entry.
void TypeInto(int dialog, int control) {
  Control* c = GetControl(dialog, control);
  const uint8_t ch = input::LastTypedChar();
  std::string text(c->text.view());
  bool changed = false;
  // A character is taken only when the entry can use it; a refused one stays where it was.
  // Backspace in an empty entry is taken but changes nothing.
  if (ch == kCharBackspace && Consume(ch)) {
    if (!text.empty()) text.pop_back(), changed = true;
  } else if (ch >= 0x20 && text.size() < kCaptionLength && EntryAccepts(c->style, text, ch) && Consume(ch)) {
    text += static_cast<char>(ch);
    changed = true;
  }
  if (changed) StoreText(*c, text);
  WidgetState& w = Widgets();
  const int phase = shell::TickCount() / kCaretTicks % 2 == 0 ? 1 : 0;
  // Redraws only for new text or a caret change. RunDialog starts caret_phase at -1, which neither
  // phase equals, so the first round draws.
  if (changed || phase != w.caret_phase) {
    w.caret_phase = phase;
    Show(dialog, control, false, phase);
  }
}

}  // namespace

std::string RunDialog(int dialog) {
  WidgetState& w = Widgets();
  if (!GetDialog(dialog)) {
    w.dialog_running = 0;
    return kClosedResult;
  }
  // The pointer over the dialog is the game's own cursor (or the main
  // menu's), drawn above every dialog at each presentation.
  ShowDialogObjects(dialog);
  // Stays 1 when a control or hot key ends the run; only closing sets it back to 0, which tells
  // the two endings apart.
  w.dialog_running = 1;
  w.caret_phase = -1;
  for (;;) {
    // Looked up afresh each round, so a dialog that went away during the idle call or the pump
    // ends the run as closed.
    Dialog* d = GetDialog(dialog);
    if (!d) return *Closed();
    const uint8_t ch = input::LastTypedChar();
    // Hot keys are tested before live typing, so a hot character never lands in the entry.
    if (ch && IsHotKey(*d, ch) && Consume(ch)) {
      w.last_hot_char = ch;
      w.last_hot_scan = 0;
      return kHotKeyResult;
    }
    for (uint8_t scan : d->hot_scans)
      if (scan && input::KeyPressed(scan)) {
        w.last_hot_char = 0;
        w.last_hot_scan = scan;
        return kHotKeyResult;
      }
    const int live = LiveEntry(*d);
    if (live) TypeInto(dialog, live);

    if (!LeftDown()) g_left_taken = false;
    const bool left = LeftDown() && !g_left_taken;
    if (EnterDown()) {
      // Enter goes to the live entry if there is one, otherwise to the first control.
      const int target = live ? live : (d->control_count ? 1 : 0);
      if (target)
        if (Answer a = Activate(dialog, target, true)) return *a;
    } else if (left) {
      // List entries answer on the press, not the release. The flag outlives this call, so a list
      // opened next ignores the button until it has been let go.
      if (const int entry = ControlUnderMouse(*d, true)) {
        g_left_taken = true;
        return std::string(d->controls[entry - 1].name.view());
      }
      if (const int target = ControlUnderMouse(*d, false))
        if (Answer a = Activate(dialog, target, false)) return *a;
    }
    if (EscapeDown()) return *Closed();
    if (d->idle) d->idle();
    if (Pump()) return *Closed();
  }
}

// Returns kCharEnter when the text was stored, else kCharEscape: for Escape, a stop from the pump,
// or a control that is no text entry.
int EditText(int dialog, int control) {
  Control* c = GetControl(dialog, control);
  if (!c || c->kind != ControlKind::TextEntry) return kCharEscape;
  std::string text(c->text.view());
  // Drops a character typed earlier, such as the Enter that opened the edit, which would end it at
  // once.
  input::Input().typed_char = 0;
  int result = 0;
  for (int step = 0; result == 0; ++step) {
    const uint8_t ch = input::LastTypedChar();
    if (ch == kCharEnter || EnterDown()) {
      result = kCharEnter;
    } else if (ch == kCharEscape || EscapeDown()) {
      result = kCharEscape;
    } else if (ch && Consume(ch)) {
      if (ch == kCharBackspace) {
        if (!text.empty()) text.pop_back();
      } else if (text.size() < kCaptionLength && EntryAccepts(c->style, text, ch)) {
        text += static_cast<char>(ch);
      }
    }
    if (result) break;
    // The entry shows the text being edited; the control keeps its own
    // until the edit ends with Enter.
    const std::string kept(c->text.view());
    c->text.Set(text);
    Show(dialog, control, false, step / kCaretSteps % 2 == 0 ? 1 : 0);
    c->text.Set(kept);
    if (WidgetWait(kCaretStepMs)) result = kCharEscape;
  }
  // After Escape there is nothing to undo, since the control still holds its old text; the last
  // Show brings it back without a caret.
  if (result == kCharEnter) StoreText(*c, text);
  Show(dialog, control, false);
  return result;
}

}  // namespace vv::game
