// Runs arbitrary bytes as the script of a small scene inside the game's own
// frame cycle, with the game's command handlers, for a few hundred frames
// of clicks, pointer moves and keys read from the same bytes. Scene changes
// go between two copies of the scene. Inputs that could only end the
// program (a full macro table, the exit commands, a scene that is not
// there, a scene film the scene does not have) are passed over: the
// process exit is not what is tested here. Scene starts draw at once: a
// cross-fade would spend 2.24 s of every run waiting.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "audio/sound_format.h"
#include "game/film_seams.h"
#include "game/game_commands.h"
#include "game/game_state.h"
#include "game/game_tick.h"
#include "game/global_assets.h"
#include "game/inventory.h"
#include "game/inventory_screen.h"
#include "game/loop_seams.h"
#include "game/loop_state.h"
#include "game/scene_loop.h"
#include "game/session.h"
#include "gfx/display.h"
#include "gfx/sprites.h"
#include "input/keyboard.h"
#include "io/pak.h"
#include "io/pak_format.h"
#include "platform/headless/headless_backend.h"
#include "platform/platform.h"
#include "scene/scene_state.h"
#include "scene/text_file.h"
#include "script/compiler.h"
#include "script/interpreter.h"
#include "script/opcodes.h"
#include "shell/config.h"
#include "shell/timing.h"
#include "shell/window.h"
#include "world/world_state.h"

