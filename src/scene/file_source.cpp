// In-memory file source.
#include "scene/file_source.h"

#include "io/pak.h"
#include "io/text_reader.h"
#include "scene/fixed_name.h"

namespace vv::scene {

// Gives the scene readers whole files by name, from memory or from an open archive, with the size
// checked against the caller's limit before any data is copied or read. The memory source stores
// and looks up names in upper case, so case does not matter, and adding a name again replaces its
// bytes. It inherits the plain LoadText, while the archive source has its own.
void MemoryFileSource::Add(std::string_view name, std::string_view bytes) {
  files_[UpperCase(name)] = std::vector<uint8_t>(bytes.begin(), bytes.end());
}

void MemoryFileSource::Add(std::string_view name, std::vector<uint8_t> bytes) {
  files_[UpperCase(name)] = std::move(bytes);
}

bool MemoryFileSource::Exists(std::string_view name) { return files_.count(UpperCase(name)) > 0; }

LoadOutcome MemoryFileSource::Load(std::string_view name, std::vector<uint8_t>& out, size_t max_size) {
  auto it = files_.find(UpperCase(name));
  if (it == files_.end()) return LoadOutcome::Missing;
  if (it->second.size() > max_size) return LoadOutcome::TooLarge;
  out = it->second;
  return LoadOutcome::Ok;
}

// Works through the virtual Load and unscrambles in place, and only after a successful load.
LoadOutcome FileSource::LoadText(std::string_view name, std::vector<uint8_t>& out, size_t max_size, bool scrambled) {
  const LoadOutcome outcome = Load(name, out, max_size);
  if (outcome == LoadOutcome::Ok && scrambled) vv::io::UnscrambleBuffer(out.data(), out.size());
  return outcome;
}

bool PakFileSource::Exists(std::string_view name) {
  return vv::io::PakFileExists(archive_, std::string(name).c_str()) == 1;
}

LoadOutcome PakFileSource::Load(std::string_view name, std::vector<uint8_t>& out, size_t max_size) {
  const std::string member(name);
  const int64_t size = vv::io::PakFileSize(archive_, member.c_str());
  // Must come before the cast below, which would turn a negative size into a huge one and report
  // TooLarge for a missing member.
  if (size < 0) return LoadOutcome::Missing;
  if (static_cast<uint64_t>(size) > max_size) return LoadOutcome::TooLarge;
  out.assign(static_cast<size_t>(size), 0);
  // An empty member is a success with an empty result and skips the read.
  if (size > 0 && vv::io::LoadPakFile(archive_, member.c_str(), out.data(), 0) != 0) {
    out.clear();
    return LoadOutcome::Failed;
  }
  return LoadOutcome::Ok;
}

LoadOutcome PakFileSource::LoadText(std::string_view name, std::vector<uint8_t>& out, size_t max_size,
                                    bool scrambled) {
  // Through the shared text layer, so that a key still to be found from the
  // data is found here as for every other text file.
  const std::string member(name);
  const int64_t size = vv::io::PakFileSize(archive_, member.c_str());
  if (size < 0) return LoadOutcome::Missing;
  // The text passes through the shared buffer first, so its size limits the file as well as the
  // caller's maximum.
  if (static_cast<uint64_t>(size) > max_size || static_cast<uint64_t>(size) > vv::io::kTextBufferSize)
    return LoadOutcome::TooLarge;
  const int64_t loaded = vv::io::LoadTextFile(archive_, member.c_str(), scrambled);
  if (loaded < 0) {
    out.clear();
    return LoadOutcome::Failed;
  }
  const vv::io::TextState& text = vv::io::Text();
  // Copied out, so the result no longer depends on the shared text state.
  out.assign(text.buffer, text.buffer + text.length);
  return LoadOutcome::Ok;
}

}  // namespace vv::scene
