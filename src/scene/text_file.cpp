// Scene text file loading; the scrambling itself belongs to the text layer.
#include "scene/text_file.h"

#include <string>

#include "io/text_reader.h"

namespace vv::scene {

// Loads a text file through a FileSource and turns the outcome into a Status, leaving the
// scrambling to the io layer. Only an oversized file is an error; a file that is missing or fails
// to load gives empty text and success, so `found` is what tells it from an empty one.
void UnscrambleText(uint8_t* data, size_t length) { vv::io::UnscrambleBuffer(data, length); }

void ScrambleText(uint8_t* data, size_t length) { vv::io::ScrambleBuffer(data, length, vv::io::ScrambleKey()); }

Status LoadTextFile(FileSource& source, std::string_view name, std::vector<uint8_t>& text, TextPresence presence,
                    bool scrambled, bool* found) {
  text.clear();
  // Cleared first so that every early return reports false.
  if (found) *found = false;
  if (presence == TextPresence::Optional && !source.Exists(name)) return Status::Ok();
  switch (source.LoadText(name, text, kTextBufferSize, scrambled)) {
    case LoadOutcome::Ok:
      break;
    case LoadOutcome::TooLarge:
      text.clear();
      return Status::Fatal("File " + std::string(name) + " does not fit the text buffer (" +
                           std::to_string(kTextBufferSize) + " bytes)");
    case LoadOutcome::Missing:
    case LoadOutcome::Failed:
      text.clear();
      return Status::Ok();
  }
  if (found) *found = true;
  return Status::Ok();
}

}  // namespace vv::scene
