// The SDL2 backend: the window, its events, sound and keyboard. The picture
// goes to the window through a presenter (sdl_presenters.h) that keeps its
// 4:3 shape with black bars in full screen, and only when it changed.
#include "platform/sdl/sdl_backend.h"

#include <SDL.h>
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <utility>

#include "platform/codepage.h"
#include "platform/key_queue.h"
#include "platform/sdl/frame_changes.h"
#include "platform/sdl/sdl_event_fd.h"
#include "platform/sdl/sdl_presenters.h"

namespace vv::platform {

uint8_t SdlToScanCode(SDL_Scancode sc);

namespace {


class SdlBackend final : public Backend {
 public:
  explicit SdlBackend(const SdlOptions& options) : options_(options) {
    start_ = std::chrono::steady_clock::now();
    const char* debug = std::getenv("VASK_SDL_DEBUG");
    stats_.enabled = debug && *debug && std::strcmp(debug, "0") != 0;
    if (const char* secs = std::getenv("VASK_SDL_DEBUG_SECONDS"); secs && std::atoi(secs) > 0)
      stats_.period_us = static_cast<uint64_t>(std::atoi(secs)) * 1'000'000;
  }
  ~SdlBackend() override { Finish(); }

  const char* Name() const override { return "sdl"; }
  bool VirtualTime() const override { return false; }

  uint64_t NowMicros() override {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start_).count());
  }

  void WaitUntil(uint64_t deadline_us) override {
    uint64_t now = NowMicros();
    if (!pending_.empty() || deadline_us <= now) return;
    int ms = static_cast<int>(std::min<uint64_t>((deadline_us - now + 999) / 1000, 1000));
    if (event_fd_ >= 0) {
      // The game waits a few milliseconds some 200 times a second: read
      // the queue once (which also sends what is buffered for the server),
      // sleep on the connection, read it again only when something came.
      SDL_PumpEvents();
      last_pump_us_ = NowMicros();
      if (!SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) {
        pollfd fd{event_fd_, POLLIN, 0};
        if (poll(&fd, 1, ms) > 0) SDL_PumpEvents();
        last_pump_us_ = NowMicros();  // read, or quiet all along
      }
      Translate();
      return;
    }
    // The wait reads the window system's queue itself, before and after.
    const bool woken = SDL_WaitEventTimeout(nullptr, ms) != 0;
    last_pump_us_ = NowMicros();
    if (woken) Translate();
  }

