// The menu's whole-screen transitions and its music, paced by the timing
// services' waits so that presentations go on while they run.
#include "audio/music_stream.h"
#include "audio/sound_device.h"
#include "game/main_menu.h"
#include "gfx/display.h"
#include "gfx/surface.h"
#include "shell/config.h"
#include "shell/timing.h"

namespace vv::game {
namespace {

// Repaints the whole screen pixel by pixel and swaps the track on the music channel, with short
// waits inside the loops setting the pace. Both dissolves share one walk over the screen and
// differ in the colour they ask for and in how often they pause. Starting a track runs the stop
// routine first, so the old one has faded before the new one is opened. The calls block until
// their transition or fade is over.
constexpr uint32_t kCurtainPauseMs = 5;
constexpr int kCurtainPauseEvery = 6;
constexpr uint32_t kTransitionEndMs = 50;
constexpr uint32_t kMusicStepMs = 10;

void BlackRow(int row) {
  for (int x = 0; x < gfx::kScreenWidth; ++x) gfx::PutPixel(x, row, 0);
}

int MusicVolOption() { return shell::ConfigWord(shell::kCfgMusicVol); }

// A larger `pause_every` makes a faster dissolve: 6400 gives 48 waits of 5 ms over the 307,200
// pixels, 3840 gives 80.
template <class Pixel>
void Dissolve(int pause_every, Pixel pixel) {
  for (int k = 0; k < kScreenPixels; ++k) {
    int column = 0, row = 0;
    DissolvePixel(k, &column, &row);
    gfx::PutPixel(column, row, pixel(column, row));
    if (k % pause_every == 0) shell::Wait(kCurtainPauseMs);
  }
}

}  // namespace

void CurtainToBlack() {
  // Even rows close from the top, odd rows from the bottom.
  for (int i = 0; i < gfx::kScreenHeight / 2; ++i) {
    BlackRow(2 * i);
    // With 480 rows, i = 0 blackens rows 0 and 479, i = 1 rows 2 and 477, and the last pass rows
    // 478 and 1.
    BlackRow(gfx::kScreenHeight - 1 - 2 * i);
    if (i % kCurtainPauseEvery == 0) shell::Wait(kCurtainPauseMs);
  }
  shell::Wait(kTransitionEndMs);
}

void DissolveIn() {
  const gfx::Image16 picture = MainMenu().menu;
  Dissolve(kDissolveInPause, [&](int column, int row) -> uint16_t {
    // Pixels beyond a smaller picture come out black, and with no picture loaded the whole screen
    // does.
    if (picture.Empty() || column >= picture.width || row >= picture.height) return 0;
    return picture.pixels[row * picture.width + column];
  });
}

void DissolveToBlack() {
  Dissolve(kDissolveOutPause, [](int, int) -> uint16_t { return 0; });
  shell::Wait(kTransitionEndMs);
}

void StartMenuMusic(const std::string& path, int fade_out_step, int fade_in_step) {
  if (!MainMenu().music_allowed) return;
  StopMenuMusic(fade_out_step);
  if (!audio::SoundAvailable()) return;
  std::string error;
  auto stream = audio::MusicStream::Open(audio::FileTrack(path), &error);
  // A missing track leaves the menu silent.
  if (!stream) return;
  if (audio::PlayStreamOnChannel(audio::kMusicChannel, std::move(stream), audio::kStreamFlags, audio::kOutputRate,
                                 127, 128) != 0)
    return;
  // The channel was started at 127, so it is silenced before the fade raises it.
  audio::SetRawChannelVolume(audio::kMusicChannel, 0);
  // The channel's own 0-127 scale: twice the option's 0-64.
  if (fade_in_step != 0)
    for (int v = 0; v < MusicVolOption(); v += fade_in_step) {
      audio::SetRawChannelVolume(audio::kMusicChannel, 2 * v);
      shell::Wait(kMusicStepMs);
    }
  // The loop stops short of the option: at 50 with a step of 20 it sets 0, 40 and 80, and this
  // line sets 100. Without a fade it is what makes the track audible.
  audio::SetRawChannelVolume(audio::kMusicChannel, 2 * MusicVolOption());
}

void StopMenuMusic(int fade_out_step) {
  if (shell::ConfigWord(shell::kCfgSoundAvailable) != 1) return;
  // A step of 0 must skip the loop, which would otherwise never end. At option 50 and step 20 the
  // volumes are 100 and 60, then the channel stops.
  if (fade_out_step > 0)
    for (int v = MusicVolOption(); v > fade_out_step; v -= fade_out_step) {
      audio::SetRawChannelVolume(audio::kMusicChannel, 2 * v);
      shell::Wait(kMusicStepMs);
    }
  audio::StopChannel(audio::kMusicChannel);
}

}  // namespace vv::game
