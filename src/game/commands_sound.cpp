// EFFECT, EFFECTVOLUME, WAITWHILEEFFECT, UNLOCKCANAL, MUSIC and
// MUSICVOLUME, through the effect channels and the music of the sound layer;
// the scene's sounds are what their sound numbers name.
#include "audio/effects.h"
#include "audio/music.h"
#include "game/loop_commands.h"
#include "game/loop_state.h"
#include "scene/scene_state.h"
#include "shell/window.h"

namespace vv::game {
namespace {

constexpr int kBothSides = 0;  // EFFECT's channel 0: the left and the right channel

std::span<const uint8_t> SceneSound(int sound) {
  const scene::SoundTable& t = scene::Scenes().sounds;
  if (sound < 0 || sound >= t.count || sound >= scene::kMaxSounds) return {};
  return t.sounds[size_t(sound)].decoded;
}

void Effect(script::Step& step) {
  const int sound = step.cmd.Arg(2), channel = step.cmd.Arg(1), volume = step.cmd.Arg(4);
  if (sound < 0) return;
  if (channel == kBothSides) {
    audio::PlayEffect(1, sound, volume, 0);
    audio::PlayEffect(2, sound, volume, 0);
    return;
  }
  audio::PlayEffect(channel, sound, volume, 0);
}

void EffectVolume(script::Step& step) {
  if (step.cmd.Arg(2) >= 0) audio::SetEffectVolume(step.cmd.Arg(2), step.cmd.Arg(1));
}

void WaitWhileEffect(script::Step& step) {
  if (step.cmd.Arg(2) >= 0 && audio::EffectChannelOf(step.cmd.Arg(2)) != 0) script::RepeatStep(step);
}

void UnlockCanal(script::Step& step) { audio::UnlockChannel(step.cmd.Arg(1)); }

// The command waits while the old track fades out. Without a sound device
// no fade ever runs, so the change happens at once instead of holding the
// macro for ever.
void Music(script::Step& step) {
  const std::string track(script::FieldView(step.cmd.text1));
  if (!audio::MusicCommand(track, step.cmd.Arg(1), step.cmd.Arg(2))) return;
  if (shell::Window().sound_available) {
    script::RepeatStep(step);
    return;
  }
  audio::Music().fade_out = audio::kFadedOut;
  audio::MusicCommand(track, step.cmd.Arg(1), step.cmd.Arg(2));
}

void MusicVolume(script::Step& step) { audio::MusicVolumeCommand(step.cmd.real); }

}  // namespace

void InstallSoundCommands() {
  audio::SetSoundLookup(&SceneSound);
  InstallCommand("EFFECT", &Effect);
  InstallCommand("EFFECTVOLUME", &EffectVolume);
  InstallCommand("WAITWHILEEFFECT", &WaitWhileEffect);
  InstallCommand("UNLOCKCANAL", &UnlockCanal);
  InstallCommand("MUSIC", &Music);
  InstallCommand("MUSICVOLUME", &MusicVolume);
}

}  // namespace vv::game
