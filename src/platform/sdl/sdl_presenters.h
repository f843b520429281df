// The two ways the SDL backend puts the game's picture in its window: an SDL
// renderer's streaming texture that the GPU scales, or the window's own
// pixels (shared with the X server) written by the CPU only where the
// picture changed. A renderer on a software rasteriser repaints and sends
// the whole window for every change, which costs far more than the change;
// there the window's pixels serve better.
#pragma once

#include <SDL.h>

#include <memory>
#include <string_view>

#include "platform/platform.h"
#include "platform/sdl/frame_changes.h"

namespace vv::platform {

class Presenter {
 public:
  virtual ~Presenter() = default;
  virtual const char* Name() const = 0;
  // The picture's form and size, and whether the window fills the screen.
  virtual bool SetMode(const VideoMode& mode) = 0;
  // Shows the picture: all of it when `whole`, else what `changes` names.
  virtual bool Show(const uint16_t* pixels, int pitch, const FrameChanges& changes, bool whole) = 0;
  // A window position as a picture position (an SDL renderer maps its
  // events itself).
  virtual void ToPicture(int* /*x*/, int* /*y*/) const {}
};

// Chooses for the window: the renderer unless it rasterises in software and
// the window's pixels can be had. VASK_SDL_PRESENT=texture or =surface forces
// one; VASK_SDL_DEBUG=1 prints the renderer found and the choice once on
// standard error. Null with *error when neither works.
std::unique_ptr<Presenter> MakePresenter(SDL_Window* window, int w, int h, std::string* error);

// Whether an SDL renderer (its name, and the GL_RENDERER string when it
// uses OpenGL) draws on the CPU.
bool IsSoftwareRenderer(std::string_view renderer_name, std::string_view gl_renderer);

}  // namespace vv::platform
