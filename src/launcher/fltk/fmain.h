// "FMain", the launcher window: FLTK widgets laid out as the form, each
// event passed to the Launcher logic and its state mirrored back.
#pragma once

#include <FL/Fl_Double_Window.H>
#include <FL/Fl_RGB_Image.H>

#include <array>
#include <memory>

#include "launcher/demo_picture.h"
#include "launcher/launcher.h"

class Fl_Button;
class Fl_Widget;

namespace vv::launcher {

class FMain {
 public:
  // Builds the window as the form stores it, then runs FormCreate.
  explicit FMain(Launcher& logic);
  ~FMain();

  void Show(int argc, char** argv);

 private:
  static void OnControl(Fl_Widget* widget, void* self);
  static void OnClose(Fl_Widget* widget, void* self);
  static void OnTimer(void* self);

  // Makes the widgets show the logic's state; closes the window on request.
  void Mirror();

  Launcher& logic_;
  RgbPicture picture_;
  RgbPicture icon_;
  std::unique_ptr<Fl_RGB_Image> picture_image_;
  std::unique_ptr<Fl_RGB_Image> icon_image_;
  std::unique_ptr<Fl_Double_Window> window_;
  // Owned by window_, indexed by Control.
  std::array<Fl_Button*, kControlCount> controls_{};
};

}  // namespace vv::launcher
