// SDL2 backend: a real window (or full screen) showing the 640 x 480 picture
// scaled by a whole factor or letterboxed, the sound card through SDL's audio
// callback, keyboard events turned into scan codes and typed characters.
#pragma once

#include <memory>
#include <string>

#include "platform/platform.h"

namespace vv::platform {

struct SdlOptions {
  int window_scale = 0;  // 0: the largest whole factor that fits the desktop
};

// Null with *error when no display can be opened.
std::unique_ptr<Backend> MakeSdlBackend(const SdlOptions& options, std::string* error);

}  // namespace vv::platform
