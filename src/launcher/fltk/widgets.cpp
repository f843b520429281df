// DefaultButton and PictureBox.
#include "launcher/fltk/widgets.h"

#include <FL/Fl.H>
#include <FL/Fl_Image.H>
#include <FL/fl_draw.H>

#include "launcher/launcher_texts.h"

namespace vv::launcher {

// FLTK sends FL_SHORTCUT once the focused widget has declined the key, so Enter works from
// elsewhere in the window. active_r also checks the parents; an inactive button leaves the key to
// Fl_Button.
int DefaultButton::handle(int event) {
  if (event == FL_SHORTCUT && active_r() &&
      (Fl::event_key() == FL_Enter || Fl::event_key() == FL_KP_Enter)) {
    simulate_key_action();
    do_callback();
    return 1;
  }
  return Fl_Button::handle(event);
}

void DefaultButton::draw() {
  Fl_Button::draw();
  fl_color(active_r() ? FL_BLACK : FL_INACTIVE_COLOR);
  fl_rect(x(), y(), w(), h());
}

void PictureBox::draw() {
  if (image()) image()->draw(x(), y(), w(), h());
  // The title sits on the lake, in the colours of the sunset.
  struct Line {
    const char* text;
    Fl_Font font;
    int size;
    float v;
  };
  const Line lines[] = {{"Vask Veltrix", FL_TIMES_BOLD_ITALIC, 24, 0.80f},
                        {"Demo", FL_TIMES_ITALIC, 15, 0.92f}};
  for (const Line& line : lines) {
    fl_font(line.font, line.size);
    // fl_width measures in the current font, so fl_font must come first. The baseline is a share
    // of the height: 185 * 0.80 puts the title 148 pixels down.
    const int tw = static_cast<int>(fl_width(line.text));
    const int tx = x() + (w() - tw) / 2, ty = y() + static_cast<int>(h() * line.v);
    fl_color(fl_rgb_color(12, 8, 24));
    // The dark copy, one pixel right and down, goes first so that the light text covers it.
    fl_draw(line.text, tx + 1, ty + 1);
    fl_color(fl_rgb_color(255, 214, 140));
    fl_draw(line.text, tx, ty);
  }
}

}  // namespace vv::launcher
