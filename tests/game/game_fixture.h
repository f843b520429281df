// A game's data folder built in the test: a resource archive with every
// global asset as a tiny picture, a global archive, scene archives from a
// few lines of scene text and script, and an empty SAVEGAME folder. The
// test runs in that folder on a virtual clock with an off-screen display.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "game/game_tick.h"
#include "game/global_assets.h"
#include "game/inventory.h"
#include "game/loop_seams.h"
#include "game/loop_state.h"
#include "game/session.h"
#include "game/work_memory.h"
#include "gfx/display.h"
#include "gfx/sprites.h"
#include "io/pak.h"
#include "io/pak_format.h"
#include "scene/scene_state.h"
#include "scene/text_file.h"
#include "script/interpreter.h"
#include "shell/config.h"
#include "shell/timing.h"
#include "shell/window.h"
#include "world/world_state.h"
#include "support/scratch_dir.h"
#include "support/test_backends.h"

namespace vv::game::testing {

inline std::vector<uint8_t> Scrambled(std::string_view text) {
  std::vector<uint8_t> bytes(text.begin(), text.end());
  scene::ScrambleText(bytes.data(), bytes.size());
  return bytes;
}

inline std::vector<uint8_t> Picture16(int w, int h, uint16_t colour) {
  std::vector<uint8_t> b(4 + size_t(w) * size_t(h) * 2);
  b[0] = uint8_t(w), b[1] = uint8_t(w >> 8), b[2] = uint8_t(h), b[3] = uint8_t(h >> 8);
  for (size_t i = 4; i < b.size(); i += 2) b[i] = uint8_t(colour), b[i + 1] = uint8_t(colour >> 8);
  return b;
}

// A file of each asset kind, as small as the kind allows.
inline std::vector<uint8_t> AssetBytes(AssetKind kind) {
  switch (kind) {
    case AssetKind::Picture16: return Picture16(2, 2, 0x1234);
    case AssetKind::Picture8: {
      std::vector<uint8_t> b(260 + 4, 2);
      b[0] = 2, b[1] = 0, b[2] = 2, b[3] = 0;
      return b;
    }
    case AssetKind::Packed8: {
      std::vector<uint8_t> b(260, 0);
      b[0] = 2, b[2] = 2;
      b.push_back(3);  // a run of four pixels of value 2
      b.push_back(4);
      return b;
    }
    case AssetKind::CircleMask: return std::vector<uint8_t>(320, 1);
    case AssetKind::Sound: return std::vector<uint8_t>(12 + 4, 0);
    case AssetKind::Text: return Scrambled("DUMMY_ITEM x KLUCZ");
  }
  return {};
}

// Every file a session reads from the resource archive, by name.
inline std::map<std::string, std::vector<uint8_t>> ResourceFiles() {
  std::map<std::string, std::vector<uint8_t>> files;
  GlobalAssets scratch;
  CursorSet gun_set;
  for (auto list : {SessionAssetFiles(scratch), FirstSessionAssetFiles(scratch), CursorSetFiles(gun_set, true)})
    for (const AssetFile& f : list) files[f.name] = AssetBytes(f.kind);
  const std::string vars = "GUN 0 LAST 0 RAND 0 MOUSEX 0 MOUSEY 0 VASKX 0 VASKY 0 MENU 1 SHOOT 0 SLAP 0 SHIFTX 0 "
                           "LANVER 0 ISSOUND 0 LIGHTVER 0 VASKISMENU 0 VASKISWOJ 0 MARZECZY 0 OCHR 0 DONE 0 STEPS 0";
  files["VARIABLE.ALL"] = std::vector<uint8_t>(vars.begin(), vars.end());
  return files;
}

// A scene: its description (a background of `width` pixels, one element
// "BOX" of 16-bit pixels) and its script.
struct SceneFiles {
  std::string name;  // "SC034"
  std::string script;
  int width = 640;
  uint16_t colour = 0x001F;
};

class GameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_cwd_ = std::filesystem::current_path();
    std::filesystem::current_path(scratch_.path());
    for (const char* d : {"RESOURCE", "ACTION", "SAVEGAME", "MUSIC", "DATA"}) std::filesystem::create_directory(d);
    vv::testing::InstallVirtualClock();
    ResetAll();
    shell::StartTimers(&shell::PumpMessages);
    gfx::UseOffscreenWorkSurface(false);
    io::Paks().default_handler = &GiveUp;
  }

  void TearDown() override {
    shell::StopTimers();
    io::ResetPaks();
    gfx::Display().origin_x = nullptr;
    std::filesystem::current_path(old_cwd_);
  }

  static uint8_t GiveUp(int, const char*) { return 0; }

  static void ResetAll() {
    ResetGameLayer();
  }

  static void WritePak(const std::string& path, const std::map<std::string, std::vector<uint8_t>>& files) {
    std::vector<io::PakMemberSource> members;
    for (const auto& [name, bytes] : files) members.push_back({name, bytes});
    std::vector<uint8_t> image;
    std::string error;
    ASSERT_TRUE(io::BuildPakImage(members, &image, &error)) << error;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
  }

  // The resource and global archives; `without` leaves files out.
  void WriteResources(const std::set<std::string>& without = {}) {
    auto files = ResourceFiles();
    for (const std::string& name : without) files.erase(name);
    WritePak("RESOURCE/RESOURCE.PAK", files);
    WritePak("GLOBAL.PAK", {{"INV_C.BM", Picture16(2, 2, 1)}});
  }

  void WriteScene(const SceneFiles& s) {
    const std::string desc = "[grafiki] bg.bm" + std::string(s.width > 640 ? "+ 0" : "") +
                             "\n box 16 100 200 1 0 0 0 0 0 0 0 0 0\n[perspektywa] 320 200 470 1.0\n";
    std::map<std::string, std::vector<uint8_t>> files = {{s.name + ".CCG", Scrambled(desc)},
                                                         {"BG.BM", Picture16(s.width, 480, s.colour)},
                                                         {"BOX", Picture16(8, 8, 0xFFFF)}};
    if (!s.script.empty()) files[s.name + ".MCC"] = Scrambled(s.script);  // else a scene without macros
    WritePak("ACTION/" + s.name + ".PHK", files);
  }

  // The usual data: resources, and SC034 with a script.
  void WriteGame(const std::string& sc034_script = "[PRE]\nLET MENU 1\n") {
    WriteResources();
    WriteScene({"SC034", sc034_script});
  }

  std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  vv::testing::ScratchDir scratch_;
  std::filesystem::path old_cwd_;
};

}  // namespace vv::game::testing
