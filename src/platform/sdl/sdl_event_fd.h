// The file descriptor on which the window system's events arrive, so the
// backend can sleep on it directly instead of through SDL's wait, which
// reads the (empty) queue several times around every sleep.
#pragma once

#include <SDL.h>

namespace vv::platform {

// -1 when the window system is not X11 (SDL's own wait is used then).
int WindowEventFd(SDL_Window* window);

}  // namespace vv::platform
