// The save file's bytes: the two headers, encoding, and the check of a whole
// file before any of it is decoded.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "game/save_layout.h"
#include "game/saves.h"
#include "shell/config.h"

namespace vv::game {

// Fields are copied as little-endian words and floats.
static_assert(std::endian::native == std::endian::little);

namespace {

using namespace layout;

// A file opens with one of these texts, and HeaderVersion tells the versions apart by them alone,
// so changing a letter makes existing saves unrecognised.
constexpr const char* kNormalHeader = "Vask Veltrix - normal ver";
constexpr const char* kLightHeader = "Vask Veltrix - light ver";

// Low byte first, the order U16 reads back: 300 (0x012C) is stored as 2C 01. Signed fields pass
// through a cast, so -1 becomes FF FF and returns as -1.
void PutU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v & 0xFF);
  p[1] = static_cast<uint8_t>(v >> 8);
}

// A zero-terminated text in a field of `size` bytes, cut to size - 1.
void PutText(uint8_t* p, std::string_view s, size_t size) {
  const size_t n = std::min(s.size(), size - 1);
  if (n > 0) std::memcpy(p, s.data(), n);
  // Zeroing the whole rest ends the text and also wipes what an earlier save left in a reused
  // buffer.
  std::memset(p + n, 0, size - n);
}

// The text of a zero-terminated field, or nullopt when it has no NUL.
std::optional<std::string> FieldText(const uint8_t* p, size_t size) {
  // The search stays inside the field; treating the bytes as a C string first could run on into
  // the fields after it.
  const void* nul = std::memchr(p, 0, size);
  if (!nul) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(p), static_cast<const uint8_t*>(nul) - p);
}

bool HasSeparator(const std::string& s) { return s.find_first_of("\\/:") != std::string::npos; }

// Callers that only need the verdict pass a null `why`, as LoadGameBytes does.
SaveCheck Refuse(std::string* why, const std::string& text) {
  if (why) *why = text;
  return SaveCheck::Corrupt;
}

}  // namespace

