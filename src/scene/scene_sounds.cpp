// SSD reader: each word names a sound; the archive holds it as ".PSD".
#include "scene/scene_sounds.h"

#include <span>
#include <string>

#include "audio/decode_sound.h"
#include "scene/raw_file.h"
#include "scene/text_file.h"
#include "scene/words.h"

namespace vv::scene {

// Turns a scene's list of sound names into a table of decoded samples. Each word is upper-cased
// and given one extension for the archive member and another for its table name, so whatever
// extension the list uses is ignored. FindSound later matches whole table names, so callers must
// include the ".SND".
std::string WithExtension(std::string_view name, std::string_view extension) {
  const size_t dot = name.find('.');
  return std::string(name.substr(0, dot)) + "." + std::string(extension);
}

int FindSound(const SoundTable& sounds, std::string_view name) {
  const std::string wanted = UpperCase(name);
  for (int i = 0; i < sounds.count; ++i)
    if (sounds.sounds[i].name == wanted) return i;
  return -1;
}

Status LoadSceneSounds(SoundTable& sounds, FileSource& source, std::string_view file_name) {
  // Cleared before reading, so a missing optional file leaves an empty table and footsteps of -1.
  for (int i = 0; i < sounds.count; ++i) sounds.sounds[i] = Sound{};
  sounds.count = 0;
  sounds.footstep1 = -1;
  sounds.footstep2 = -1;
  std::vector<uint8_t> data;
  if (Status s = LoadTextFile(source, file_name, data, TextPresence::Optional); !s.ok()) return s;
  WordReader r(data.data(), data.size());
  std::string word;
  std::vector<uint8_t> packed;
  while (!r.AtEnd()) {
    r.ReadToken(word);
    // Checked before the entry at count is touched; a list of exactly kMaxSounds passes.
    if (sounds.count >= kMaxSounds)
      return Status::Fatal("Too many sounds in " + std::string(file_name) + " (limit " + std::to_string(kMaxSounds) +
                           ")");
    const std::string upper = UpperCase(word);
    const std::string member = WithExtension(upper, "PSD");
    size_t size = 0;
    if (Status s = LoadRawFile(source, member, file_name, kMaxSoundFileSize, packed, "Sound", &size); !s.ok())
      return s;
    Sound& sound = sounds.sounds[sounds.count];
    const vv::audio::DecodeResult result =
        vv::audio::DecodeSoundToVector(std::span<const uint8_t>(packed.data(), size), &sound.decoded);
    if (result.status != vv::audio::DecodeStatus::Ok)
      return Status::Fatal("Sound " + member + " in " + std::string(file_name) + ": " +
                           vv::audio::DecodeStatusText(result.status));
    sound.name.Set(WithExtension(upper, "SND"));
    // Count is still this sound's own index here; if a name is repeated, the later entry wins.
    if (sound.name == "KROK1.SND") sounds.footstep1 = sounds.count;
    if (sound.name == "KROK2.SND") sounds.footstep2 = sounds.count;
    // Counted only once decoded and named, so a failed sound never becomes visible to FindSound.
    ++sounds.count;
  }
  return Status::Ok();
}

}  // namespace vv::scene
