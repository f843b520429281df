// The headless backend. Everything runs on the main thread: the virtual
// clock advances in WaitUntil, which also feeds due replay events into the
// message queue and the keyboard buffer and runs the audio callback for the
// time that passed.
#include "platform/headless/headless_backend.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/headless/replay.h"
#include "platform/key_queue.h"
#include "platform/png.h"

namespace vv::platform {
namespace {


// Runs the game without a window or sound card, driven by a replay and a virtual clock. Each
// WaitUntil delivers due events, picks the nearest of the deadline, next event, closing time and
// watchdog limit, mixes the sound up to it and then moves the clock. Deliver turns events into
// messages, keys, box answers, pointer state or PNG shots; the message calls and MessageBox run it
// too, so they see what is due now. Present keeps a copy of the last frame for shots and restarts
// the watchdog time. WavWriter needs Close after the last Write to fill in its sizes.
class WavWriter {
 public:
  bool Open(const std::string& path, int rate) {
    file_ = std::fopen(path.c_str(), "wb");
    rate_ = rate;
    if (!file_) return false;
    // Holds the place of the header; Close goes back and writes the real one once the data length
    // is known.
    uint8_t header[44] = {};
    std::fwrite(header, 1, sizeof header, file_);
    return true;
  }
  void Write(const int16_t* samples, size_t count) {
    if (!file_ || count == 0) return;  // an empty mix may come without a buffer
    std::fwrite(samples, sizeof(int16_t), count, file_);
    bytes_ += count * sizeof(int16_t);
  }
  void Close() {
    if (!file_) return;
    auto put32 = [](uint8_t* p, uint32_t v) {
      for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
    };
    // Stereo, 16 bits and 4 bytes per frame are fixed here; the rate and the sizes are filled in
    // below.
    uint8_t h[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                     16, 0, 0, 0, 1, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 16, 0,
                     'd', 'a', 't', 'a', 0, 0, 0, 0};
    // 36 is the 44-byte header without its first 8 bytes, which the RIFF size does not count.
    put32(h + 4, static_cast<uint32_t>(36 + bytes_));
    put32(h + 24, static_cast<uint32_t>(rate_));
    put32(h + 28, static_cast<uint32_t>(rate_ * 4));
    put32(h + 40, static_cast<uint32_t>(bytes_));
    std::fseek(file_, 0, SEEK_SET);
    std::fwrite(h, 1, sizeof h, file_);
    std::fclose(file_);
    // Lets Finish and the destructor both call Close; the second call does nothing.
    file_ = nullptr;
  }
  ~WavWriter() { Close(); }

 private:
  FILE* file_ = nullptr;
  int rate_ = 44100;
  size_t bytes_ = 0;
};

// now_us_ is the time the game sees, and WaitUntil alone moves it; the real clocks serve only the
// frame_cpu file.
class HeadlessBackend final : public Backend {
 public:
  HeadlessBackend(HeadlessOptions options, std::vector<ReplayEvent> events)
      : options_(std::move(options)), events_(std::move(events)) {
    // The events must be sorted, as ParseReplay leaves them, so that the last has the latest time.
    // A last event at 5000 ms with a delay of 2000 closes at 7,000,000 microseconds; with no
    // events it is 2,000,000.
    close_at_us_ = ((events_.empty() ? 0 : events_.back().time_ms) + options_.idle_close_ms) * 1000;
    if (!options_.frame_times.empty()) {
      frame_times_ = std::fopen(options_.frame_times.c_str(), "w");
      if (!frame_times_) std::fprintf(stderr, "%s: cannot write the frame times\n", options_.frame_times.c_str());
    }
    if (!options_.frame_cpu.empty()) {
      frame_cpu_ = std::fopen(options_.frame_cpu.c_str(), "w");
      if (!frame_cpu_) std::fprintf(stderr, "%s: cannot write the frame CPU times\n", options_.frame_cpu.c_str());
      wall_start_us_ = ClockMicros(CLOCK_MONOTONIC);
      cpu_last_us_ = ClockMicros(CLOCK_PROCESS_CPUTIME_ID);
    }
  }

  const char* Name() const override { return "headless"; }
  bool VirtualTime() const override { return true; }
  uint64_t NowMicros() override { return now_us_; }
  LocalTime LocalNow() override {
    return AddMinutes(options_.clock_start, static_cast<int64_t>(now_us_ / 60000000));
  }

