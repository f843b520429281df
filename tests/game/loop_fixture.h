// A scene for the frame cycle, built in the test: a background, elements of
// each kind, click areas, walk triangles, sounds and a script; and a player
// who moves the mouse, presses buttons and keys between frames.
#pragma once

#include <string>
#include <vector>

#include "game/hit_tests.h"
#include "game/loop_state.h"
#include "game/loop_steps.h"
#include "game/scene_loop.h"
#include "game/scene_switch.h"
#include "game/trace.h"
#include "game_fixture.h"
#include "input/keyboard.h"
#include "scene/fixture.h"
#include "scene/variables.h"

namespace vv::game::testing {

struct ElementSpec {
  std::string name;
  int kind = 16;  // 16, 8 or -8
  int x = 0, y = 0;
  std::vector<uint8_t> picture;
  std::string footprint = "0 0 0 0 0 0 0 0";
};

struct RichScene {
  std::string name = "SC034";
  std::string script;
  int width = 640;
  int initialScroll = 0;
  std::vector<ElementSpec> elements;
  std::string areas;  // the ACE text
  std::string walk = "2  0 330 0 475 639 475  0 330 639 330 639 475";
  std::vector<std::string> sounds;  // names in the SSD; each a short sound
};

// A 16-bit picture of `w` x `h` pixels whose middle `hole` columns are
// transparent.
inline std::vector<uint8_t> FramePicture(int w, int h, int hole, uint16_t colour = 0xFFFF) {
  std::vector<uint8_t> b = Picture16(w, h, colour);
  const int first = (w - hole) / 2;
  for (int y = 0; y < h; ++y)
    for (int x = first; x < first + hole; ++x) b[4 + 2 * (size_t(y) * w + x)] = b[5 + 2 * (size_t(y) * w + x)] = 0;
  return b;
}

// How often the loop asked for each dialog, where a test counts them
// instead of running them (interface_test.cpp runs them).
struct DialogCalls {
  int menus = 0;
  int quitPrompts = 0;
  int saveDialogs = 0;
  int loadDialogs = 0;
  int inventoryScreens = 0;
};
inline DialogCalls& Dialogs() {
  static DialogCalls calls;
  return calls;
}

class LoopTest : public GameTest {
 protected:
  static void CountDialogs() {
    Dialogs() = {};
    LoopSeams& s = Seams();
    s.run_ingame_menu = [] {
      ++Dialogs().menus;
      return MenuOutcome::Resumed;
    };
    s.quit_prompt = [] {
      ++Dialogs().quitPrompts;
      return false;
    };
    s.show_save_dialog = [] {
      ++Dialogs().saveDialogs;
      return false;
    };
    s.show_load_dialog = [] {
      ++Dialogs().loadDialogs;
      return false;
    };
    s.run_inventory_screen = [] {
      ++Dialogs().inventoryScreens;
      return false;
    };
  }

  void TearDown() override {
    CloseTrace();
    EndGameSession();
    GameTest::TearDown();
  }

  void WriteRichScene(const RichScene& s) {
    std::string desc = "[grafiki] bg.bm";
    if (s.width > 640) desc += "+ " + std::to_string(s.initialScroll);
    desc += "\n";
    std::map<std::string, std::vector<uint8_t>> files = {{"BG.BM", Picture16(s.width, 480, 0x0010)}};
    for (const ElementSpec& e : s.elements) {
      desc += " " + e.name + " " + std::to_string(e.kind) + " " + std::to_string(e.x) + " " + std::to_string(e.y) +
              " 1 0 " + e.footprint + "\n";
      files[scene::UpperCase(e.name)] = e.picture;
    }
    desc += "[perspektywa] 320 200 470 1.0\n[obszar_chodu] " + s.walk + "\n";
    files[s.name + ".CCG"] = Scrambled(desc);
    if (!s.areas.empty()) files[s.name + ".ACE"] = Scrambled(s.areas);
    if (!s.script.empty()) files[s.name + ".MCC"] = Scrambled(s.script);
    if (!s.sounds.empty()) {
      std::string list;
      for (const std::string& n : s.sounds) {
        list += n + " ";
        files[scene::WithExtension(scene::UpperCase(n), "PSD")] = scene::testing::Sound(40000);
      }
      files[s.name + ".SSD"] = Scrambled(list);
    }
    WritePak("ACTION/" + s.name + ".PHK", files);
  }

  void Begin(const RichScene& s) {
    WriteResources();
    WriteRichScene(s);
    BeginGameSession();
    EnterGame();
    StartScene();
  }

  int RunFrames(int n) {
    int run = 0;
    while (run < n && RunFrame()) ++run;
    return run;
  }

  // The mouse at screen point (x, y).
  void MoveTo(int x, int y) {
    shell::WindowState& w = shell::Window();
    w.client_mouse_x = static_cast<int16_t>(x);
    w.client_mouse_y = static_cast<int16_t>(y);
    w.pointer_x = x + Game().scrollX;
    w.pointer_y = y;
  }

  // The mouse where its click point, for the cursor mode now, is the scene
  // point (x, y).
  void AimAt(int x, int y) {
    const PointOffset o = ClickPointOffset(Game().cursorMode);
    MoveTo(x - o.dx - Game().scrollX, y - o.dy);
  }

  void SetButton(int bit, bool down) {
    shell::WindowState& w = shell::Window();
    w.mouse_buttons = down ? (w.mouse_buttons | bit) : (w.mouse_buttons & ~bit);
    (bit == 1 ? w.left_button : bit == 2 ? w.right_button : w.middle_button) = down ? bit : 0;
  }

  // Press in one frame, release in the next. False when a frame ended the cycle.
  bool Click(int bit = 1) {
    SetButton(bit, true);
    const bool on = RunFrame();
    SetButton(bit, false);
    return on && RunFrame();
  }

  // A key pressed (and reported once) before the next frame.
  void PressKey(int scan) {
    input::Input().key_table[scan] = 0x80;
    input::Input().press_table[scan] = 2;
  }
  void ReleaseKey(int scan) {
    input::Input().key_table[scan] = 0;
    input::Input().press_table[scan] = 0;
  }

  int16_t Var(const char* name) { return scene::GetVariable(scene::Scenes().variables, name); }
  void SetVar(const char* name, int16_t v) { scene::SetVariable(scene::Scenes().variables, name, v); }

  // The element's draw object.
  const gfx::DrawObject* ElementObject(const char* name) {
    const scene::SceneDescription& d = scene::Scenes().description;
    const int e = scene::FindElement(d, name);
    if (e < 0) return nullptr;
    const int i = gfx::FindDrawObject(d.elements[size_t(e)].drawObject);
    return i < 0 ? nullptr : &gfx::Sprites().objects[i];
  }
};

}  // namespace vv::game::testing
