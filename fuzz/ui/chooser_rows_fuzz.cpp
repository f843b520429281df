// Arbitrary save files under arbitrary names in a SAVEGAME folder, listed
// and shown as the chooser's rows: the listing's checks, the name cut to
// its column, the scene and the date, drawn into a list entry.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/save_chooser.h"
#include "game/saves.h"
#include "game/widgets.h"
#include "gfx/display.h"
#include "gfx/sprites.h"

namespace {

namespace fs = std::filesystem;

const std::string& Folder() {
  static const std::string folder = [] {
    std::string templ = (fs::temp_directory_path() / "vvfuzz-XXXXXX").string();
    if (::mkdtemp(templ.data()) == nullptr) std::abort();
    vv::gfx::UseOffscreenWorkSurface(false);
    vv::game::InitWidgets(nullptr);
    return templ;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vv::game;
  const std::string& folder = Folder();
  for (const auto& e : fs::directory_iterator(folder)) fs::remove(e.path());
  // The first bytes (up to a zero) name the file; the rest is its content.
  std::string name;
  size_t i = 0;
  for (; i < size && i < 60 && data[i] != 0; ++i) name += data[i] == '/' ? '_' : static_cast<char>(data[i]);
  if (name.empty() || name == "." || name == "..") name = "x";
  name += ".sav";
  const size_t content = i < size && data[i] == 0 ? i + 1 : i;
  std::ofstream(folder + "/" + name, std::ios::binary)
      .write(reinterpret_cast<const char*>(data + content), static_cast<std::streamsize>(size - content));
  for (const SaveListing& l : ListSaves(folder, SaveVersion::Normal)) {
    const ChooserRow row = MakeChooserRow(l);
    const int d = CreateDialog(0, 0, kChooserWidth, kChooserHeight, true);
    AddListEntry(d, 20, 70, kChooserRowWidth, kChooserRowHeight, row.caption, row.details, "RowA");
    SetListEntrySelected(d, 1, true);
    CloseDialog(d);
  }
  return 0;
}

// Seed: a save as the game writes it, under a plain name.
extern "C" size_t VvFuzzSeedCount() { return 1; }
extern "C" size_t VvFuzzSeed(size_t, uint8_t* out, size_t max) {
  vv::game::SavedGame g;
  g.music = "TR202-22.PMS";
  g.scene = "SC034.CCG";
  g.variableCount = 20;
  std::vector<uint8_t> bytes = {'S', 'p', 'i', 'e', 'l', 0};
  const std::vector<uint8_t> save = vv::game::EncodeSave(g, vv::game::SaveVersion::Normal);
  bytes.insert(bytes.end(), save.begin(), save.end());
  const size_t n = bytes.size() < max ? bytes.size() : max;
  for (size_t k = 0; k < n; ++k) out[k] = bytes[k];
  return n;
}
