// The save file's bytes: the two headers, encoding, and the check of a whole
// file before any of it is decoded.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "game/saves.h"
#include "shell/config.h"

namespace vv::game {
namespace {

constexpr const char* kNormalHeader = "Vask Veltrix - normal ver";
constexpr const char* kLightHeader = "Vask Veltrix - light ver";

// Field offsets of the fixed part; the items sit between count and clock.
constexpr size_t kMusicAt = 80, kMusicBytes = 13;
constexpr size_t kSceneAt = 93, kSceneBytes = 15;
constexpr size_t kVariableCountAt = 108;
constexpr size_t kValuesAt = 110;
constexpr size_t kItemCountAt = 1110;
constexpr size_t kItemsAt = 1112;
constexpr size_t kItemNameBytes = kItemNameLength + 1;
constexpr size_t kTailBytes = kSaveFixedBytes - kItemsAt;  // clock, restore, hero
static_assert(kItemsAt + kTailBytes == kSaveFixedBytes);
static_assert(2 + kItemNameBytes + kItemPictureBytes == kSaveItemBytes);
static_assert(kValuesAt + 2 * scene::kMaxVariables == kItemCountAt);

class Writer {
 public:
  explicit Writer(std::vector<uint8_t>* out) : out_(out) {}
  void U8(uint8_t v) { out_->push_back(v); }
  void U16(uint16_t v) {
    U8(static_cast<uint8_t>(v & 0xFF));
    U8(static_cast<uint8_t>(v >> 8));
  }
  void I16(int16_t v) { U16(static_cast<uint16_t>(v)); }
  void F32(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    for (int i = 0; i < 4; ++i) U8(static_cast<uint8_t>(bits >> (8 * i)));
  }
  // A zero-terminated text in a field of `size` bytes, cut to size - 1.
  void Text(std::string_view s, size_t size) {
    const size_t n = std::min(s.size(), size - 1);
    out_->insert(out_->end(), s.begin(), s.begin() + static_cast<long>(n));
    out_->insert(out_->end(), size - n, 0);
  }
  void Bytes(const uint8_t* p, size_t n) { out_->insert(out_->end(), p, p + n); }

 private:
  std::vector<uint8_t>* out_;
};

// Reads inside a span whose size the caller has already checked.
class Reader {
 public:
  explicit Reader(std::span<const uint8_t> b, size_t at) : b_(b), at_(at) {}
  uint8_t U8() { return b_[at_++]; }
  uint16_t U16() {
    const uint16_t v = static_cast<uint16_t>(b_[at_] | b_[at_ + 1] << 8);
    at_ += 2;
    return v;
  }
  int16_t I16() { return static_cast<int16_t>(U16()); }
  float F32() {
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= uint32_t{b_[at_ + i]} << (8 * i);
    at_ += 4;
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
  }
  const uint8_t* Here() const { return b_.data() + at_; }
  void Skip(size_t n) { at_ += n; }

 private:
  std::span<const uint8_t> b_;
  size_t at_;
};

// The text of a zero-terminated field, or nullopt when it has no NUL.
std::optional<std::string> FieldText(const uint8_t* p, size_t size) {
  const void* nul = std::memchr(p, 0, size);
  if (!nul) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(p), static_cast<const uint8_t*>(nul) - p);
}

bool HasSeparator(const std::string& s) { return s.find_first_of("\\/:") != std::string::npos; }

SaveCheck Refuse(std::string* why, const std::string& text) {
  if (why) *why = text;
  return SaveCheck::Corrupt;
}

}  // namespace

SaveVersion RunningVersion() {
  return shell::Config().easy_version != 0 ? SaveVersion::Light : SaveVersion::Normal;
}

const char* SaveExtension(SaveVersion v) { return v == SaveVersion::Light ? ".svl" : ".sav"; }