  bool CreateGameWindow(const char* title, int w, int h) override {
    int scale = options_.window_scale;
    if (scale <= 0) {
      SDL_Rect usable;
      scale = 1;
      if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        scale = std::max(1, std::min((usable.w - 16) / w, (usable.h - 64) / h));
      }
    }
    window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w * scale, h * scale,
                               SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (!window_) return false;
    SDL_SetWindowMinimumSize(window_, w, h);
    std::string error;
    presenter_ = MakePresenter(window_, w, h, &error);
    if (!presenter_) {
      std::fprintf(stderr, "sdl: no way to draw in the window: %s\n", error.c_str());
      return false;
    }
    width_ = w;
    height_ = h;
    event_fd_ = WindowEventFd(window_);
    SDL_StartTextInput();
    return true;
  }

  void ShowGameWindow() override {
    if (window_) SDL_ShowWindow(window_);
  }

  bool PointerInWindow() override { return pointer_in_window_; }

  bool HasMessage() override {
    Translate();
    return !pending_.empty();
  }

  bool NextMessage(Message* out) override {
    Translate();
    if (pending_.empty()) return false;
    *out = pending_.front();
    pending_.pop_front();
    return true;
  }

  void SetSystemCursorVisible(bool visible) override { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

  bool SetVideoMode(const VideoMode& mode) override {
    if (!window_) return false;
    if (SDL_SetWindowFullscreen(window_, mode.full_screen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return false;
    if (!presenter_ || !presenter_->SetMode(mode)) return false;
    mode_ = mode;
    mode_set_ = true;
    force_present_ = true;
    return true;
  }

  VideoMode CurrentVideoMode() const override { return mode_; }

  bool Present(const uint16_t* pixels, int pitch, int w, int h) override {
    if (!presenter_ || !mode_set_ || w != mode_.width || h != mode_.height) return false;
    // An unchanged picture is not sent again: the window keeps showing it,
    // and an idle screen costs next to nothing; a changed one sends only
    // what changed. Exposure and mode changes force the whole one through.
    const FrameChanges& changes = history_.Update(pixels, pitch, w, h);
    if (stats_.enabled) CountPresent(changes, force_present_, w, h);
    if (!changes.Any() && !force_present_) return true;
    const bool whole = force_present_;
    force_present_ = false;
    if (presenter_->Show(pixels, pitch, changes, whole)) return true;
    force_present_ = true;  // what failed to show must still reach the window
    return false;
  }

  int RefreshRateHz() override {
    SDL_DisplayMode dm;
    int index = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
    if (SDL_GetCurrentDisplayMode(index < 0 ? 0 : index, &dm) == 0 && dm.refresh_rate > 0) return dm.refresh_rate;
    return 60;
  }

  int DesktopDepth() override { return CompatibleDesktopDepth(); }

  void DesktopSize(int* w, int* h) override {
    SDL_DisplayMode dm;
    if (SDL_GetDesktopDisplayMode(0, &dm) == 0) {
      *w = dm.w;
      *h = dm.h;
    } else {
      *w = 640;
      *h = 480;
    }
  }

  int ReadKeyEvents(KeyEvent* out, int max) override { return keys_.Read(out, max); }

  bool OpenAudio(int rate, AudioCallback callback) override {
    if (audio_device_) CloseAudio();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    audio_cb_ = std::move(callback);
    SDL_AudioSpec want{}, have{};
    want.freq = rate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 512;
    want.callback = &SdlBackend::AudioThunk;
    want.userdata = this;
    audio_device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!audio_device_) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    SDL_PauseAudioDevice(audio_device_, 0);
    return true;
  }

  void PauseAudio(bool paused) override {
    if (audio_device_) SDL_PauseAudioDevice(audio_device_, paused ? 1 : 0);
  }

  void CloseAudio() override {
    if (!audio_device_) return;
    SDL_CloseAudioDevice(audio_device_);
    audio_device_ = 0;
    audio_cb_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  MsgBoxAnswer MessageBox(const std::string& caption, const std::string& text, MsgBoxButtons buttons,
                          MsgBoxIcon icon) override {
    // Texts arrive in the game's code page; SDL wants UTF-8.
    std::string title = GameToUtf8(caption), body = GameToUtf8(text);
    SDL_MessageBoxButtonData data[2];
    int count = 0;
    auto add = [&](int id, const char* label, Uint32 flags) { data[count++] = {flags, id, label}; };
    switch (buttons) {
      case MsgBoxButtons::Ok: add(0, "OK", SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT); break;
      case MsgBoxButtons::OkCancel:
        add(0, "OK", SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT);
        add(1, "Cancel", SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT);
        break;
      case MsgBoxButtons::RetryCancel:
        add(2, "Retry", SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT);
        add(1, "Cancel", SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT);
        break;
    }
    Uint32 flags = icon == MsgBoxIcon::Error ? SDL_MESSAGEBOX_ERROR
                   : icon == MsgBoxIcon::Warning ? SDL_MESSAGEBOX_WARNING
                                                 : SDL_MESSAGEBOX_INFORMATION;
    SDL_MessageBoxData box{flags, window_, title.c_str(), body.c_str(), count, data, nullptr};
    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) != 0) {
      std::fprintf(stderr, "[%s] %s\n", title.c_str(), body.c_str());
      return buttons == MsgBoxButtons::Ok ? MsgBoxAnswer::Ok : MsgBoxAnswer::Cancel;
    }
    return pressed == 0 ? MsgBoxAnswer::Ok : pressed == 2 ? MsgBoxAnswer::Retry : MsgBoxAnswer::Cancel;
  }

  void Finish() override {
    CloseAudio();
    presenter_.reset();
    event_fd_ = -1;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
  }

 private:
  // Set from the window's enter and leave events on the main thread.
  std::atomic<bool> pointer_in_window_{true};

  // VASK_SDL_DEBUG: how often the picture changes and how much of it, every
  // ten seconds (VASK_SDL_DEBUG_SECONDS) on standard error; an idle screen
  // should change little.
  struct PresentStats {
    bool enabled = false;
    uint64_t period_us = 10'000'000;
    uint64_t since_us = 0;
    int asked = 0, changed = 0, whole = 0;
    int64_t rects = 0, pixels = 0;
  };

  void CountPresent(const FrameChanges& changes, bool whole, int w, int h) {
    PresentStats& s = stats_;
    const uint64_t now = NowMicros();
    if (s.since_us == 0) s.since_us = now;
    ++s.asked;
    if (whole) {
      ++s.whole;
      s.pixels += int64_t(w) * h;
    } else if (changes.Any()) {
      ++s.changed;
      s.rects += changes.count;
      for (int i = 0; i < changes.count; ++i) s.pixels += int64_t(changes.rects[size_t(i)].w) * changes.rects[size_t(i)].h;
    }
    if (now - s.since_us < s.period_us) return;
    const double secs = double(now - s.since_us) / 1e6;
    std::fprintf(stderr, "sdl: %.1f s: %d pictures, %d changed (%.1f/s), %d whole, %.1f rectangles and %.0f pixels a change (%s)\n",
                 secs, s.asked, s.changed, s.changed / secs, s.whole, s.changed ? double(s.rects) / s.changed : 0.0,
                 s.changed + s.whole ? double(s.pixels) / (s.changed + s.whole) : 0.0, presenter_->Name());
    s = PresentStats{true, s.period_us, now};
  }

  static void AudioThunk(void* self, Uint8* stream, int len) {
    auto* b = static_cast<SdlBackend*>(self);
    if (b->audio_cb_) {
      b->audio_cb_(reinterpret_cast<int16_t*>(stream), len / 4);
    } else {
      SDL_memset(stream, 0, static_cast<size_t>(len));
    }
  }

  void PushKey(uint8_t scan, bool down, uint8_t ch) {
    keys_.Push({scan, static_cast<uint8_t>(down ? 0x80 : 0), ch});
  }

  // A window position as a picture pixel, kept inside the picture.
  std::pair<int, int> PicturePoint(int x, int y) const {
    if (presenter_) presenter_->ToPicture(&x, &y);
    return {std::clamp(x, 0, width_ - 1), std::clamp(y, 0, height_ - 1)};
  }

  // Moves SDL's queue into game messages and keyboard events.
  // The game asks for messages many times a frame; reading the window
  // system's queue is a few system calls each time, so it is read at most
  // once a millisecond (and by every wait), and SDL's own queue in between.
  void Translate() {
    if (const uint64_t now = NowMicros(); now - last_pump_us_ >= kPumpEveryUs) {
      SDL_PumpEvents();
      last_pump_us_ = now;
    }
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
      switch (e.type) {
        case SDL_QUIT:
          pending_.push_back({MsgKind::Quit, 0, 0, 0, 0});
          break;
        case SDL_WINDOWEVENT:
          switch (e.window.event) {
            case SDL_WINDOWEVENT_FOCUS_GAINED: pending_.push_back({MsgKind::Activate, 1, 0, 0, 0}); break;
            case SDL_WINDOWEVENT_FOCUS_LOST: pending_.push_back({MsgKind::Activate, 0, 0, 0, 0}); break;
            case SDL_WINDOWEVENT_MINIMIZED: pending_.push_back({MsgKind::Size, 1, 0, 0, 0}); break;
            case SDL_WINDOWEVENT_RESTORED: pending_.push_back({MsgKind::Size, 0, 0, 0, 0}); break;
            case SDL_WINDOWEVENT_EXPOSED:
              force_present_ = true;
              pending_.push_back({MsgKind::Paint, 0, 0, 0, 0});
              break;
            case SDL_WINDOWEVENT_SIZE_CHANGED: force_present_ = true; break;
            case SDL_WINDOWEVENT_CLOSE: pending_.push_back({MsgKind::Quit, 0, 0, 0, 0}); break;
            case SDL_WINDOWEVENT_ENTER: pointer_in_window_ = true; break;
            case SDL_WINDOWEVENT_LEAVE: pointer_in_window_ = false; break;
            default: break;
          }
          break;
        case SDL_DISPLAYEVENT:
          pending_.push_back({MsgKind::DisplayChange, 0, 0, 0, 0});
          break;
        case SDL_MOUSEMOTION: {
          const auto [x, y] = PicturePoint(e.motion.x, e.motion.y);
          pending_.push_back({MsgKind::MouseMove, 0, x, y, 0});
          break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
          int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
          const auto [x, y] = PicturePoint(e.button.x, e.button.y);
          pending_.push_back({e.type == SDL_MOUSEBUTTONDOWN ? MsgKind::ButtonDown : MsgKind::ButtonUp, 0, x, y, button});
          break;
        }
        case SDL_KEYDOWN: {
          if (e.key.keysym.scancode == SDL_SCANCODE_RETURN && (e.key.keysym.mod & KMOD_ALT)) {
            if (!e.key.repeat) pending_.push_back({MsgKind::ToggleFullScreen, 0, 0, 0, 0});
            break;
          }
          if (e.key.keysym.scancode == SDL_SCANCODE_F12) {  // the game leaves F12 unused
            if (!e.key.repeat) pending_.push_back({MsgKind::Screenshot, 0, 0, 0, 0});
            break;
          }
          if (e.key.repeat) break;  // a held key is one press, as the buffered keyboard reports it
          uint8_t scan = SdlToScanCode(e.key.keysym.scancode);
          uint8_t ch = TakeTypedChar();
          if (!ch) ch = ControlChar(e.key.keysym.scancode);
          if (scan) PushKey(scan, true, ch);
          break;
        }
        case SDL_KEYUP: {
          uint8_t scan = SdlToScanCode(e.key.keysym.scancode);
          if (scan) PushKey(scan, false, 0);
          break;
        }
        case SDL_TEXTINPUT: {
          // Text without a key event of its own (an input method): a key 0 press.
          size_t pos = 0;
          std::string_view text(e.text.text);
          while (pos < text.size()) {
            uint8_t ch = UnicodeToGame(NextUtf8(text, &pos));
            if (ch) {
              PushKey(0, true, ch);
              PushKey(0, false, 0);
            }
          }
          break;
        }
        default:
          break;
      }
    }
  }

  // SDL reports the text of a key press as a separate event right after it.
  uint8_t TakeTypedChar() {
    SDL_PumpEvents();
    SDL_Event e;
    if (SDL_PeepEvents(&e, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 && e.type == SDL_TEXTINPUT) {
      SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
      size_t pos = 0;
      std::string_view text(e.text.text);
      if (!text.empty()) return UnicodeToGame(NextUtf8(text, &pos));
    }
    return 0;
  }

  static uint8_t ControlChar(SDL_Scancode sc) {
    switch (sc) {
      case SDL_SCANCODE_RETURN: return 13;
      case SDL_SCANCODE_KP_ENTER: return 13;
      case SDL_SCANCODE_ESCAPE: return 27;
      case SDL_SCANCODE_BACKSPACE: return 8;
      case SDL_SCANCODE_TAB: return 9;
      default: return 0;
    }
  }

  static constexpr uint64_t kPumpEveryUs = 1000;

  SdlOptions options_;
  uint64_t last_pump_us_ = 0;
  int event_fd_ = -1;  // the X connection, or -1: SDL's wait
  std::chrono::steady_clock::time_point start_;
  SDL_Window* window_ = nullptr;
  std::unique_ptr<Presenter> presenter_;
  VideoMode mode_;
  bool mode_set_ = false;
  int width_ = 640, height_ = 480;
  std::deque<Message> pending_;
  FrameHistory history_;
  PresentStats stats_;
  bool force_present_ = true;
  KeyQueue keys_;
  SDL_AudioDeviceID audio_device_ = 0;
  AudioCallback audio_cb_;
};

}  // namespace

std::unique_ptr<Backend> MakeSdlBackend(const SdlOptions& options, std::string* error) {
  // SIGINT and SIGTERM end the program as they end any Linux program, not
  // by way of a window-close message that a busy game might never read.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  // The backend drains SDL's queue itself (Translate); SDL's marker for
  // where one poll's events end would only pile up in it.
  SDL_EventState(SDL_POLLSENTINEL, SDL_DISABLE);
  return std::make_unique<SdlBackend>(options);
}

}  // namespace vv::platform
