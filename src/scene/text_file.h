// Loading one scene text file: whole member, size-checked, de-scrambled.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "scene/file_source.h"
#include "scene/status.h"

namespace vv::scene {

// Every text data file must fit the shared text buffer of the game.
inline constexpr size_t kTextBufferSize = 200000;

// De-scrambles in place: subtract the key, then complement every bit.
void UnscrambleText(uint8_t* data, size_t length);
// The inverse, for tools and tests that prepare data files.
void ScrambleText(uint8_t* data, size_t length);

enum class TextPresence { Required, Optional };

// Loads `name` into `text` and de-scrambles it (unless `scrambled` is false).
// An optional file that does not exist leaves `text` empty and succeeds; a
// required one that cannot be read leaves it empty too (the archive layer has
// reported it). A file larger than the text buffer is a fatal error.
// `found` (optional) tells whether the member was there and read.
Status LoadTextFile(FileSource& source, std::string_view name, std::vector<uint8_t>& text,
                    TextPresence presence, bool scrambled = true, bool* found = nullptr);

}  // namespace vv::scene
