// The about box: its pictures, its credits window on worker slot 3 and the
// hand-over of each scrolled frame to the main thread, which alone moves
// the window's draw object.
#include "game/about_box.h"

#include <span>
#include <string>

#include "game/game_tick.h"
#include "game/ui_text.h"
#include "game/widgets.h"
#include "gfx/display.h"
#include "gfx/sprites.h"
#include "scene/file_source.h"
#include "scene/scene_state.h"
#include "scene/status.h"
#include "scene/text_file.h"
#include "shell/app.h"
#include "shell/timing.h"

namespace vv::game {
namespace {

// The largest picture the box takes (a whole screen).
constexpr size_t kMaxAboutPictureBytes = 4 + 640 * 480 * 2;

AboutBoxState g_about;

int CreditsScreenX() { return kCreditsX + gfx::Display().view_offset_x; }

// A picture of the session's resource archive; a broken one ends the
// program naming it, a missing one (already reported) is left out.
gfx::Image16 ResourcePicture(const char* name, std::vector<uint8_t>& bytes) {
  scene::FileSource* resources = scene::Scenes().resourceFiles;
  if (!resources || resources->Load(name, bytes, kMaxAboutPictureBytes) != scene::LoadOutcome::Ok) return {};
  gfx::Image16 view;
  std::string error;
  if (!gfx::ViewImage16(bytes, name, &view, &error)) shell::FatalExit(error);
  return view;
}

std::vector<CreditsLine> CreditsText() {
  scene::FileSource* resources = scene::Scenes().resourceFiles;
  if (!resources) return {};
  std::vector<uint8_t> text;
  scene::ExitOnError(scene::LoadTextFile(*resources, "TEKST.COD", text, scene::TextPresence::Required));
  return ParseCredits(text);
}

// The panel under the credits window, from the dialog's plain picture.
std::vector<uint16_t> WindowBackground(const Dialog& d) {
  std::vector<uint16_t> bg(static_cast<size_t>(kCreditsWidth) * kCreditsHeight, 0);
  const int wx = CreditsScreenX() - d.x, wy = kCreditsY - d.y;
  for (int r = 0; r < kCreditsHeight; ++r) {
    const int y = wy + r;
    if (y < 0 || y >= d.picture_height) continue;
    for (int c = 0; c < kCreditsWidth; ++c) {
      const int x = wx + c;
      if (x >= 0 && x < d.pitch) bg[static_cast<size_t>(r) * kCreditsWidth + c] = PlainPixel(d, x, y);
    }
  }
  return bg;
}

gfx::Image16 ShownPicture() { return {kCreditsWidth, kCreditsHeight, g_about.shown.data()}; }

// RunDialog's idle routine: a frame the scroller finished is shown.
void ShowCreditsFrame() {
  if (TakeCreditsFrame(g_about.scroller, g_about.shown)) gfx::MoveDrawObject(g_about.sprite, CreditsScreenX(), kCreditsY);
}

}  // namespace

AboutBoxState& AboutBox() { return g_about; }

void ScrollCredits() {
  const uint32_t now = Ticks().ticks.load();
  if (now == g_about.last_tick) return;
  g_about.last_tick = now;
  CreditsAction(g_about.scroller);
}

void RunAboutBox() {
  AboutBoxState& a = g_about;
  a.dialog = CreateDialog(0, 0, kAboutWidth, kAboutHeight, true);
  if (!a.dialog) return;
  const int d = a.dialog;
  std::vector<uint8_t> first_bytes, second_bytes;
  const gfx::Image16 first = ResourcePicture("VASBM.BM", first_bytes);
  const gfx::Image16 second = ResourcePicture("COPBM.BM", second_bytes);
  AddPicture(d, CentreOffset(kAboutWidth, first.width), kAboutFirstPictureY, first);
  AddPicture(d, CentreOffset(kAboutWidth, second.width) + kAboutSecondPictureShift, kAboutSecondPictureY, second);
  AddButton(d, CentreOffset(kAboutWidth, 100), kAboutButtonY, 100, 32, kButtonFramed, 0, UiText(TextOk), "AboutOk");

  StartCredits(a.scroller, CreditsText(), WindowBackground(*GetDialog(d)));
  a.shown.assign(static_cast<size_t>(kCreditsWidth) * kCreditsHeight, 0);
  TakeCreditsFrame(a.scroller, a.shown);
  a.sprite = gfx::CreateDrawObject(ShownPicture(), kCreditsDepth, 0, 0, gfx::kRedrawRight, gfx::kRedrawBottom, 0);
  gfx::PlaceDrawObject(a.sprite, CreditsScreenX(), kCreditsY, ShownPicture());
  SetDialogIdle(d, &ShowCreditsFrame);
  a.last_tick = Ticks().ticks.load();
  shell::StartWorker(shell::kSlotCredits, kCreditsSlotMs, &ScrollCredits, 0);
  for (;;) {
    const std::string choice = RunDialog(d);
    if (choice == "AboutOk" || !Widgets().dialog_running) break;
  }
  // The scroller is stopped before anything it uses goes.
  shell::StopWorker(shell::kSlotCredits);
  gfx::DeleteDrawObject(a.sprite);
  a.sprite = -1;
  CloseDialog(d);
  a.dialog = 0;
  a.scroller.lines.clear();
  a.scroller.frame_ready = 0;
}

}  // namespace vv::game
