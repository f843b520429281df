// The work buffers a game needs beside the scene tables, made once by the
// first game session and kept for the run. The picture buffer, the text
// buffer and the scene's background picture are already held by the sprite
// layer, the text reader and the scene description; these are the regions
// whose users come with the inventory screen, the hero and the talking faces.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace vv::game {

inline constexpr size_t kInventoryBackgroundBytes = 400000;
inline constexpr size_t kHeroFrameBytes = 300000;
inline constexpr size_t kSpeechBytes = 560000;
inline constexpr size_t kItemStripBytes = 228144;
inline constexpr size_t kFaceWindowBytes = 35912;
inline constexpr int kFaceWindows = 2;
// A scene-end movie streams through the whole work block; the scene it
// overwrites is loaded anew after the movie anyway.
inline constexpr size_t kWorkBlockBytes = 4565332;

struct WorkMemory {
  bool made = false;
  std::vector<uint8_t> inventoryBackground;
  std::vector<uint8_t> heroFrame;
  std::vector<uint8_t> speech;
  std::vector<uint8_t> itemStrip;
  std::array<std::vector<uint8_t>, kFaceWindows> faceWindows;
  // Left uninitialised: its pages cost nothing until a movie plays.
  std::unique_ptr<uint8_t[]> movieStream;

  std::span<uint8_t> MovieStream() {
    return movieStream ? std::span<uint8_t>(movieStream.get(), kWorkBlockBytes) : std::span<uint8_t>();
  }
};

WorkMemory& Work();
void ResetWorkMemory();
// Allocates every region unless a session already did.
void MakeWorkMemory();

}  // namespace vv::game
