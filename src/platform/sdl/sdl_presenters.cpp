// The texture presenter (an SDL renderer) and the surface presenter (the
// window's own pixels), and the choice between them.
#include "platform/sdl/sdl_presenters.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/sdl/picture_fit.h"

namespace vv::platform {
namespace {

bool DebugWanted() {
  const char* v = std::getenv("VASK_SDL_DEBUG");
  return v && *v && std::strcmp(v, "0") != 0;
}

// The renderer's GPU texture: SDL's logical size keeps the picture's shape
// (whole factors in a window, black bars in full screen) and maps mouse
// positions back to picture pixels.
class TexturePresenter final : public Presenter {
 public:
  TexturePresenter(SDL_Renderer* renderer, int w, int h) : renderer_(renderer) {
    SDL_RenderSetLogicalSize(renderer_, w, h);
    SDL_RenderSetIntegerScale(renderer_, SDL_TRUE);
  }
  ~TexturePresenter() override {
    if (texture_) SDL_DestroyTexture(texture_);
    SDL_DestroyRenderer(renderer_);
  }

  const char* Name() const override { return "texture"; }

  bool SetMode(const VideoMode& mode) override {
    // Full screen keeps whole-factor scaling off so the picture fills the height.
    SDL_RenderSetIntegerScale(renderer_, mode.full_screen ? SDL_FALSE : SDL_TRUE);
    const Uint32 fmt = mode.format == PixelFormat::Rgb565 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB555;
    if (!texture_ || mode.format != mode_.format || mode.width != mode_.width || mode.height != mode_.height) {
      if (texture_) SDL_DestroyTexture(texture_);
      texture_ = SDL_CreateTexture(renderer_, fmt, SDL_TEXTUREACCESS_STREAMING, mode.width, mode.height);
      if (!texture_) return false;
    }
    mode_ = mode;
    return true;
  }

  bool Show(const uint16_t* pixels, int pitch, const FrameChanges& changes, bool whole) override {
    if (!texture_) return false;
    // Only the changed band travels to the texture.
    const PixelRect band = whole ? PixelRect{0, 0, mode_.width, mode_.height} : changes.bounds;
    const SDL_Rect rect{band.x, band.y, band.w, band.h};
    const uint16_t* first = pixels + static_cast<size_t>(band.y) * pitch + band.x;
    if (SDL_UpdateTexture(texture_, &rect, first, pitch * 2) != 0) return false;
    // The bars around the picture need clearing; a picture that covers the
    // whole window repaints every pixel anyway.
    SDL_Rect viewport;
    int out_w = 0, out_h = 0;
    SDL_RenderGetViewport(renderer_, &viewport);
    SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
    if (viewport.x > 0 || viewport.y > 0 || viewport.w < out_w || viewport.h < out_h) {
      SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
      SDL_RenderClear(renderer_);
    }
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
    return true;
  }

 private:
  SDL_Renderer* renderer_;
  SDL_Texture* texture_ = nullptr;
  VideoMode mode_;
};

// The window's own pixels: on X11 a shared-memory image that SDL sends to
// the server one rectangle at a time, so a change of a few pixels costs a
// few pixels.
class SurfacePresenter final : public Presenter {
 public:
  SurfacePresenter(SDL_Window* window, int w, int h) : window_(window), width_(w), height_(h) {}

  const char* Name() const override { return "surface"; }

  bool SetMode(const VideoMode& mode) override {
    if (mode.width != width_ || mode.height != height_) return false;
    mode_ = mode;
    return true;
  }

