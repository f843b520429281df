// Kept apart: Xlib's header defines macros (None, Bool, Status ...) that
// would collide with the backend's own names.
#include "platform/sdl/sdl_event_fd.h"

#include <SDL_syswm.h>

namespace vv::platform {

int WindowEventFd(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 && info.info.x11.display)
    return ConnectionNumber(info.info.x11.display);
#else
  (void)window;
#endif
  return -1;
}

}  // namespace vv::platform
