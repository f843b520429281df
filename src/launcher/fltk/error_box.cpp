// Modal error box drawn with FLTK: a red round icon with a white cross, the
// message and an OK button; Enter presses it, Escape closes the box.
#include "launcher/fltk/error_box.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include <algorithm>

namespace vv::launcher {

namespace {

constexpr int kFontSize = 12;
constexpr int kIconSize = 32;

class ErrorIcon : public Fl_Box {
 public:
  ErrorIcon(int x, int y) : Fl_Box(x, y, kIconSize, kIconSize) {}

  void draw() override {
    fl_color(fl_rgb_color(200, 24, 24));
    fl_pie(x(), y(), w(), h(), 0, 360);
    fl_color(FL_WHITE);
    fl_line_style(FL_SOLID | FL_CAP_ROUND, 3);
    const int m = w() / 3;
    fl_line(x() + m, y() + m, x() + w() - m, y() + h() - m);
    fl_line(x() + w() - m, y() + m, x() + m, y() + h() - m);
    fl_line_style(0);
  }
};

void CloseDialog(Fl_Widget* widget, void*) { widget->window()->hide(); }

}  // namespace

void ShowErrorBox(const std::string& caption, const std::string& text) {
  fl_font(FL_HELVETICA, kFontSize);
  int text_w = 0, text_h = 0;
  fl_measure(text.c_str(), text_w, text_h, 0);
  const int w = std::max(240, text_w + kIconSize + 50);
  const int h = 100;

  Fl_Window dialog(w, h);
  dialog.copy_label(caption.c_str());
  // Children are owned by the dialog and deleted with it.
  new ErrorIcon(14, 16);
  auto* message = new Fl_Box(kIconSize + 26, 16, w - kIconSize - 36, kIconSize);
  message->copy_label(text.c_str());
  message->labelsize(kFontSize);
  message->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_WRAP);
  auto* ok = new Fl_Return_Button((w - 80) / 2, h - 36, 80, 25, "OK");
  ok->labelsize(kFontSize);
  ok->callback(CloseDialog);
  dialog.end();
  dialog.set_modal();
  int sx, sy, sw, sh;
  Fl::screen_xywh(sx, sy, sw, sh);
  dialog.position(sx + (sw - w) / 2, sy + (sh - h) / 2);
  dialog.show();
  while (dialog.shown()) Fl::wait();
}

}  // namespace vv::launcher
