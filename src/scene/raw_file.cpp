// Binary member loading for the scene tables.
#include "scene/raw_file.h"

#include <string>

namespace vv::scene {

// Loads one binary member and pads its buffer; a member too large or unreadable empties the buffer
// and gives a fatal status naming member and file.
Status LoadRawFile(FileSource& source, std::string_view member, std::string_view file, size_t max_size,
                   std::vector<uint8_t>& out, std::string_view what, size_t* file_size) {
  const std::string prefix = std::string(what) + " " + std::string(member) + " in " + std::string(file);
  switch (source.Load(member, out, max_size)) {
    case LoadOutcome::Ok:
      break;
    case LoadOutcome::TooLarge:
      out.clear();
      return Status::Fatal(prefix + " is larger than " + std::to_string(max_size) + " bytes");
    case LoadOutcome::Missing:
    case LoadOutcome::Failed:
      out.clear();
      return Status::Fatal(prefix + " cannot be read");
  }
  // Must come before the resize, which changes the length: 7 bytes become 8, and 8 become 10, with
  // zeros added.
  if (file_size) *file_size = out.size();
  out.resize((out.size() & ~size_t{1}) + 2, 0);
  return Status::Ok();
}

}  // namespace vv::scene
