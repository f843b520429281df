// The work buffers a game needs beside the scene tables, made once by the
// first game session and kept for the run. The picture buffer, the text
// buffer and the scene's background picture are already held by the sprite
// layer, the text reader and the scene description; these are the regions
// whose users come with the inventory screen, the hero and the talking faces.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vv::game {

inline constexpr size_t kInventoryBackgroundBytes = 400000;
inline constexpr size_t kHeroFrameBytes = 300000;
inline constexpr size_t kSpeechBytes = 560000;
inline constexpr size_t kItemStripBytes = 228144;
inline constexpr size_t kFaceWindowBytes = 35912;
inline constexpr int kFaceWindows = 2;

struct WorkMemory {
  bool made = false;
  std::vector<uint8_t> inventoryBackground;
  std::vector<uint8_t> heroFrame;
  std::vector<uint8_t> speech;
  std::vector<uint8_t> itemStrip;
  std::array<std::vector<uint8_t>, kFaceWindows> faceWindows;
};

WorkMemory& Work();
void ResetWorkMemory();
// Allocates every region unless a session already did.
void MakeWorkMemory();

}  // namespace vv::game