std::array<uint8_t, kSaveHeaderBytes> SaveHeader(SaveVersion v) {
  std::array<uint8_t, kSaveHeaderBytes> header{};
  const char* text = v == SaveVersion::Light ? kLightHeader : kNormalHeader;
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

std::optional<std::string> SavedSceneName(std::span<const uint8_t> bytes) {
  if (bytes.size() < kSceneAt + kSceneBytes) return std::nullopt;
  return FieldText(bytes.data() + kSceneAt, kSceneBytes);
}

std::vector<uint8_t> EncodeSave(const SavedGame& game, SaveVersion version) {
  std::vector<uint8_t> out;
  out.reserve(kSaveFixedBytes + game.items.size() * kSaveItemBytes);
  Writer w(&out);
  const auto header = SaveHeader(version);
  w.Bytes(header.data(), header.size());
  w.Text(game.music.starts_with("TR02") ? std::string("TR202-22.PMS") : game.music, kMusicBytes);
  w.Text(game.scene, kSceneBytes);
  w.U16(game.variableCount);
  for (int16_t v : game.values) w.I16(v);
  w.U16(static_cast<uint16_t>(game.items.size()));
  for (const SavedItem& item : game.items) {
    w.U16(item.slot);
    w.Text(std::string_view(item.name.data(), strnlen(item.name.data(), kItemNameLength)), kItemNameBytes);
    w.Bytes(item.picture.bytes.data(), kItemPictureBytes);
  }
  w.I16(game.clockRestart);
  w.I16(game.clockMaximum);
  w.I16(game.clockVariable);
  w.U8(game.restore);
  w.F32(game.hero.x);
  w.F32(game.hero.y);
  w.F32(game.hero.scale);
  w.I16(game.hero.view);
  w.I16(game.hero.sign);
  return out;
}

SaveCheck DecodeSave(std::span<const uint8_t> bytes, SaveVersion version, SavedGame* out, std::string* why) {
  const std::optional<SaveVersion> header = HeaderVersion(bytes);
  if (!header) return Refuse(why, "no save header");
  if (*header != version) {
    if (why) *why = "a save of the other version";
    return SaveCheck::OtherVersion;
  }
  if (bytes.size() < kSaveFixedBytes) return Refuse(why, "shorter than a save");
  const uint16_t item_count = Reader(bytes, kItemCountAt).U16();
  if (item_count > kInventorySlots)
    return Refuse(why, std::to_string(item_count) + " items (at most " + std::to_string(kInventorySlots) + ")");
  const size_t expected = kSaveFixedBytes + size_t{item_count} * kSaveItemBytes;
  if (bytes.size() != expected)
    return Refuse(why, std::to_string(bytes.size()) + " bytes where " + std::to_string(item_count) + " items make " +
                           std::to_string(expected));

  // Every field is checked before `out` is touched.
  const auto music = FieldText(bytes.data() + kMusicAt, kMusicBytes);
  const auto scene_name = FieldText(bytes.data() + kSceneAt, kSceneBytes);
  if (!music) return Refuse(why, "the music name has no end");
  if (!scene_name || scene_name->empty()) return Refuse(why, "no scene name");
  if (HasSeparator(*music) || HasSeparator(*scene_name)) return Refuse(why, "a path in a name field");
  const uint16_t variable_count = Reader(bytes, kVariableCountAt).U16();
  if (variable_count > scene::kMaxVariables)
    return Refuse(why, std::to_string(variable_count) + " variables (at most " +
                           std::to_string(scene::kMaxVariables) + ")");
  Reader items(bytes, kItemsAt);
  for (uint16_t i = 0; i < item_count; ++i) {
    items.Skip(2);
    if (!std::memchr(items.Here(), 0, kItemNameBytes))
      return Refuse(why, "item " + std::to_string(i) + ": its name has no end");
    items.Skip(kItemNameBytes);
    Reader picture(std::span<const uint8_t>(items.Here(), kItemPictureBytes), 0);
    const size_t w = picture.U16(), h = picture.U16();
    if (w * h > kMaxItemPixels)
      return Refuse(why, "item " + std::to_string(i) + ": a " + std::to_string(w) + "x" + std::to_string(h) +
                             " picture does not fit its field");
    items.Skip(kItemPictureBytes);
  }
  Reader tail(bytes, expected - kTailBytes);
  SavedGame g;
  g.clockRestart = tail.I16();
  g.clockMaximum = tail.I16();
  g.clockVariable = tail.I16();
  g.restore = tail.U8();
  g.hero.x = tail.F32();
  g.hero.y = tail.F32();
  g.hero.scale = tail.F32();
  g.hero.view = tail.I16();
  g.hero.sign = tail.I16();
  if (g.clockVariable < -1 || g.clockVariable >= scene::kMaxVariables)
    return Refuse(why, "clock variable " + std::to_string(g.clockVariable));
  if (!std::isfinite(g.hero.x) || !std::isfinite(g.hero.y) || !std::isfinite(g.hero.scale))
    return Refuse(why, "the hero's position is not a number");
  if (g.restore == 1 && (g.hero.view < 0 || g.hero.view > 4 || (g.hero.sign != 1 && g.hero.sign != -1)))
    return Refuse(why, "the hero's view " + std::to_string(g.hero.view) + " or sign " +
                           std::to_string(g.hero.sign) + " is out of range");

  g.music = *music;
  g.scene = *scene_name;
  g.variableCount = variable_count;
  Reader values(bytes, kValuesAt);
  for (int16_t& v : g.values) v = values.I16();
  g.items.resize(item_count);
  Reader item(bytes, kItemsAt);
  for (SavedItem& s : g.items) {
    s.slot = item.U16();
    std::memcpy(s.name.data(), item.Here(), kItemNameBytes);
    item.Skip(kItemNameBytes);
    // Only the picture's own bytes are kept; the rest of the field is zero.
    const uint8_t* p = item.Here();
    const size_t used = kItemPictureHeader + 2 * size_t(p[0] | p[1] << 8) * size_t(p[2] | p[3] << 8);
    std::memcpy(s.picture.bytes.data(), p, used);
    item.Skip(kItemPictureBytes);
  }
  *out = std::move(g);
  return SaveCheck::Ok;
}

}  // namespace vv::game
