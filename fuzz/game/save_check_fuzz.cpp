// Loads arbitrary bytes as a saved game. The first byte picks the running
// version, so both headers reach the full check. A refused file must leave
// every part of the game state as it was; the bytes sit in a buffer of their
// exact size, so a read past them shows under the sanitizers.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "audio/music.h"
#include "game/game_state.h"
#include "game/inventory.h"
#include "game/saves.h"
#include "scene/scene_state.h"
#include "shell/config.h"

namespace {

using namespace vv::game;

struct Fingerprint {
  std::vector<uint8_t> save;
  std::string scene, music;
  bool restore = false, loaded = false;
  int32_t page = 0;
  int16_t count = 0;
  bool operator==(const Fingerprint&) const = default;
};

Fingerprint Take() {
  return {EncodeSave(GatherSave(false), SaveVersion::Normal),
          Game().currentScene,
          Game().requestedMusic,
          Game().restoreHero,
          Game().gameLoaded,
          Inventory().page,
          vv::scene::Scenes().variables.count};
}

std::vector<uint8_t> Seed(int items, SaveVersion version) {
  SavedGame g;
  g.music = "TR05-01.PMS";
  g.scene = "SC035.CCG";
  g.variableCount = 40;
  for (int i = 0; i < 40; ++i) g.values[i] = static_cast<int16_t>(i);
  for (int i = 0; i < items; ++i) {
    SavedItem& item = g.items.emplace_back();
    item.slot = static_cast<uint16_t>(60 + 10 * i);
    std::strcpy(item.name.data(), "KLUCZ");
    std::vector<uint16_t> pixels(6 * 4, 0x1234);
    item.picture.Set({6, 4, pixels.data()});
  }
  g.clockVariable = 3;
  g.restore = 1;
  g.hero = {320.0f, 400.0f, 0.9f, 1, -1};
  std::vector<uint8_t> bytes = EncodeSave(g, version);
  bytes.insert(bytes.begin(), version == SaveVersion::Light ? 1 : 0);
  return bytes;
}

const std::vector<std::vector<uint8_t>>& Seeds() {
  static const std::vector<std::vector<uint8_t>> seeds = {
      Seed(0, SaveVersion::Normal), Seed(1, SaveVersion::Normal), Seed(2, SaveVersion::Light),
      Seed(0, SaveVersion::Light)};
  return seeds;
}

// A game under way, so that a refused load has something to spoil.
void StartGame() {
  Game().currentScene = "SC034.CCG";
  vv::scene::VariableTable& v = vv::scene::Scenes().variables;
  v.count = 10;
  for (int i = 0; i < v.count; ++i) v.variables[i].value = static_cast<int16_t>(100 + i);
  std::vector<uint16_t> pixels(8 * 8, 0x4321);
  AddItemPicture("LINA", {8, 8, pixels.data()});
}

}  // namespace

extern "C" size_t VvFuzzSeedCount() { return Seeds().size(); }

extern "C" size_t VvFuzzSeed(size_t i, uint8_t* out, size_t max) {
  const std::vector<uint8_t>& s = Seeds()[i];
  const size_t n = s.size() < max ? s.size() : max;
  std::memcpy(out, s.data(), n);
  return n;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = (StartGame(), true);
  (void)started;
  if (size == 0) return 0;
  vv::shell::Config().easy_version = data[0] & 1;
  const std::vector<uint8_t> exact(data + 1, data + size);
  const Fingerprint before = Take();
  const SaveOutcome outcome = LoadGameBytes(exact, "fuzz");
  if (outcome.kind != SaveOutcome::Done && !(Take() == before)) std::abort();
  return 0;
}