  // Moves the clock to the nearest thing that can happen, which may be before the deadline, so a
  // caller that needs the full wait has to call again.
  void WaitUntil(uint64_t deadline_us) override {
    Deliver();
    // Time stands still while messages are unread, so the game has to empty the queue for the
    // clock to go on.
    if (!messages_.empty()) return;
    uint64_t target = deadline_us;
    if (next_event_ < events_.size()) target = std::min(target, events_[next_event_].time_ms * 1000);
    // Once the Quit is sent, this time lies in the past and would hold the clock still, so it no
    // longer counts.
    if (!close_sent_) target = std::min(target, close_at_us_);
    const uint64_t watchdog_at = WatchdogDeadline();
    target = std::min(target, watchdog_at);
    if (target > now_us_) {
      // Mixed before now_us_ moves, so a callback asking for the time still gets the start of the
      // step.
      AdvanceAudio(target);
      now_us_ = target;
    }
    if (now_us_ >= watchdog_at) Hung();
    // Makes events due exactly at the new time visible as soon as the wait returns.
    Deliver();
  }

  bool CreateGameWindow(const char*, int w, int h) override {
    width_ = w;
    height_ = h;
    return true;
  }
  void ShowGameWindow() override {}
  bool PointerInWindow() override { return pointer_in_window_; }
  bool HasMessage() override {
    Deliver();
    return !messages_.empty();
  }
  bool NextMessage(Message* out) override {
    Deliver();
    if (messages_.empty()) return false;
    *out = messages_.front();
    messages_.pop_front();
    return true;
  }
  void SetSystemCursorVisible(bool) override {}

  bool SetVideoMode(const VideoMode& mode) override {
    mode_ = mode;
    return true;
  }
  VideoMode CurrentVideoMode() const override { return mode_; }
  bool Present(const uint16_t* pixels, int pitch, int w, int h) override {
    // pitch counts pixels, not bytes, as the row arithmetic below shows.
    if (w <= 0 || h <= 0 || pitch < w) return false;
    frame_w_ = w;
    frame_h_ = h;
    frame_.resize(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
      // Rows are packed without the pitch gap, so w serves as the pitch when the copy is saved.
      std::copy_n(pixels + static_cast<size_t>(y) * pitch, w, frame_.data() + static_cast<size_t>(y) * w);
    }
    ++frames_presented_;
    last_present_us_ = now_us_;
    if (frame_times_)
      std::fprintf(frame_times_, "%llu %llu\n", static_cast<unsigned long long>(frames_presented_),
                   static_cast<unsigned long long>(now_us_));
    if (frame_cpu_) WriteFrameCpu();
    if (!options_.frames_dir.empty()) {
      char name[32];
      std::snprintf(name, sizeof name, "/frame%06llu.png", static_cast<unsigned long long>(frames_presented_));
      WritePng16(options_.frames_dir + name, frame_.data(), w, w, h, mode_.format);
    }
    return true;
  }
  int RefreshRateHz() override { return options_.refresh_hz; }
  int DesktopDepth() override { return CompatibleDesktopDepth(); }
  void DesktopSize(int* w, int* h) override {
    *w = 1920;
    *h = 1080;
  }

  int ReadKeyEvents(KeyEvent* out, int max) override { return keys_.Read(out, max); }

  bool OpenAudio(int rate, AudioCallback callback) override {
    if (options_.no_sound) return false;
    audio_rate_ = rate;
    audio_cb_ = std::move(callback);
    // Start time and frame count restart together, as AdvanceAudio counts frames from the opening
    // of the device.
    audio_start_us_ = now_us_;
    audio_frames_done_ = 0;
    if (!options_.audio_out.empty() && !wav_open_) {
      wav_open_ = wav_.Open(options_.audio_out, rate);
      // The capture starts at virtual time 0, whenever the device opened.
      const std::vector<int16_t> before(static_cast<size_t>(now_us_ * static_cast<uint64_t>(rate) / 1000000) * 2, 0);
      // Opened at 0.5 s with 44,100 Hz, the file begins with 22,050 silent stereo frames, that is
      // 44,100 samples.
      if (wav_open_) wav_.Write(before.data(), before.size());
    }
    return true;
  }
  void PauseAudio(bool paused) override { audio_paused_ = paused; }
  void CloseAudio() override { audio_cb_ = nullptr; }

