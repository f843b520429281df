// The menu animation's state and its timer step.
#include "movie/menu_animation.h"

#include <algorithm>

namespace vv::movie {

// Holds a single animation in one shared state that loading, stepping and the picture view all
// reach through MenuAnimation(). Loading fills it and sets `loaded` last; each step reads chunks
// at `position` and draws into `picture`, whose pixels the view passes on by pointer, so a view
// should not be used after a reset or another load.
MenuAnimationState& MenuAnimation() {
  static MenuAnimationState state;
  return state;
}

void ResetMenuAnimation() { MenuAnimation() = MenuAnimationState{}; }

bool LoadMenuAnimation(std::span<const uint8_t> file, std::string_view name, std::string* error) {
  // Comes before the checks, so a refused file leaves no animation loaded, not the previous one.
  ResetMenuAnimation();
  if (file.size() > kMaxMenuAnimationBytes) {
    *error = std::string(name) + ": " + std::to_string(file.size()) + " bytes, more than the 830,000 the menu holds";
    return false;
  }
  FlxHeader h;
  if (!ParseFlxHeader(file, name, &h, error)) return false;
  // Two bytes a pixel plus the 4-byte header: 200 x 160 needs 64,004 bytes and passes, 200 x 165
  // needs 66,004 and is refused.
  if (4 + size_t{2} * h.width * h.height > kMaxMenuPictureBytes) {
    *error = std::string(name) + ": picture of " + std::to_string(h.width) + " x " + std::to_string(h.height) +
             " pixels is larger than the menu's 66,000 bytes";
    return false;
  }
  MenuAnimationState& m = MenuAnimation();
  m.file.assign(file.begin(), file.end());
  m.header = h;
  m.delta.assign(kMenuDeltaBytes, 0);
  m.picture.assign(size_t{h.width} * h.height, 0);
  m.loaded = true;
  return true;
}

int StepMenuAnimation() {
  MenuAnimationState& m = MenuAnimation();
  if (!m.loaded) return -1;
  // The wrap waits for the call after the last frame and does not clear the picture, so the first
  // delta draws over the last frame.
  if (m.frame_counter >= m.header.frame_count || m.position >= m.file.size()) {
    m.position = kFlxHeaderBytes;
    m.frame_counter = 0;
  }
  const std::span<const uint8_t> file(m.file);
  auto broken = [&] {
    m.position = kFlxHeaderBytes;
    m.frame_counter = 0;
    return -1;
  };
  Chunk c;
  if (!ReadChunk(file.subspan(m.position), &c)) return broken();
  if (c.type == kChunkPalette) {
    const std::span<const uint8_t> p = c.Payload();
    const size_t n = std::min<size_t>(kPaletteEntries, p.size() / 2);
    for (size_t i = 0; i < n; ++i) m.palette[i] = ReadLe16(p.data() + 2 * i);
    // The palette's size is added here and `c` then becomes the chunk after it, so the addition at
    // the end counts only that second chunk.
    m.position += c.size;
    if (!ReadChunk(file.subspan(m.position), &c)) return broken();
  }
  int drawn = 0;
  if (c.type == kChunkRawDelta || c.type == kChunkRleDelta) {
    DeltaRecord rec;
    if (!PictureRecord(c, m.delta, &rec)) return broken();
    DrawDeltaLinear(rec, m.picture, m.palette);
    ++m.frame_counter;
    drawn = 1;
  }
  m.position += c.size;
  return drawn;
}

gfx::Image16 MenuAnimationPicture() {
  MenuAnimationState& m = MenuAnimation();
  if (!m.loaded) return gfx::Image16{};
  return gfx::Image16{m.header.width, m.header.height, m.picture.data()};
}

}  // namespace vv::movie
