// Archive loaders for pictures, hotspot tables and circle masks.
#include "gfx/picture_files.h"

#include "io/pak.h"

namespace vv::gfx {

// Reads a member's bytes and passes them to the matching view or parser. LoadMember picks the
// archive reader and records the length; the && in each loader stops at a failed read, so *error
// keeps its message. Pictures stay views into the caller's LoadedFile, while hotspots and masks
// are copied out, so their bytes can go when the loader returns.
bool LoadMember(int archive, const char* name, LoadedFile* file, std::string* error) {
  const int64_t size = archive == kResourceArchiveIndex ? io::LoadResourceAlloc(name, &file->bytes)
                                                        : io::LoadPakFileAlloc(archive, name, &file->bytes);
  if (size < 0) {
    if (error) *error = std::string(name) + ": cannot be read (error " + std::to_string(size) + ")";
    // Drops what an earlier load left, so a reused LoadedFile does not show old bytes.
    file->bytes.clear();
    file->size = 0;
    return false;
  }
  // Kept apart from bytes.size(), which includes padding; the loaders pass on this length so that
  // padding is not taken for picture data.
  file->size = static_cast<size_t>(size);
  return true;
}

bool LoadImage16(int archive, const char* name, LoadedFile* file, Image16* out, std::string* error) {
  return LoadMember(archive, name, file, error) &&
         ViewImage16(std::span<uint8_t>(file->bytes.data(), file->size), name, out, error);
}

bool LoadImage8(int archive, const char* name, LoadedFile* file, Image8* out, std::string* error) {
  return LoadMember(archive, name, file, error) &&
         ViewImage8(std::span<uint8_t>(file->bytes.data(), file->size), name, out, error);
}

bool LoadPackedImage8(int archive, const char* name, LoadedFile* file, PackedImage8* out, std::string* error) {
  return LoadMember(archive, name, file, error) &&
         ViewPackedImage8(std::span<const uint8_t>(file->bytes.data(), file->size), name, out, error);
}

bool LoadHotspots(int archive, const char* name, std::vector<FrameHotspot>* out, std::string* error) {
  LoadedFile file;
  return LoadMember(archive, name, &file, error) &&
         ParseHotspots(std::span<const uint8_t>(file.bytes.data(), file.size), name, out, error);
}

bool LoadCircleMask(int archive, const char* name, CircleMask* out, std::string* error) {
  LoadedFile file;
  return LoadMember(archive, name, &file, error) &&
         ParseCircleMask(std::span<const uint8_t>(file.bytes.data(), file.size), name, out, error);
}

}  // namespace vv::gfx