  MsgBoxAnswer MessageBox(const std::string& caption, const std::string& text, MsgBoxButtons buttons,
                          MsgBoxIcon) override {
    // An answer due at this moment must be queued before the box looks for one; each box uses up
    // one.
    Deliver();
    MsgBoxAnswer answer = buttons == MsgBoxButtons::Ok ? MsgBoxAnswer::Ok : MsgBoxAnswer::Cancel;
    bool scripted = false;
    if (!answers_.empty()) {
      answer = answers_.front();
      answers_.pop_front();
      scripted = true;
    }
    std::fprintf(stderr, "[%s] %s -> %s%s\n", caption.c_str(), text.c_str(),
                 answer == MsgBoxAnswer::Ok ? "OK" : answer == MsgBoxAnswer::Retry ? "Retry" : "Cancel",
                 scripted ? "" : " (no answer in the replay)");
    return answer;
  }

  void Finish() override {
    if (audio_cb_) AdvanceAudio(now_us_);
    wav_.Close();
    if (frame_times_) std::fclose(frame_times_);
    // Cleared so that the destructor does not close the same file again.
    frame_times_ = nullptr;
    if (frame_cpu_) std::fclose(frame_cpu_);
    frame_cpu_ = nullptr;
  }
  ~HeadlessBackend() override {
    if (frame_times_) std::fclose(frame_times_);
    if (frame_cpu_) std::fclose(frame_cpu_);
  }

 private:
  static uint64_t ClockMicros(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<uint64_t>(t.tv_sec) * 1000000 + static_cast<uint64_t>(t.tv_nsec) / 1000;
  }

  // The line's own labelling and writing fall between the two readings and
  // count for no frame: the figures are the game's work alone.
  void WriteFrameCpu() {
    const uint64_t cpu = ClockMicros(CLOCK_PROCESS_CPUTIME_ID);
    const uint64_t wall = ClockMicros(CLOCK_MONOTONIC) - wall_start_us_;
    const std::string label = options_.frame_label ? options_.frame_label() : std::string();
    std::fprintf(frame_cpu_, "%llu %llu %llu %s\n", static_cast<unsigned long long>(frames_presented_),
                 static_cast<unsigned long long>(cpu - cpu_last_us_), static_cast<unsigned long long>(wall),
                 label.c_str());
    cpu_last_us_ = ClockMicros(CLOCK_PROCESS_CPUTIME_ID);
  }

  std::atomic<bool> pointer_in_window_{true};

  void Deliver() {
    // Relies on the time order: the loop stops at the first event still ahead. The index moves on
    // before the event is handled, so a call back into Deliver would not repeat it.
    while (next_event_ < events_.size() && events_[next_event_].time_ms * 1000 <= now_us_) {
      const ReplayEvent& ev = events_[next_event_++];
      switch (ev.kind) {
        case ReplayEvent::Kind::Message:
          messages_.push_back(ev.message);
          if (ev.message.kind == MsgKind::Activate) SetHidden(kInactive, ev.message.param == 0);
          if (ev.message.kind == MsgKind::Size) SetHidden(kMinimised, ev.message.param != 0);
          break;
        case ReplayEvent::Kind::KeyDown:
        case ReplayEvent::Kind::KeyUp: {
          const bool down = ev.kind == ReplayEvent::Kind::KeyDown;
          // A release carries neither the 0x80 flag nor a character.
          keys_.Push({ev.scan, static_cast<uint8_t>(down ? 0x80 : 0), static_cast<uint8_t>(down ? ev.ch : 0)});
          break;
        }
        case ReplayEvent::Kind::Shot:
          if (ev.whole && options_.save_work_surface) {
            options_.save_work_surface(ev.text);
          } else if (frame_.empty()) {
            // Before the first Present a shot is black at the window's size.
            std::vector<uint16_t> black(static_cast<size_t>(width_) * height_, 0);
            WritePng16(ev.text, black.data(), width_, width_, height_, mode_.format);
          } else {
            WritePng16(ev.text, frame_.data(), frame_w_, frame_w_, frame_h_, mode_.format);
          }
          break;
        case ReplayEvent::Kind::Answer:
          answers_.push_back(ev.answer);
          break;
        case ReplayEvent::Kind::Pointer:
          pointer_in_window_ = ev.inside;
          break;
      }
    }
    // Sent once, and only after the last event has been delivered.
    if (!close_sent_ && next_event_ >= events_.size() && now_us_ >= close_at_us_) {
      close_sent_ = true;
      messages_.push_back({MsgKind::Quit, 0, 0, 0, 0});
    }
  }

