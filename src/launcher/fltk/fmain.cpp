// FMain: builds the launcher window, forwards widget events and the timer to
// the Launcher and mirrors its state into the widgets after each one.
#include "launcher/fltk/fmain.h"

#include <FL/Fl.H>
#include <FL/Fl_Check_Button.H>

#include "launcher/fltk/widgets.h"

namespace vv::launcher {

namespace {

// "MS Sans Serif" 8 point on a 96-dpi desktop.
constexpr int kFontSize = 11;
// The floating divisor keeps the fraction: 500 / 1000.0 gives 0.5 seconds, where whole-number
// division would give 0.
constexpr double kTimerPeriod = kTimerPeriodMs / 1000.0;
constexpr int kIconSize = 32;

bool IsCheckBox(Control c) { return c == Control::CheckBox1 || c == Control::CheckBox2; }

}  // namespace

FMain::FMain(Launcher& logic) : logic_(logic) {
  picture_ = PaintDemoPicture(kImage1Rect.w, kImage1Rect.h);
  // Fl_RGB_Image keeps a pointer to these bytes without copying them, so picture_ must not be
  // resized while the image lives; being declared earlier, it is also destroyed later.
  picture_image_ = std::make_unique<Fl_RGB_Image>(picture_.rgb.data(), picture_.width, picture_.height, 3);
  icon_ = PaintWindowIcon(kIconSize);
  icon_image_ = std::make_unique<Fl_RGB_Image>(icon_.rgb.data(), icon_.width, icon_.height, 3);

  window_ = std::make_unique<Fl_Double_Window>(kClientWidth, kClientHeight);
  window_->copy_label(logic_.state().appTitle.c_str());
  auto* image1 = new PictureBox(kImage1Rect.x, kImage1Rect.y, kImage1Rect.w, kImage1Rect.h);
  image1->image(picture_image_.get());
  // Widgets made before end() join the window, which then owns them. The loop index doubles as the
  // Control value, so the enum, kControlRects and controls_ must keep one order.
  for (int i = 0; i < kControlCount; ++i) {
    const auto id = static_cast<Control>(i);
    const ControlRect& r = RectOf(id);
    Fl_Button* button = nullptr;
    if (IsCheckBox(id)) {
      button = new Fl_Check_Button(r.x, r.y, r.w, r.h);
    } else if (id == Control::Button1) {
      button = new DefaultButton(r.x, r.y, r.w, r.h);
    } else {
      button = new Fl_Button(r.x, r.y, r.w, r.h);
    }
    button->labelsize(kFontSize);
    button->callback(OnControl, this);
    controls_[i] = button;
  }
  window_->end();
  window_->size_range(kClientWidth, kClientHeight, kClientWidth, kClientHeight);
  window_->icon(icon_image_.get());
  // The window manager's close button and Escape act as the cancel button.
  window_->callback(OnClose, this);
  Mirror();

  logic_.FormCreate();
  Mirror();
  if (logic_.state().timerEnabled) Fl::add_timeout(kTimerPeriod, OnTimer, this);
}

// A pending timeout holds a bare pointer to this form and would otherwise fire on a destroyed
// object.
FMain::~FMain() { Fl::remove_timeout(OnTimer, this); }

void FMain::Show(int argc, char** argv) {
  int sx, sy, sw, sh;
  Fl::screen_xywh(sx, sy, sw, sh);
  window_->position(sx + (sw - kClientWidth) / 2, sy + (sh - kClientHeight) / 2);
  window_->show(argc, argv);
}

// Finds the control by its widget pointer. FLTK has already flipped a check box when this runs, so
// its new value goes to BoxToggled; if the logic refuses it, the Mirror call below puts the old
// mark back.
void FMain::OnControl(Fl_Widget* widget, void* self) {
  auto* form = static_cast<FMain*>(self);
  Launcher& logic = form->logic_;
  for (int i = 0; i < kControlCount; ++i) {
    if (form->controls_[i] != widget) continue;
    switch (static_cast<Control>(i)) {
      case Control::Button1: logic.Button1Click(); break;
      case Control::Button2: logic.Button2Click(); break;
      case Control::Button3: logic.Button3Click(); break;
      case Control::Button4: logic.Button4Click(); break;
      case Control::CheckBox1:
      case Control::CheckBox2:
        logic.BoxToggled(static_cast<Control>(i), form->controls_[i]->value() != 0);
        break;
    }
  }
  form->Mirror();
}

void FMain::OnClose(Fl_Widget*, void* self) {
  auto* form = static_cast<FMain*>(self);
  form->logic_.Button2Click();
  form->Mirror();
}

// An FLTK timeout fires once, so each tick arms the next. Mirror runs before the test because it
// may hide the window, and a hidden window ends the chain.
void FMain::OnTimer(void* self) {
  auto* form = static_cast<FMain*>(self);
  form->logic_.Timer1Timer();
  form->Mirror();
  if (form->logic_.state().timerEnabled && form->window_->shown()) {
    Fl::repeat_timeout(kTimerPeriod, OnTimer, self);
  }
}

// Values are compared before they are set, so a tick that changed nothing leaves the widgets
// untouched. Setting a button's value from code runs no callback, hence no loop back into
// OnControl.
void FMain::Mirror() {
  const LauncherState& state = logic_.state();
  const std::string& title = state.windowCaption.empty() ? state.appTitle : state.windowCaption;
  if (!window_->label() || title != window_->label()) window_->copy_label(title.c_str());
  for (int i = 0; i < kControlCount; ++i) {
    const ControlState& want = state.controls[i];
    Fl_Button* button = controls_[i];
    if (!button->label() || want.caption != button->label()) button->copy_label(want.caption.c_str());
    if (want.visible && !button->visible()) button->show();
    if (!want.visible && button->visible()) button->hide();
    if (want.enabled && !button->active()) button->activate();
    if (!want.enabled && button->active()) button->deactivate();
    if (IsCheckBox(static_cast<Control>(i)) && (button->value() != 0) != want.checked) {
      button->value(want.checked ? 1 : 0);
    }
  }
  // Hiding the last window lets Fl::run return, which ends the program.
  if (state.closeRequested) {
    Fl::remove_timeout(OnTimer, this);
    window_->hide();
  }
}

}  // namespace vv::launcher