  bool Show(const uint16_t* pixels, int pitch, const FrameChanges& changes, bool whole) override {
    // Asked each time: a resized window gets a new one.
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    if (!s) return false;
    const bool format555 = mode_.format == PixelFormat::Rgb555;
    if (s->format->format != surface_format_ || format555 != colours_555_ || !picture_.Ready()) {
      picture_.SetColours(format555, [s](uint8_t r, uint8_t g, uint8_t b) { return SDL_MapRGB(s->format, r, g, b); });
      surface_format_ = s->format->format;
      colours_555_ = format555;
      whole = true;
    }
    if (s != surface_ || s->w != surface_w_ || s->h != surface_h_ || mode_.full_screen != full_screen_) whole = true;
    if (whole) {
      surface_ = s;
      surface_w_ = s->w;
      surface_h_ = s->h;
      full_screen_ = mode_.full_screen;
      picture_.SetLayout(FitPicture(s->w, s->h, width_, height_, !full_screen_), width_, height_);
    }
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return false;
    const SurfacePixels target{static_cast<uint8_t*>(s->pixels), s->pitch, s->w, s->h, s->format->BytesPerPixel};
    int count = 0;
    if (whole) {
      SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
      picture_.Draw(pixels, pitch, {0, 0, width_, height_}, target);
    } else {
      for (int i = 0; i < changes.count; ++i) {
        const PixelRect r = picture_.Draw(pixels, pitch, changes.rects[static_cast<size_t>(i)], target);
        if (!r.Empty()) rects_[static_cast<size_t>(count++)] = {r.x, r.y, r.w, r.h};
      }
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    if (whole) return SDL_UpdateWindowSurface(window_) == 0;
    return count == 0 || SDL_UpdateWindowSurfaceRects(window_, rects_.data(), count) == 0;
  }

  void ToPicture(int* x, int* y) const override {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    WindowToPicture(FitPicture(w, h, width_, height_, !mode_.full_screen), width_, height_, *x, *y, x, y);
  }

 private:
  SDL_Window* window_;
  int width_, height_;
  VideoMode mode_;
  ScaledPicture picture_;
  // What the layout and the colour table were made for.
  SDL_Surface* surface_ = nullptr;  // SDL's, not ours
  int surface_w_ = 0, surface_h_ = 0;
  Uint32 surface_format_ = SDL_PIXELFORMAT_UNKNOWN;
  bool colours_555_ = false;
  bool full_screen_ = false;
  std::array<SDL_Rect, FrameChanges::kMaxRects> rects_{};
};

std::string GlRendererString() {
  using GetString = const unsigned char* (*)(unsigned int);
  auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!get) return {};
  constexpr unsigned int kGlRenderer = 0x1F01;
  const unsigned char* s = get(kGlRenderer);
  return s ? reinterpret_cast<const char*>(s) : std::string();
}

bool Contains(std::string_view text, std::string_view word) {
  auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
  return std::search(text.begin(), text.end(), word.begin(), word.end(),
                     [&](char a, char b) { return lower(a) == lower(b); }) != text.end();
}

}  // namespace

bool IsSoftwareRenderer(std::string_view renderer_name, std::string_view gl_renderer) {
  if (renderer_name == "software") return true;
  for (std::string_view word : {"llvmpipe", "softpipe", "software rasterizer", "swrast", "swiftshader"})
    if (Contains(gl_renderer, word)) return true;
  return false;
}

std::unique_ptr<Presenter> MakePresenter(SDL_Window* window, int w, int h, std::string* error) {
  const char* forced = std::getenv("VASK_SDL_PRESENT");
  const std::string_view want = forced ? forced : "";
  const bool debug = DebugWanted();
  if (want != "surface") {
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (renderer) {
      SDL_RendererInfo info{};
      SDL_GetRendererInfo(renderer, &info);
      const std::string_view name = info.name ? info.name : "";
      const std::string gl = name.substr(0, 6) == "opengl" ? GlRendererString() : std::string();
      const bool software = IsSoftwareRenderer(name, gl);
      if (debug)
        std::fprintf(stderr, "sdl: video driver %s, renderer %.*s%s%s%s, GL renderer \"%s\", max texture %d x %d\n",
                     SDL_GetCurrentVideoDriver(), static_cast<int>(name.size()), name.data(),
                     info.flags & SDL_RENDERER_ACCELERATED ? " accelerated" : "",
                     info.flags & SDL_RENDERER_PRESENTVSYNC ? " vsync" : "",
                     software ? " (draws on the CPU)" : "", gl.c_str(), info.max_texture_width,
                     info.max_texture_height);
      if (!software || want == "texture") {
        if (debug) std::fprintf(stderr, "sdl: presenting through the renderer's texture\n");
        return std::make_unique<TexturePresenter>(renderer, w, h);
      }
      SDL_DestroyRenderer(renderer);
    }
  }
  // The window's pixels themselves, not SDL's stand-in that draws them
  // through a renderer again.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_GetWindowSurface(window)) {
    if (debug) std::fprintf(stderr, "sdl: presenting through the window's pixels, changed rectangles only\n");
    return std::make_unique<SurfacePresenter>(window, w, h);
  }
  // No window pixels on this system (some Wayland setups): a renderer after all.
  const std::string surface_error = SDL_GetError();
  SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) {
    if (error) *error = surface_error + "; " + SDL_GetError();
    return nullptr;
  }
  if (debug) std::fprintf(stderr, "sdl: no window pixels (%s): presenting through a renderer\n", surface_error.c_str());
  return std::make_unique<TexturePresenter>(renderer, w, h);
}

}  // namespace vv::platform
