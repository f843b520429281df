// Pictures and their tables read whole from an open PAK archive and viewed:
// thin loaders over the archive reader; every check is the views'.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/image.h"

namespace vv::gfx {

// Archive index for the members of the open "RESOURCE\RESOURCE.PAK".
inline constexpr int kResourceArchiveIndex = -1;

// A member's bytes: `bytes` is padded to (size rounded down to even) + 2 as
// the game's loader does; `size` is the member's own size.
struct LoadedFile {
  std::vector<uint8_t> bytes;
  size_t size = 0;
};

// False with *error naming the member (and the archive's code) when it
// cannot be read; the archive's error handler has been asked first.
bool LoadMember(int archive, const char* name, LoadedFile* file, std::string* error);

// The views point into `file`, which must outlive them.
bool LoadImage16(int archive, const char* name, LoadedFile* file, Image16* out, std::string* error);
bool LoadImage8(int archive, const char* name, LoadedFile* file, Image8* out, std::string* error);
bool LoadPackedImage8(int archive, const char* name, LoadedFile* file, PackedImage8* out, std::string* error);
bool LoadHotspots(int archive, const char* name, std::vector<FrameHotspot>* out, std::string* error);
bool LoadCircleMask(int archive, const char* name, CircleMask* out, std::string* error);

}  // namespace vv::gfx