namespace layout {

void EncodeInto(const SaveSource& s, SaveVersion version, std::vector<uint8_t>* out) {
  out->resize(kSaveFixedBytes + s.items.size() * kSaveItemBytes);
  uint8_t* b = out->data();
  const auto header = SaveHeader(version);
  std::memcpy(b, header.data(), header.size());
  // Any track whose name starts with TR02 is saved as TR202-22.PMS, so that is the name a load
  // gets back. Its 12 characters and the NUL fill the 13-byte field exactly.
  PutText(b + kMusicAt, s.music.starts_with("TR02") ? std::string_view("TR202-22.PMS") : s.music, kMusicBytes);
  PutText(b + kSceneAt, s.scene, kSceneBytes);
  PutU16(b + kVariableCountAt, s.variableCount);
  // All 500 values are written whatever variableCount says, which keeps the fields after them at
  // fixed offsets.
  for (int i = 0; i < scene::kMaxVariables; ++i)
    PutU16(b + kValuesAt + 2 * size_t(i), static_cast<uint16_t>((*s.values)[i]));
  PutU16(b + kItemCountAt, static_cast<uint16_t>(s.items.size()));
  uint8_t* item = b + kItemsAt;
  for (const ItemSource& source : s.items) {
    PutU16(item, source.slot);
    // strnlen stops at kItemNameLength, so a name filling its array without a NUL is not read past
    // its end; PutText adds the NUL.
    PutText(item + kItemNameAt, std::string_view(source.name, strnlen(source.name, kItemNameLength)), kItemNameBytes);
    std::memcpy(item + kItemPictureAt, source.picture, kItemPictureBytes);
    item += kSaveItemBytes;
  }
  // After the loop `item` points just past the last item, or at kItemsAt when there are none. The
  // offsets from here must match those CheckedSave reads from Tail().
  PutU16(item, static_cast<uint16_t>(s.clockRestart));
  PutU16(item + 2, static_cast<uint16_t>(s.clockMaximum));
  PutU16(item + 4, static_cast<uint16_t>(s.clockVariable));
  item[6] = s.restore;
  // The floats lie at odd offsets within the tail, so they are copied as bytes rather than stored
  // through a float pointer.
  std::memcpy(item + 7, &s.hero.x, 4);
  std::memcpy(item + 11, &s.hero.y, 4);
  std::memcpy(item + 15, &s.hero.scale, 4);
  PutU16(item + 19, static_cast<uint16_t>(s.hero.view));
  PutU16(item + 21, static_cast<uint16_t>(s.hero.sign));
}

// The order matters: each step makes the reads of the next one valid. The header comes first, so a
// save of the other version is reported as such even if it is also cut short.
SaveCheck CheckSave(std::span<const uint8_t> bytes, SaveVersion version, std::string* why) {
  const std::optional<SaveVersion> header = HeaderVersion(bytes);
  if (!header) return Refuse(why, "no save header");
  if (*header != version) {
    if (why) *why = "a save of the other version";
    return SaveCheck::OtherVersion;
  }
  // The item count at 1110 may be read only once the fixed part is known to be there.
  if (bytes.size() < kSaveFixedBytes) return Refuse(why, "shorter than a save");
  const uint16_t item_count = U16(bytes.data() + kItemCountAt);
  if (item_count > kInventorySlots)
    return Refuse(why, std::to_string(item_count) + " items (at most " + std::to_string(kInventorySlots) + ")");
  // The length must match exactly because Tail() counts back from the end of the file: one extra
  // byte would shift every clock and hero field. It also keeps each Item(i) within the bytes.
  const size_t expected = kSaveFixedBytes + size_t{item_count} * kSaveItemBytes;
  if (bytes.size() != expected)
    return Refuse(why, std::to_string(bytes.size()) + " bytes where " + std::to_string(item_count) + " items make " +
                           std::to_string(expected));

  const auto music = FieldText(bytes.data() + kMusicAt, kMusicBytes);
  const auto scene_name = FieldText(bytes.data() + kSceneAt, kSceneBytes);
  if (!music) return Refuse(why, "the music name has no end");
  // An empty music name passes, but an empty scene name does not.
  if (!scene_name || scene_name->empty()) return Refuse(why, "no scene name");
  if (HasSeparator(*music) || HasSeparator(*scene_name)) return Refuse(why, "a path in a name field");
  const uint16_t variable_count = U16(bytes.data() + kVariableCountAt);
  if (variable_count > scene::kMaxVariables)
    return Refuse(why, std::to_string(variable_count) + " variables (at most " +
                           std::to_string(scene::kMaxVariables) + ")");
  // The reader is usable before the check ends because the length and item count already hold.
  // ItemName still has to wait until its NUL is found.
  const CheckedSave save(bytes);
  // Slot numbers are not judged here; ApplySave skips an item whose slot is out of range.
  for (int i = 0; i < item_count; ++i) {
    if (!std::memchr(save.Item(i) + kItemNameAt, 0, kItemNameBytes))
      return Refuse(why, "item " + std::to_string(i) + ": its name has no end");
    const uint8_t* picture = save.ItemPictureField(i);
    // Widened before multiplying: as uint16_t the two would promote to int, which 65535 x 65535
    // overflows. PictureBytesUsed relies on this limit to stay within the field.
    const size_t w = U16(picture), h = U16(picture + 2);
    if (w * h > kMaxItemPixels)
      return Refuse(why, "item " + std::to_string(i) + ": a " + std::to_string(w) + "x" + std::to_string(h) +
                             " picture does not fit its field");
  }
  const int16_t clock = save.ClockVariable();
  // Accepts -1 to 499.
  if (clock < -1 || clock >= scene::kMaxVariables) return Refuse(why, "clock variable " + std::to_string(clock));
  const HeroPose hero = save.Hero();
  if (!std::isfinite(hero.x) || !std::isfinite(hero.y) || !std::isfinite(hero.scale))
    return Refuse(why, "the hero's position is not a number");
  // View and sign matter only when restore is 1, the one value for which ApplySave sets
  // restoreHero; with 0, a view of 9 passes.
  if (save.Restore() == 1 && (hero.view < 0 || hero.view > 4 || (hero.sign != 1 && hero.sign != -1)))
    return Refuse(why, "the hero's view " + std::to_string(hero.view) + " or sign " + std::to_string(hero.sign) +
                           " is out of range");
  return SaveCheck::Ok;
}

}  // namespace layout

