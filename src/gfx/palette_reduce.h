// Reducing a picture's colours to a palette of at most N entries (median cut
// weighted by use) and finding the nearest entry: for tools that write the
// game's 8-bit layouts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace vv::gfx {

// `use` maps each opaque 5-6-5 colour to its pixel count. With no more than
// `limit` colours they are returned as they are; otherwise `limit` averages.
// No entry is 0x0000 (the transparent colour).
std::vector<uint16_t> ReducePalette(const std::map<uint16_t, size_t>& use, size_t limit);

// Index of the entry closest to `c` (channels weighted to equal steps).
int NearestColour(const std::vector<uint16_t>& palette, uint16_t c);

}  // namespace vv::gfx
