// The one place where a scene-data error ends the program.
#include "scene/status.h"

#include "shell/app.h"

namespace vv::scene {

void ExitOnError(const Status& status) {
  switch (status.exit) {
    case Status::Exit::None:
      return;
    case Status::Exit::FatalData:
      vv::shell::FatalExit(status.text);
    case Status::Exit::Message:
      vv::shell::ExitWithMessage(status.text);
  }
}

}  // namespace vv::scene