namespace {

namespace fs = std::filesystem;
using namespace vv;

constexpr int kFrames = 300;
constexpr const char* kOtherScene =
    "[INIT]\nSHOWE DOOR\nMOVEE DOOR 2 2\nSETSHIFTX 40\n[POKAZANIE-LEWO]\nGOTOSCENE SC034\nHIDEE DOOR\n";
// Keys the frame cycle answers: F1-F6, F10, Esc, Alt.
constexpr uint8_t kKeys[] = {0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x44, 0x01, 0x38};

std::vector<uint8_t> Scrambled(std::string_view text) {
  std::vector<uint8_t> b(text.begin(), text.end());
  scene::ScrambleText(b.data(), b.size());
  return b;
}

std::vector<uint8_t> Picture16(int w, int h, uint16_t colour) {
  std::vector<uint8_t> b(4 + size_t(w) * size_t(h) * 2);
  b[0] = uint8_t(w), b[1] = uint8_t(w >> 8), b[2] = uint8_t(h), b[3] = uint8_t(h >> 8);
  for (size_t i = 4; i < b.size(); i += 2) b[i] = uint8_t(colour), b[i + 1] = uint8_t(colour >> 8);
  return b;
}

std::vector<uint8_t> Picture8(int w, int h) {
  std::vector<uint8_t> b(260 + size_t(w) * size_t(h), 2);
  b[0] = uint8_t(w), b[1] = uint8_t(w >> 8), b[2] = uint8_t(h), b[3] = uint8_t(h >> 8);
  for (int i = 1; i < 128; ++i) b[4 + 2 * i] = uint8_t(i), b[5 + 2 * i] = uint8_t(0x40 + i / 4);
  return b;
}

std::vector<uint8_t> Sound() {
  std::vector<uint8_t> b(36 + 2000 / 4 + 1, 0);
  audio::WriteLe32(b.data(), audio::kTypeAdpcmMono);
  audio::WriteLe32(b.data() + 8, 2000);
  audio::WriteLe32(b.data() + 24, 2000);
  return b;
}

std::vector<uint8_t> AssetBytes(game::AssetKind kind) {
  switch (kind) {
    case game::AssetKind::Picture16: return Picture16(2, 2, 0x1234);
    case game::AssetKind::Picture8: return Picture8(2, 2);
    case game::AssetKind::Packed8: {
      std::vector<uint8_t> b(260, 0);
      b[0] = 2, b[2] = 2;
      b.push_back(3);  // a run of four pixels of value 2
      b.push_back(4);
      return b;
    }
    case game::AssetKind::CircleMask: return std::vector<uint8_t>(320, 1);
    case game::AssetKind::Sound: return std::vector<uint8_t>(16, 0);
    case game::AssetKind::Text: return Scrambled("DUMMY_ITEM x KLUCZ");
  }
  return {};
}

void WritePak(const std::string& path, const std::map<std::string, std::vector<uint8_t>>& files) {
  std::vector<io::PakMemberSource> members;
  for (const auto& [name, bytes] : files) members.push_back({name, bytes});
  std::vector<uint8_t> image;
  std::string error;
  if (!io::BuildPakImage(members, &image, &error)) std::abort();
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
}

// The resource and global archives, once, in a folder of this process.
void MakeDataFolder() {
  const fs::path dir = fs::temp_directory_path() / ("vv_loop_fuzz_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::current_path(dir);
  for (const char* d : {"RESOURCE", "ACTION", "SAVEGAME", "MUSIC", "DATA"}) fs::create_directories(d);
  std::map<std::string, std::vector<uint8_t>> files;
  game::GlobalAssets scratch;
  game::CursorSet gun_set;
  for (auto list : {game::SessionAssetFiles(scratch), game::FirstSessionAssetFiles(scratch),
                    game::CursorSetFiles(gun_set, true)})
    for (const game::AssetFile& f : list) files[f.name] = AssetBytes(f.kind);
  const std::string vars = "GUN 0 LAST 0 RAND 0 MOUSEX 0 MOUSEY 0 VASKX 0 VASKY 0 MENU 1 SHOOT 0 SLAP 0 SHIFTX 0 "
                           "LANVER 0 ISSOUND 0 LIGHTVER 0 VASKISMENU 0 VASKISWOJ 0 MARZECZY 0 OCHR 0 X 0 Y 0";
  files["VARIABLE.ALL"] = std::vector<uint8_t>(vars.begin(), vars.end());
  WritePak("RESOURCE/RESOURCE.PAK", files);
  WritePak("GLOBAL.PAK", {{"INV_C.BM", Picture16(2, 2, 1)}});
}

// A scene: a background a little wider than the view (so that it
// scrolls), an element of each kind, areas (an exit among them), a walk
// area, a sound and the script. The bytes go into SC034; SC035, where
// GOTOSCENE leads, keeps a fixed script and is written once.
void WriteScene(const char* name, const uint8_t* script, size_t size) {
  const std::string desc =
      "[grafiki] bg.bm+ 0\n"
      " DOOR 16 100 200 1 0 0 0 0 0 0 0 0 0\n"
      " LAMP 8 300 150 1 0 0 0 0 0 0 0 0 0\n"
      "[elementy]\n"
      " KEY -8 500 420 1 0 500 420 520 420 520 430 500 430\n"
      "[perspektywa] 320 200 470 1.0\n"
      "[obszar_chodu] 2  0 330 0 475 679 475  0 330 679 330 679 475\n";
  const std::string areas =
      "4\n[DOOR] 1 100 200 100 300 180 300\n[LEWO] 2 0 300 0 479 40 479 0 300 40 300 40 479\n"
      "[DOOR] 1 600 100 670 100 650 200\n[WALKAREA] 1 0 330 0 475 679 475\n";
  static const std::vector<uint8_t> background = Picture16(680, 480, 0x0010);
  std::map<std::string, std::vector<uint8_t>> files = {{std::string(name) + ".CCG", Scrambled(desc)},
                                                       {std::string(name) + ".ACE", Scrambled(areas)},
                                                       {std::string(name) + ".SSD", Scrambled("BELL.SND")},
                                                       {"BELL.PSD", Sound()},
                                                       {"BG.BM", background},
                                                       {"DOOR", Picture16(40, 60, 0xF800)},
                                                       {"LAMP", Picture8(20, 30)},
                                                       {"KEY", Picture8(20, 10)}};
  if (size > 0) {
    std::vector<uint8_t> text(script, script + size);
    scene::ScrambleText(text.data(), text.size());
    files[std::string(name) + ".MCC"] = std::move(text);
  }
  WritePak("ACTION/" + std::string(name) + ".PHK", files);
}

// False for a script the game could only end on: one that does not
// compile, or that asks to leave the program or go to a scene not here.
bool Playable(const uint8_t* data, size_t size) {
  static script::ScriptTables tables;
  const script::ScriptNames names;
  if (!script::CompileScript(data, size, names, tables).ok()) return false;
  const int16_t go_to = script::FindKeyword("GOTOSCENE");
  const int16_t ends[] = {script::FindKeyword("EXITGAME"), script::FindKeyword("EXITTODOS"),
                          script::FindKeyword("GAMEOVER"), script::FindKeyword("RUNFILM"),
                          script::FindKeyword("RUNFILMP")};
  for (int i = 0; i < tables.command_count; ++i) {
    const script::CommandRecord& c = tables.commands[size_t(i)];
    for (int16_t e : ends)
      if (c.opcode == e) return false;
    if (c.opcode != go_to) continue;
    const std::string scene = game::SceneFileFromWord(script::FieldView(c.text1));
    if (scene != "SC034.CCG" && scene != "SC035.CCG") return false;
  }
  return true;
}

uint8_t GiveUp(int, const char*) { return 0; }

void ResetAll() {
  game::ResetGameLayer();
  game::Seams().refresh_scene = &game::RefreshScenePlain;
  io::Paks().default_handler = &GiveUp;
}

class Player {
 public:
  Player(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t Next() { return size_ == 0 ? 0 : data_[at_++ % size_]; }

  // What the player does before one frame.
  void Act() {
    shell::WindowState& w = shell::Window();
    input::InputState& in = input::Input();
    for (uint8_t k : kKeys) in.key_table[k] = in.press_table[k] = 0;
    w.mouse_buttons = w.left_button = w.right_button = w.middle_button = 0;
    const uint8_t what = Next();
    if (what & 1) {
      w.client_mouse_x = static_cast<int16_t>(Next() * 640 / 256);
      w.client_mouse_y = static_cast<int16_t>(Next() * 480 / 256);
      w.pointer_x = w.client_mouse_x + game::Game().scrollX;
      w.pointer_y = w.client_mouse_y;
    }
    if (what & 2) w.left_button = w.mouse_buttons = 1;
    if ((what & 0x1C) == 0x1C) w.right_button = 2, w.mouse_buttons |= 2;
    if ((what & 0x60) == 0x60) {
      const uint8_t key = kKeys[Next() % sizeof kKeys];
      in.key_table[key] = 0x80;
      in.press_table[key] = 2;
    }
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// The inventory screen runs a loop of its own: the same bytes play the hand
// there, and after a while the right button leaves it, so that no input
// keeps a run in the screen for ever.
constexpr int kScreenPasses = 120;
Player* g_player = nullptr;

void ScreenHand(int pass) {
  shell::WindowState& w = shell::Window();
  if (pass < kScreenPasses) {
    g_player->Act();
    return;
  }
  w.left_button = w.middle_button = 0;
  w.right_button = w.mouse_buttons = (pass % 2 == 0) ? 2 : 0;
}

constexpr const char* kSeeds[] = {
    ("[PRE]\nLET MENU 1\n[INIT]\nSETAREA 0 DOOR 0\nSETSPECAREA 1 DOOR 0\nIGNOREAREA 0 LEWO\nEFFECT BELL.SND 0 0 64\n"
     "WAITWHILEEFFECT BELL.SND\nEFFECTVOLUME BELL.SND 0 0\n[POKAZANIE-DOOR]\nMOVEE DOOR 5 5\nEOVERE DOOR LAMP\n"
     "BRIGHTNESSE LAMP 0.5\nSETPOSITIONEMIX KEY 16 10 10 DOOR\n[POKAZANIE-LEWO]\nGOTOSCENE SC035\nSHOWE DOOR\n"
     "MOVEE DOOR 1 1\nSETPOSITIONE KEY 0 500\nHIDEE LAMP\n[CO10]\nSCROLLRIGHT\n"),
    ("[INIT]\nSETSCROLLX1 -8\nSETSCROLLX2 375\nSETSHIFTX 375\nSETPOSSCROLL L 100 400\nSETPOSSCROLL R 900 400\n"
     "SCROLLMARGINL 50\nREFRESHSCREEN\nSAVEABLE 0\nACTIVEMACRO A\n[A]\nSCROLLLEFT\nDONOTHING 30\nGOTOSCENE SC034\n"
     "SETPOSITIONEV DOOR 3 3\nMOVEEP DOOR 1 1\n"),
    ("[PRE]\nMUSIC TR02-X 0 1\nMUSICVOLUME 0.5\n[INIT]\nWALKEFFECT VASK 0 BELL.SND 1 1 1\nUNLOCKCANAL 3\n"
     "EFFECT BELL.SND 13 0 64\nRUNAVX OUTRO.AVX SC034\n[KEY-DOOR]\nLET X 1\n"),
};

}  // namespace

extern "C" size_t VvFuzzSeedCount() { return sizeof kSeeds / sizeof kSeeds[0]; }

extern "C" size_t VvFuzzSeed(size_t i, uint8_t* out, size_t max) {
  const size_t n = std::min(std::strlen(kSeeds[i]), max);
  std::memcpy(out, kSeeds[i], n);
  return n;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    MakeDataFolder();
    platform::HeadlessOptions options;
    options.idle_close_ms = 1000000000;
    options.no_sound = true;
    platform::Install(platform::MakeHeadlessBackend(options, nullptr));
    gfx::UseOffscreenWorkSurface(false);
    WriteScene("SC035", reinterpret_cast<const uint8_t*>(kOtherScene), std::strlen(kOtherScene));
    return true;
  }();
  (void)ready;
  if (!Playable(data, size)) return 0;
  WriteScene("SC034", data, size);
  ResetAll();
  shell::StartTimers(&shell::PumpMessages);
  game::BeginGameSession();
  game::EnterGame();
  game::StartScene();
  Player player(data, size);
  g_player = &player;
  game::InventoryScreen().onPass = &ScreenHand;
  for (int f = 0; f < kFrames; ++f) {
    player.Act();
    if (game::RunFrame()) continue;
    if (!game::EndScene()) break;
    game::StartScene();
  }
  game::EndGameSession();
  shell::StopTimers();
  io::ResetPaks();
  return 0;
}
