// Inside the saves: where each field lies, the encoder that lays fields out
// from any source (a decoded save or the live game), and a reader over bytes
// that have passed the check. Not for use outside the save files.
#pragma once

#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/saves.h"

namespace vv::game::layout {

inline constexpr size_t kMusicAt = 80, kMusicBytes = 13;
inline constexpr size_t kSceneAt = 93, kSceneBytes = 15;
inline constexpr size_t kVariableCountAt = 108;
inline constexpr size_t kValuesAt = 110;
inline constexpr size_t kItemCountAt = 1110;
inline constexpr size_t kItemsAt = 1112;
inline constexpr size_t kItemNameAt = 2;  // within an item, after its slot
inline constexpr size_t kItemNameBytes = kItemNameLength + 1;
inline constexpr size_t kItemPictureAt = kItemNameAt + kItemNameBytes;
inline constexpr size_t kTailBytes = kSaveFixedBytes - kItemsAt;  // clock, restore, hero
static_assert(kItemPictureAt + kItemPictureBytes == kSaveItemBytes);
static_assert(kValuesAt + 2 * scene::kMaxVariables == kItemCountAt);

inline uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Bytes of a picture field its picture uses (header and pixels); the field
// must have passed the check.
inline size_t PictureBytesUsed(const uint8_t* field) {
  return kItemPictureHeader + 2 * size_t{U16(field)} * size_t{U16(field + 2)};
}

struct ItemSource {
  uint16_t slot = 0;
  const char* name = nullptr;        // kItemNameBytes, NUL-terminated
  const uint8_t* picture = nullptr;  // kItemPictureBytes
};

struct SaveSource {
  std::string_view music, scene;
  uint16_t variableCount = 0;
  const std::array<int16_t, scene::kMaxVariables>* values = nullptr;
  std::span<const ItemSource> items;
  int16_t clockRestart = 0, clockMaximum = 0, clockVariable = -1;
  uint8_t restore = 0;
  HeroPose hero;
};

// Writes the whole file into `out`, resized to its length (every byte is
// written, so a buffer reused between saves needs no clearing).
void EncodeInto(const SaveSource& source, SaveVersion version, std::vector<uint8_t>* out);

// Field access over bytes CheckSave has accepted.
class CheckedSave {
 public:
  explicit CheckedSave(std::span<const uint8_t> bytes) : b_(bytes) {}
  std::string Music() const { return reinterpret_cast<const char*>(b_.data() + kMusicAt); }
  std::string Scene() const { return reinterpret_cast<const char*>(b_.data() + kSceneAt); }
  uint16_t VariableCount() const { return U16(b_.data() + kVariableCountAt); }
  int16_t Value(int i) const { return static_cast<int16_t>(U16(b_.data() + kValuesAt + 2 * size_t(i))); }
  uint16_t ItemCount() const { return U16(b_.data() + kItemCountAt); }
  const uint8_t* Item(int i) const { return b_.data() + kItemsAt + size_t(i) * kSaveItemBytes; }
  uint16_t ItemSlot(int i) const { return U16(Item(i)); }
  std::string_view ItemName(int i) const { return reinterpret_cast<const char*>(Item(i) + kItemNameAt); }
  const uint8_t* ItemPictureField(int i) const { return Item(i) + kItemPictureAt; }
  const uint8_t* Tail() const { return b_.data() + b_.size() - kTailBytes; }
  int16_t ClockRestart() const { return static_cast<int16_t>(U16(Tail())); }
  int16_t ClockMaximum() const { return static_cast<int16_t>(U16(Tail() + 2)); }
  int16_t ClockVariable() const { return static_cast<int16_t>(U16(Tail() + 4)); }
  uint8_t Restore() const { return Tail()[6]; }
  HeroPose Hero() const {
    HeroPose h;
    std::memcpy(&h.x, Tail() + 7, 4);
    std::memcpy(&h.y, Tail() + 11, 4);
    std::memcpy(&h.scale, Tail() + 15, 4);
    h.view = static_cast<int16_t>(U16(Tail() + 19));
    h.sign = static_cast<int16_t>(U16(Tail() + 21));
    return h;
  }

 private:
  std::span<const uint8_t> b_;
};

// The fields of a laid-out save as a SavedGame (DecodeSave after its check).
SavedGame Decode(const CheckedSave& save);

// The check of DecodeSave, without decoding.
SaveCheck CheckSave(std::span<const uint8_t> bytes, SaveVersion version, std::string* why);

}  // namespace vv::game::layout
