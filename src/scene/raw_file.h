// Loading a binary member that a table keeps: a buffer of (size rounded
// down to even) + 2 bytes, refused above a size limit.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "scene/file_source.h"
#include "scene/status.h"

namespace vv::scene {

// `file_size` (optional) gets the member's own size. `what` names the kind of member in the error ("Image", "Sound").
Status LoadRawFile(FileSource& source, std::string_view member, std::string_view file, size_t max_size,
                   std::vector<uint8_t>& out, std::string_view what = "Image", size_t* file_size = nullptr);

}  // namespace vv::scene
