// The IoError texts, the handler settings and ShowIoError, the retry/cancel
// dialog that is the default answer to every file failure.
#include "io/io_error.h"

#include <cstdlib>

#include "io/file.h"
#include "io/pak.h"
#include "platform/platform.h"
#include "shell/app.h"
#include "shell/timing.h"

namespace vv::io {
namespace {

constexpr const char* kMessages[9] = {
    "    >> > Read Error!  < <<    \n \nFile: ",
    "    >> > Seek Error!  < <<    \n \nFile: ",
    "    >> > Open File Error!  < <<    \n \nFile: ",
    "    >> > Open Pak Error!  < <<    \n \nFile: ",
    "    >> > Close Error!  < <<    \n \nFile: ",
    "    >> > Handle Error!  < <<    \n \nIn Function: ",
    "    >> > EOF Error!  < <<    \n \nFile: ",
    "    >> > Write Error!  < <<    \n \nFile: ",
    "    >> > Format Data Error!  < <<    \n \nFile: ",
};

void PauseGame() {
  auto& hooks = shell::Hooks();
  if (hooks.set_input_active) hooks.set_input_active(0);
  if (hooks.pause_sound) hooks.pause_sound();
  shell::PauseTimers(0);
}

void ResumeGame() {
  auto& hooks = shell::Hooks();
  if (hooks.set_input_active) hooks.set_input_active(1);
  if (hooks.resume_sound) hooks.resume_sound();
  shell::PauseTimers(1);
}

// The timer threads are still running here: the process ends the shell's
// way, which skips static destructors (a running std::thread destroyed by
// exit() would abort the program).
[[noreturn]] void GiveUpProgram() {
  CloseAllPaks();
  CloseAllFiles();
  shell::EndProgram(1);
}

}  // namespace

const char* IoErrorMessage(int code) {
  if (code < -9 || code > -1) return nullptr;
  return kMessages[-code - 1];
}

bool IoErrorOffersRetry(int code) {
  return code != kHandleError && code != kEofError && code != kFormatError;
}

uint8_t ShowIoError(int code, const char* name) {
  const char* message = IoErrorMessage(code);
  if (!message) GiveUpProgram();
  PauseGame();
  const std::string text = std::string(message) + (name ? name : "");
  const auto buttons = IoErrorOffersRetry(code) ? platform::MsgBoxButtons::RetryCancel
                                                : platform::MsgBoxButtons::OkCancel;
  const auto answer = platform::Get().MessageBox(kIoErrorCaption, text, buttons, platform::MsgBoxIcon::Warning);
  ResumeGame();
  if (answer == platform::MsgBoxAnswer::Retry) return 1;
  if (answer == platform::MsgBoxAnswer::Ok) return 0;
  GiveUpProgram();
}

void SetPakErrorHandler(IoErrorHandler handler) { Paks().default_handler = handler; }
void SetFileErrorHandler(IoErrorHandler handler) { Files().handler = handler; }
IoErrorHandler PakErrorHandler() {
  return Paks().default_handler ? Paks().default_handler : &ShowIoError;
}
IoErrorHandler FileErrorHandler() { return Files().handler ? Files().handler : &ShowIoError; }

}  // namespace vv::io
