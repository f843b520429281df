// The name label: capture below, text picture, the blend between them.
#include "game/name_label.h"

#include <algorithm>
#include <span>

#include "game/game_state.h"
#include "gfx/font.h"
#include "gfx/pixels.h"
#include "gfx/sprites.h"
#include "gfx/text.h"
#include "shell/timing.h"
#include "shell/window.h"

namespace vv::game {
namespace {

// Fades one line of text in over the scene and out again as a draw object of its own. Showing a
// label captures the scene, draws the text once and creates the object; each later step changes
// only the blend level and mixes the two pictures again. One global state holds it all, and its
// phase tells whether a label is up. Nothing moves by itself: the steps come through the loop's
// seams or from the blocking wait.
constexpr int kViewWidth = 640;
constexpr int kViewHeight = 480;
constexpr uint32_t kWaitFrameMs = 5;

NameLabelState g_label;

gfx::Image16 ShownImage(NameLabelState& l) { return {l.width, kNameLabelHeight, l.shown.data()}; }

void Redraw(NameLabelState& l) {
  // Each blend starts from the untouched capture; blending onto the last result would add the
  // levels up.
  std::copy(l.under.begin(), l.under.end(), l.shown.begin());
  gfx::Translucent16(l.level, gfx::Image16{l.width, kNameLabelHeight, l.text.data()}, l.shown);
  gfx::PlaceDrawObject(l.drawObject, l.x, l.y, ShownImage(l));
}

void Free(NameLabelState& l) {
  gfx::DeleteDrawObject(l.drawObject);
  l.drawObject = -1;
  l.phase = LabelPhase::None;
  l.level = 0;
}

}  // namespace

NameLabelState& NameLabel() { return g_label; }

void ResetNameLabel() {
  if (g_label.drawObject >= 0) gfx::DeleteDrawObject(g_label.drawObject);
  g_label = NameLabelState{};
}

void ShowNameLabel(int y, std::string_view text) {
  NameLabelState& l = g_label;
  if (l.drawObject >= 0) Free(l);
  int width = gfx::TextWidth(gfx::kSmallFont, text);
  // An odd width is rounded up, 101 to 102, and the minimum of 2 keeps the buffers from being
  // empty when the text is.
  width = std::clamp(width + (width & 1), 2, kNameLabelMaxWidth);
  l.width = width;
  // Centred in the view, then shifted by the scroll: width 100 at scroll 200 gives 270 + 200 =
  // 470.
  l.x = (kViewWidth - width) / 2 + Game().scrollX;
  l.y = std::clamp(y, 0, kViewHeight - kNameLabelHeight);
  const size_t n = size_t(width) * kNameLabelHeight;
  l.under.assign(n, 0);
  l.text.assign(n, 0);
  l.shown.assign(n, 0);
  // Taken once per label, so later changes in the scene do not reach the picture under the text.
  gfx::ComposeRegion(l.x, l.y, width, kNameLabelHeight, kNameLabelDepth - 1, 0, 0, width, l.under.data(), -1, false);
  const gfx::TextTarget target{l.text.data(), width, width, kNameLabelHeight};
  gfx::DrawText(0, (kNameLabelHeight - gfx::kSmallFontDescender) / 2, kNameLabelOutline, kNameLabelBody, target,
                gfx::kSmallFont, text);
  l.level = 0;
  l.phase = LabelPhase::FadingIn;
  // `shown` is still all zero here; the Redraw that follows gives it the captured scene.
  l.drawObject = gfx::CreateDrawObject(ShownImage(l), kNameLabelDepth, 0, 0, gfx::kRedrawRight, gfx::kRedrawBottom, 0);
  Redraw(l);
}

void StepNameLabel() {
  NameLabelState& l = g_label;
  switch (l.phase) {
    case LabelPhase::None: return;
    case LabelPhase::FadingIn:
      // A full run takes 16 steps up to 32 and 32 steps down, the last of which frees the label.
      l.level = std::min(l.level + kNameLabelRise, kNameLabelFull);
      if (l.level == kNameLabelFull) l.phase = LabelPhase::FadingOut;
      break;
    case LabelPhase::FadingOut:
      l.level -= kNameLabelFall;
      if (l.level <= 0) {
        Free(l);
        // Leaves before Redraw, which would place an object that is already deleted.
        return;
      }
      break;
  }
  Redraw(l);
}

bool NameLabelShown() { return g_label.phase != LabelPhase::None; }

void FadeOutNameLabel() {
  // The level is kept, so a label caught at 10 is gone after 10 more steps.
  if (g_label.phase == LabelPhase::FadingIn) g_label.phase = LabelPhase::FadingOut;
}

void WaitForNameLabel() {
  while (NameLabelShown()) {
    shell::MarkTime();
    StepNameLabel();
    shell::PumpMessages();
    shell::WaitSinceMark(kWaitFrameMs);
  }
}

void FillNameLabelSlots(LoopSeams& s) {
  s.show_name_label = &ShowNameLabel;
  s.step_name_label = &StepNameLabel;
  s.name_label_shown = &NameLabelShown;
}

}  // namespace vv::game
