// The launcher's own widget kinds: the default push button and the picture
// box that shows the painted scene with the game's title over it.
#pragma once

#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>

namespace vv::launcher {

// Pressed by Enter when the focused control does not take the key, and
// framed darker to show it; its label's accelerator still works.
class DefaultButton : public Fl_Button {
 public:
  DefaultButton(int x, int y, int w, int h) : Fl_Button(x, y, w, h) {}
  int handle(int event) override;

 protected:
  void draw() override;
};

class PictureBox : public Fl_Box {
 public:
  PictureBox(int x, int y, int w, int h) : Fl_Box(x, y, w, h) {}

 protected:
  void draw() override;
};

}  // namespace vv::launcher
