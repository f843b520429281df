// Music track changes, fades, the scene-start choice and the speech ramp.
#include "audio/music.h"

#include <cctype>
#include <cmath>

#include "audio/music_stream.h"
#include "audio/sound_device.h"
#include "shell/config.h"

namespace vv::audio {
namespace {

// Music changes are a small state machine shared between the script commands and the tick.
// MusicCommand requests a fade-out and returns true until MusicInterfaceTick has brought the level
// to 0 and set kFadedOut; the next call then opens the new track through StartTrack, which starts
// it silent and requests a fade-in. The speech functions only set a ramp target and direction,
// which the same tick carries out. All of this state lives in the one MusicState.
int MusicVolOption() { return shell::ConfigWord(shell::kCfgMusicVol); }
// Meant for values of zero and above: 31.5 becomes 32, 31.4 becomes 31.
int RoundHalfUp(double v) { return int(std::trunc(v + 0.5)); }

}  // namespace

MusicState& Music() {
  static MusicState state;
  return state;
}

void ResetMusic() {
  MusicState& m = Music();
  m.current_track.clear();
  m.data_root = ".\\";
  m.enabled = true;
  m.level = 0;
  m.fade_step = 0;
  m.fade_out = kFadeIdle;
  m.fade_in = false;
  m.volume_factor = 1.0f;
  m.chapter = 1;
  m.ramp_down = m.ramp_up = false;
  m.ramp_step = m.ramp_target = 0;
  m.current_volume = 0;
}

std::string MusicPath(const std::string& track) { return Music().data_root + "MUSIC\\" + track; }

// The old track stops before the new one is opened, so a failed open leaves silence. The current
// track's name changes only once playback has begun.
int StartTrack(const std::string& path, const std::string& name, int fade_in_step) {
  MusicState& m = Music();
  if (!SoundAvailable()) return 1;
  StopChannel(kMusicChannel);
  std::string error;
  auto stream = MusicStream::Open(FileTrack(path), &error);
  if (!stream) return 1;
  if (PlayStreamOnChannel(kMusicChannel, std::move(stream), kStreamFlags, kOutputRate, 127, 128) != 0) return 1;
  SetRawChannelVolume(kMusicChannel, 0);
  m.current_track = name;
  m.level = 0;
  // A step of 0 makes the next tick jump straight to the full volume.
  m.fade_step = fade_in_step;
  m.fade_in = true;
  m.current_volume = MusicVolOption();
  return 0;
}

// Leaves current_track alone, so that SetMusicEnabled can start the same track again.
void StopMusic() {
  StopChannel(kMusicChannel);
  SetChannelVolume(kMusicChannel, 0);
  Music().level = 0;
  Music().fade_in = false;
}

bool MusicCommand(const std::string& track, int fade_out_step, int fade_in_step) {
  MusicState& m = Music();
  // While music is off the name is only remembered, and the script does not wait.
  if (!m.enabled) {
    m.current_track = track;
    return false;
  }
  if (track == m.current_track) return false;
  // A fade-out starts only when no other fade is active. During a fade-in the track is switched at
  // once.
  if (fade_out_step != 0 && m.fade_out == kFadeIdle && !m.fade_in) {
    m.fade_step = fade_out_step;
    m.fade_out = kFadingOut;
  }
  if (m.fade_out == kFadingOut) return true;
  // The result is not passed on: a track that fails to open also ends the command, so the script
  // continues.
  StartTrack(MusicPath(track), track, fade_in_step);
  m.fade_out = kFadeIdle;
  return false;
}

void MusicVolumeCommand(float factor) {
  Music().volume_factor = factor;
  SetChannelVolume(kMusicChannel, int(std::trunc(MusicVolOption() * factor)));
}

void SetMusicEnabled(bool on) {
  MusicState& m = Music();
  if (on == m.enabled) return;
  m.enabled = on;
  if (!on) {
    StopMusic();
    return;
  }
  if (!m.current_track.empty()) StartTrack(MusicPath(m.current_track), m.current_track, 0);
}

void MusicInterfaceTick() {
  MusicState& m = Music();
  const int step = m.fade_step;
  if (m.fade_out == kFadingOut) {
    const int level = m.level;
    // The last step lands on exactly 0. From level 64 with step 10 the ticks give 54, 44, 34, 24,
    // 14, 4 and then 0.
    if (step == 0 || level <= step) {
      m.level = 0;
      SetChannelVolume(kMusicChannel, 0);
      m.fade_out = kFadedOut;
    } else {
      m.level = level - step;
      SetChannelVolume(kMusicChannel, level - step);
    }
  } else if (m.fade_in) {
    // Computed anew on each tick, so a volume change during the fade-in moves its goal.
    const int target = int(std::trunc(MusicVolOption() * double(m.volume_factor.load())));
    const int level = m.level;
    if (step == 0 || level + step >= target) {
      m.level = target;
      m.fade_in = false;
    } else {
      m.level = level + step;
    }
    SetChannelVolume(kMusicChannel, m.level);
  }
  // Runs after the fades, so when both are active the ramp's volume is the one that stays.
  if ((m.ramp_down || m.ramp_up) && m.current_volume > 5) {
    const int cur = m.current_volume, target = m.ramp_target, rs = m.ramp_step;
    const bool down = m.ramp_down;
    // From 50 down to 25 by 1, the channel gets 49 to 26 and then the target itself, 25 ticks in
    // all.
    if (rs == 0 || (down ? cur - rs <= target : cur + rs >= target)) {
      SetChannelVolume(kMusicChannel, target);
      m.ramp_down = m.ramp_up = false;
    } else {
      m.current_volume = down ? cur - rs : cur + rs;
      SetChannelVolume(kMusicChannel, m.current_volume);
    }
  }
}

// Skips two characters, cuts at the first dot and drops one trailing non-digit, so "AB31C.X" gives
// 31. A name without digits there gives 0.
int SceneNumber(const std::string& scene_file) {
  std::string digits = scene_file.size() > 2 ? scene_file.substr(2) : std::string();
  digits = digits.substr(0, digits.find('.'));
  if (!digits.empty() && !std::isdigit(static_cast<unsigned char>(digits.back()))) digits.pop_back();
  int n = 0;
  for (char c : digits) {
    // The bound stops the loop long before n could overflow.
    if (!std::isdigit(static_cast<unsigned char>(c)) || n > 100000) break;
    n = n * 10 + (c - '0');
  }
  return n;
}

int ChapterOfScene(int scene) {
  if (scene < 31) return 1;
  if (scene < 75) return 2;
  if (scene < 100) return 3;
  if (scene < 200) return 4;
  return 2;
}

// The chapter is updated even when no music starts.
void SceneStartMusic(const std::string& scene_file, const std::string& track) {
  MusicState& m = Music();
  m.chapter = ChapterOfScene(SceneNumber(scene_file));
  if (track.empty() || track == m.current_track || !m.enabled || !SoundAvailable()) return;
  StartTrack(MusicPath(track), track, 0);
}

namespace {

double SpokenMusicVolume() { return MusicVolOption() * double(Music().volume_factor.load()); }

}  // namespace

void MusicSpeechStarts() {
  if (!shell::ConfigWord(shell::kCfgMusDownOnOff)) return;
  MusicState& m = Music();
  const double vol = SpokenMusicVolume();
  const int half_talk = shell::ConfigWord(shell::kCfgTalkVol) / 2;
  // Music already below half the talk volume keeps its level; otherwise it is halved. With talk
  // volume 64, music at 20 stays at 20 and music at 60 goes to 30.
  m.ramp_target = vol < half_talk ? RoundHalfUp(vol) : RoundHalfUp(vol / 2);
  m.ramp_step = 1;
  m.ramp_up = false;
  m.ramp_down = true;
}

void MusicSpeechEnds() {
  if (!shell::ConfigWord(shell::kCfgMusDownOnOff)) return;
  MusicState& m = Music();
  m.ramp_target = RoundHalfUp(SpokenMusicVolume());
  m.ramp_step = 1;
  m.ramp_down = false;
  m.ramp_up = true;
}

}  // namespace vv::audio
