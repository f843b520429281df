// Entry of the launcher program: the window runs until it is closed.
#include <FL/Fl.H>

#include "launcher/fltk/fltk_host.h"
#include "launcher/fltk/fmain.h"
#include "launcher/launcher.h"

int main(int argc, char** argv) {
  vv::launcher::FltkHost host;
  vv::launcher::Launcher logic(host);
  vv::launcher::FMain form(logic);
  form.Show(argc, argv);
  return Fl::run();
}