  // A game in the background or minimised may rightly show nothing: its
  // watchdog time starts again when the window is back.
  uint64_t WatchdogDeadline() {
    // As the largest value it never shortens the wait in WaitUntil.
    if (options_.watchdog_ms == 0) return UINT64_MAX;
    // Hidden time counts as presented, so the limit runs anew from the last wait that found the
    // window hidden.
    if (window_hidden_ != 0) last_present_us_ = now_us_;
    return last_present_us_ + options_.watchdog_ms * 1000;
  }

  // Two independent bits, so the window counts as shown only when both are clear: minimised and
  // inactive together give 3, and clearing kMinimised alone leaves 1.
  void SetHidden(int why, bool on) { window_hidden_ = on ? window_hidden_ | why : window_hidden_ & ~why; }

  [[noreturn]] void Hung() {
    std::fprintf(stderr,
                 "VaskVeltrix: watchdog: no frame was presented for %llu virtual seconds (the last at %.3f s, "
                 "%llu frames in all): the game hangs\n",
                 static_cast<unsigned long long>(options_.watchdog_ms / 1000), last_present_us_ / 1e6,
                 static_cast<unsigned long long>(frames_presented_));
    // _Exit runs no destructors and flushes no streams, so the capture and the time files have to
    // be closed here first.
    Finish();
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(kWatchdogExitCode);
  }

  // Mixes the sound of the virtual time up to `until_us`, as a sound card
  // would have played it.
  void AdvanceAudio(uint64_t until_us) {
    if (!audio_cb_ || until_us <= audio_start_us_) return;
    // Counted from the opening, not per step, so rounding does not add up: at 44,100 Hz ten steps
    // of 1 ms give 441 frames, not ten times 44.
    uint64_t want = (until_us - audio_start_us_) * static_cast<uint64_t>(audio_rate_) / 1000000;
    constexpr int kChunk = 1024;
    int16_t buffer[kChunk * 2];
    while (audio_frames_done_ < want) {
      int n = static_cast<int>(std::min<uint64_t>(kChunk, want - audio_frames_done_));
      if (audio_paused_) {
        // A paused device still uses up time, so the capture stays in step with the clock.
        std::fill_n(buffer, n * 2, 0);
      } else {
        audio_cb_(buffer, n);
      }
      if (wav_open_) wav_.Write(buffer, static_cast<size_t>(n) * 2);
      audio_frames_done_ += static_cast<uint64_t>(n);
    }
  }

  HeadlessOptions options_;
  std::vector<ReplayEvent> events_;
  size_t next_event_ = 0;
  uint64_t now_us_ = 0;
  uint64_t close_at_us_ = 0;
  bool close_sent_ = false;
  std::deque<Message> messages_;
  std::deque<MsgBoxAnswer> answers_;
  KeyQueue keys_;
  int width_ = 640, height_ = 480;
  VideoMode mode_;
  std::vector<uint16_t> frame_;
  int frame_w_ = 0, frame_h_ = 0;
  uint64_t frames_presented_ = 0;
  uint64_t last_present_us_ = 0;
  static constexpr int kInactive = 1, kMinimised = 2;
  int window_hidden_ = 0;
  FILE* frame_times_ = nullptr;
  FILE* frame_cpu_ = nullptr;
  uint64_t wall_start_us_ = 0;
  uint64_t cpu_last_us_ = 0;
  AudioCallback audio_cb_;
  int audio_rate_ = 44100;
  bool audio_paused_ = false;
  uint64_t audio_start_us_ = 0;
  uint64_t audio_frames_done_ = 0;
  WavWriter wav_;
  bool wav_open_ = false;
};

}  // namespace

// Fails only over the replay; an empty path gives a backend without events.
std::unique_ptr<Backend> MakeHeadlessBackend(const HeadlessOptions& options, std::string* error) {
  std::vector<ReplayEvent> events;
  if (!options.replay_path.empty()) {
    std::ifstream in(options.replay_path, std::ios::binary);
    if (!in) {
      if (error) *error = options.replay_path + ": cannot open the replay";
      return nullptr;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string why;
    if (!ParseReplay(text.str(), &events, &why)) {
      if (error) *error = options.replay_path + ": " + why;
      return nullptr;
    }
  }
  return std::make_unique<HeadlessBackend>(options, std::move(events));
}

}  // namespace vv::platform