SaveVersion RunningVersion() {
  return shell::Config().easy_version != 0 ? SaveVersion::Light : SaveVersion::Normal;
}

const char* SaveExtension(SaveVersion v) { return v == SaveVersion::Light ? ".svl" : ".sav"; }

std::array<uint8_t, kSaveHeaderBytes> SaveHeader(SaveVersion v) {
  std::array<uint8_t, kSaveHeaderBytes> header{};
  const char* text = v == SaveVersion::Light ? kLightHeader : kNormalHeader;
  // The terminating NUL is not copied; the zero-filled array supplies it, and HeaderVersion
  // compares it too.
  std::memcpy(header.data(), text, std::strlen(text));
  return header;
}

std::optional<SaveVersion> HeaderVersion(std::span<const uint8_t> bytes) {
  for (SaveVersion v : {SaveVersion::Normal, SaveVersion::Light}) {
    const char* text = v == SaveVersion::Light ? kLightHeader : kNormalHeader;
    const size_t n = std::strlen(text) + 1;  // with its NUL
    if (bytes.size() >= n && std::memcmp(bytes.data(), text, n) == 0) return v;
  }
  return std::nullopt;
}

// Needs only the first 108 bytes (93 + 15) and checks neither header nor length beyond that, so a
// name from here does not mean the save would load.
std::optional<std::string> SavedSceneName(std::span<const uint8_t> bytes) {
  if (bytes.size() < kSceneAt + kSceneBytes) return std::nullopt;
  return FieldText(bytes.data() + kSceneAt, kSceneBytes);
}

std::vector<uint8_t> EncodeSave(const SavedGame& game, SaveVersion version) {
  std::vector<ItemSource> items;
  items.reserve(game.items.size());
  // The sources point into game.items without copying, which is enough because EncodeInto finishes
  // before this function returns.
  for (const SavedItem& item : game.items) items.push_back({item.slot, item.name.data(), item.picture.bytes.data()});
  SaveSource source{game.music,        game.scene,        game.variableCount, &game.values, items,
                    game.clockRestart, game.clockMaximum, game.clockVariable, game.restore, game.hero};
  std::vector<uint8_t> out;
  EncodeInto(source, version, &out);
  return out;
}

// `out` is left untouched unless the result is Ok.
SaveCheck DecodeSave(std::span<const uint8_t> bytes, SaveVersion version, SavedGame* out, std::string* why) {
  if (const SaveCheck check = CheckSave(bytes, version, why); check != SaveCheck::Ok) return check;
  *out = Decode(CheckedSave(bytes));
  return SaveCheck::Ok;
}

namespace layout {

// Checks nothing itself: the counts, name ends and picture sizes must already hold.
SavedGame Decode(const CheckedSave& save) {
  SavedGame g;
  g.music = save.Music();
  g.scene = save.Scene();
  g.variableCount = save.VariableCount();
  for (int i = 0; i < scene::kMaxVariables; ++i) g.values[i] = save.Value(i);
  g.items.resize(save.ItemCount());
  for (int i = 0; i < save.ItemCount(); ++i) {
    SavedItem& item = g.items[i];
    item.slot = save.ItemSlot(i);
    const std::string_view name = save.ItemName(i);
    // No NUL is copied, so the end of the name relies on the fresh item from resize being
    // zero-filled.
    std::copy(name.begin(), name.end(), item.name.begin());
    // Only the picture's own bytes are kept; the rest of the field is zero.
    const uint8_t* picture = save.ItemPictureField(i);
    // A 10x20 picture copies its header and 400 bytes of pixels.
    std::memcpy(item.picture.bytes.data(), picture, PictureBytesUsed(picture));
  }
  g.clockRestart = save.ClockRestart();
  g.clockMaximum = save.ClockMaximum();
  g.clockVariable = save.ClockVariable();
  g.restore = save.Restore();
  g.hero = save.Hero();
  return g;
}

}  // namespace layout
}  // namespace vv::game
