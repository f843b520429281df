// The main menu's animation ("D1.FLX"): its file, position, frame counter,
// palette, delta buffer and 16-bit picture, and the one-frame step the
// menu's timer calls. Placing the picture's draw object is the menu's part.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/image.h"
#include "movie/flx.h"

namespace vv::movie {

inline constexpr size_t kMaxMenuAnimationBytes = 830000;
inline constexpr size_t kMenuDeltaBytes = 400000;
inline constexpr size_t kMaxMenuPictureBytes = 66000;  // with the 4-byte header
inline constexpr int kMenuAnimationX = 309;
inline constexpr int kMenuAnimationY = 39;
inline constexpr float kMenuAnimationScale = 16.0f;

struct MenuAnimationState {
  std::vector<uint8_t> file;
  FlxHeader header;
  size_t position = kFlxHeaderBytes;
  int frame_counter = 0;
  uint16_t palette[kPaletteEntries] = {};
  std::vector<uint8_t> delta;
  std::vector<uint16_t> picture;  // header width x height
  bool loaded = false;
};

MenuAnimationState& MenuAnimation();
void ResetMenuAnimation();

// Takes a copy of the file and sets up the picture (cleared). Refuses a file
// over 830,000 bytes or a picture over 66,000 bytes, with *error naming `name`.
bool LoadMenuAnimation(std::span<const uint8_t> file, std::string_view name, std::string* error);

// One frame: a palette chunk, then one picture chunk (type 2 or 1 draw and
// count; other types are passed over). When the counter has reached the
// frame count, or the chunks run out or break, it starts again at the first
// frame. 1 a frame was drawn, 0 nothing drawn, -1 no animation loaded or a
// broken chunk (the animation was restarted).
int StepMenuAnimation();

// The picture as the sprite layer takes it.
gfx::Image16 MenuAnimationPicture();

}  // namespace vv::movie
