// Music: one track at a time on channel 5, changed by the script's MUSIC
// command with fades on the 14-ms interface tick, chosen at scene start,
// lowered while characters speak.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace vv::audio {

inline constexpr int kFadeIdle = 0;
inline constexpr int kFadingOut = 1;
inline constexpr int kFadedOut = 2;

struct MusicState {
  std::string current_track;            // empty when none
  std::string data_root = ".\\";        // `DataRoot`
  bool enabled = true;                  // the music option (the slider at 5 or more)
  std::atomic<int> level{0};            // 0..64
  std::atomic<int> fade_step{0};
  std::atomic<int> fade_out{kFadeIdle};
  std::atomic<bool> fade_in{false};
  std::atomic<float> volume_factor{1.0f};  // MUSICVOLUME
  int chapter = 1;
  // Lowering under speech.
  std::atomic<bool> ramp_down{false};
  std::atomic<bool> ramp_up{false};
  std::atomic<int> ramp_step{0};
  std::atomic<int> ramp_target{0};
  std::atomic<int> current_volume{0};   // the music's current volume, 0..64
};

MusicState& Music();
void ResetMusic();

// `DataRoot` + "MUSIC\" + name.
std::string MusicPath(const std::string& track);
// Opens the track, plays it on channel 5 from volume 0 and fades it in with
// `fade_in_step` per tick. 0 when playing, 1 when the track cannot be
// opened or read (no message; the game goes on without music).
int StartTrack(const std::string& path, const std::string& name, int fade_in_step);
void StopMusic();

// The script's MUSIC command. True while its macro must wait (the fade-out
// runs); the interpreter repeats the command until it returns false.
bool MusicCommand(const std::string& track, int fade_out_step, int fade_in_step);
// MUSICVOLUME.
void MusicVolumeCommand(float factor);
// The music option (slider): switching on starts the remembered track.
void SetMusicEnabled(bool on);

// The routine the session's 14-ms interface tick calls: fades and the
// speech ramp. Only sets the channel's volume.
void MusicInterfaceTick();

// Scene start with the scene's file name and the track it asks for.
int SceneNumber(const std::string& scene_file);
int ChapterOfScene(int scene);
void SceneStartMusic(const std::string& scene_file, const std::string& track);

// A spoken line's subtitle opens / its talk ends (option MusDownOnOff).
void MusicSpeechStarts();
void MusicSpeechEnds();

}  // namespace vv::audio
