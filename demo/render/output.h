// Where the renderer puts its sources and the recipe lists that tell the
// packing step how to turn each source into a game file (one list a target:
// an archive such as "GLOBAL", or "LOOSE" for files outside the archives).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "canvas.h"

namespace demo {

class Output {
 public:
  explicit Output(std::string root);

  // A picture member: `layout` is "bm", "pbm" or "image8".
  void Picture(const std::string& target, const std::string& member, const Canvas& picture, const std::string& layout);
  // Bytes stored as they are (hotspot tables, circle masks, subtitle files).
  void Binary(const std::string& target, const std::string& member, const std::vector<uint8_t>& bytes);
  // Text stored scrambled, or plain.
  void Text(const std::string& target, const std::string& member, const std::string& text, bool scrambled);
  // A 16-bit PCM WAV source and the vvtool recipe that encodes it:
  // "s16", "snd50" .. "snd53", "pms".
  void Sound(const std::string& target, const std::string& member, const std::vector<int16_t>& samples, int rate,
             int channels, const std::string& recipe, const std::string& options = "");
  // Any other recipe over files already written below the source folder.
  void Recipe(const std::string& target, const std::string& kind, const std::string& member,
              const std::vector<std::string>& sources, const std::string& options = "");

  // Path of a new source file for `target` (created folders included).
  std::string SourcePath(const std::string& target, const std::string& file);
  // Writes each list whose content changed; every line ends with a hash of its sources.
  bool WriteLists() const;
  // Members per target, for the cross-checks of the story data.
  bool Has(const std::string& target, const std::string& member) const;

 private:
  std::string root_;
  std::map<std::string, std::vector<std::string>> lines_;
  std::map<std::string, std::vector<std::string>> members_;
};

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
bool WriteWav(const std::string& path, const std::vector<int16_t>& samples, int rate, int channels);

}  // namespace demo
