// A game session under the in-game dialogs: a data folder made in the test
// (the session's resource files as tiny pictures, with a real slider frame,
// the about box's pictures and credits, a tone as the effect bank, and a
// scene with a patterned background), the machine of ui_fixture.h over a
// replay, the interface texts of the build language, and the session begun.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "game/game_tick.h"
#include "game/global_assets.h"
#include "game/ingame_menu.h"
#include "game/inventory.h"
#include "game/loop_seams.h"
#include "game/save_chooser.h"
#include "game/session.h"
#include "game/ui_text.h"
#include "game/game_fixture.h"
#include "io/pak.h"
#include "io/pak_format.h"
#include "menu_fixture.h"
#include "scene/scene_state.h"
#include "script/interpreter.h"
#include "ui_fixture.h"

namespace vv::game::testing {

inline void WriteArchive(const std::string& path, const std::map<std::string, std::vector<uint8_t>>& files) {
  std::vector<io::PakMemberSource> members;
  for (const auto& [name, bytes] : files) members.push_back({name, bytes});
  std::vector<uint8_t> image;
  std::string error;
  ASSERT_TRUE(io::BuildPakImage(members, &image, &error)) << error;
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
}

inline std::vector<uint8_t> SliderFrameFile() {
  const auto p = SliderFramePixels();
  return Picture16(200, 20, [&](int x, int y) { return p[y * 200 + x]; });
}

// A decoded sound (".S16"): sizes, loop points, then a loud 16-bit tone.
inline std::vector<uint8_t> ToneBank(int samples) {
  std::vector<uint8_t> b(12 + 2 * static_cast<size_t>(samples));
  const uint32_t bytes = 2 * static_cast<uint32_t>(samples);
  for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(bytes >> (8 * i));
  for (int i = 0; i < samples; ++i) {
    const int16_t v = static_cast<int16_t>(12000 * std::sin(i * 0.07));
    b[12 + 2 * i] = static_cast<uint8_t>(v), b[13 + 2 * i] = static_cast<uint8_t>(v >> 8);
  }
  return b;
}

inline std::string CreditsSource() {
  std::string t;
  const char* lines[] = {"=!VASK VELTRIX DEMO", "  Testdaten der Spiel-Engine", "-1Erzeugt von den Werkzeugen",
                         "  Bilder: ein kleiner Renderer", "  Stimmen: synthetisch", "  Musik: synthetisch",
                         "=!DANKE", "  Zeile acht", "  Zeile neun", "-1Zeile zehn", "=:Zeile elf"};
  for (const char* l : lines) t += std::string(l) + "\r\n";
  return t;
}

class SessionUiTest : public UiTest {
 protected:
  void StartSession(const std::string& replay, bool sound = false) {
    std::filesystem::current_path(Dir());
    for (const char* d : {"RESOURCE", "ACTION", "SAVEGAME", "MUSIC", "DATA"}) std::filesystem::create_directory(d);
    ResetAll();
    auto files = ResourceFiles();
    files["RAMA.BM"] = SliderFrameFile();
    files["VASBM.BM"] = Picture16(300, 70, [](int x, int y) { return uint16_t(((x / 10) << 11) | ((y / 3) << 5) | 12); });
    files["COPBM.BM"] = Picture16(240, 24, [](int x, int) { return uint16_t(0x4208 + (x / 8) * 0x0041); });
    files["TEKST.COD"] = Scrambled(CreditsSource());
    files["SFX.S16"] = ToneBank(22050);
    files["TALK.S16"] = ToneBank(22050);
    WriteArchive("RESOURCE/RESOURCE.PAK", files);
    WriteArchive("GLOBAL.PAK", {{"INV_C.BM", testing::Picture16(2, 2, uint16_t(1))}});
    const std::string desc = "[grafiki] bg.bm\n box 16 100 200 1 0 0 0 0 0 0 0 0 0\n[perspektywa] 320 200 470 1.0\n";
    WriteArchive("ACTION/SC034.PHK", {{"SC034.CCG", Scrambled(desc)},
                                      {"BG.BM", Picture16(640, 480, [](int x, int y) { return SceneColour(x, y); })},
                                      {"BOX", testing::Picture16(8, 8, uint16_t(0xFFFF))},
                                      {"SC034.MCC", Scrambled("[PRE]\nLET MENU 1\n")}});
    Start(replay, sound);
    io::Paks().default_handler = &GiveUp;
    FillUiText(shell::kLanguage);
    shell::Config().data_root = ".\\";
    ResetIngameMenu();
    BeginGameSession();
    // The scene stands on the screen as the loop's first frame leaves it.
    gfx::RedrawScene(0);
    session_ = true;
  }

  void TearDown() override {
    if (session_) EndGameSession();
    session_ = false;
    ResetAll();
    UiTest::TearDown();
  }

  static uint8_t GiveUp(int, const char*) { return 0; }

  static void ResetAll() {
    io::ResetPaks();
    ResetGame();
    ResetSession();
    ResetAssets();
    ResetLoopSeams();
    ResetTicks();
    ResetInventory();
    ResetIngameMenu();
    scene::ResetScene();
    script::ResetInterpreter();
  }

  // A click on a control of an open dialog at a virtual time (the place is
  // looked up then, so boxes of any size can be answered).
  void ClickControl(uint64_t at_ms, int dialog, const std::string& name) {
    At(at_ms, [dialog, name] {
      const Dialog* d = GetDialog(dialog);
      const Control* c = GetControl(dialog, FindControl(dialog, name));
      ASSERT_TRUE(d && c) << name;
      shell::Window().pointer_x = d->x + c->x + c->width / 2;
      shell::Window().pointer_y = d->y + c->y + c->height / 2;
      shell::Window().left_button = 1;
    });
    At(at_ms + 80, [] { shell::Window().left_button = 0; });
  }

 private:
  bool session_ = false;
};

}  // namespace vv::game::testing
