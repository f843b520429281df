// MapLookup: the function, source file and line of a code address, read from
// the linker map "vmap.map". The reader uses read(2) on a fixed buffer and
// never allocates, so the fault handler can call it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vv::shell {

inline constexpr const char* kMapFileName = "vmap.map";
inline constexpr size_t kLocationTextSize = 1024;

inline constexpr int kMapSegments = 5;          // segment numbers 0..4 have a base
inline constexpr int kMaxMapSymbols = 5000;
inline constexpr int kMaxMapSections = 5000;
inline constexpr size_t kMapNameChars = 64;     // kept of a symbol name
inline constexpr size_t kMapSectionChars = 127; // kept of a line section name
inline constexpr int kMapHeaderWords = 200;     // searched for "Class"
inline constexpr int kMapSegmentLines = 200;    // searched for "Address"

// The object the map lists under the name "AppWin": its address in the map
// against its address in the running program gives the load relocation.
extern const char kMapAnchor;

// Writes "At: <section>\nIn Function:  <name>,  Line: <n>" for `address`
// into `out` (zero-terminated, cut to `out_size`), read from "vmap.map" in
// the working directory; an empty text when there is no usable map.
void MapLookup(uint64_t address, char* out, size_t out_size);

// The same from the map at `path`, with `anchor_address` standing for the
// running program's address of the map's "AppWin" entry.
void MapLookupFile(const char* path, uint64_t anchor_address, uint64_t address, char* out,
                   size_t out_size);

}  // namespace vv::shell
