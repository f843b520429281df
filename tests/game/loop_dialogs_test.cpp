// The interface's dialogs reached through the frame cycle: F10's quit
// question, the in-game menu and what each of its endings does to the loop,
// the save and load choosers of F2 and F3, the text list of tools on the
// right button, and GAMEOVER's list. A scripted player answers them.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/ingame_menu.h"
#include "game/save_chooser.h"
#include "game/saves.h"
#include "game/session.h"
#include "game/widgets.h"
#include "gfx/sprites.h"
#include "loop_fixture.h"
#include "platform/keys.h"
#include "shell/config.h"

namespace vv::game {
namespace {

constexpr int kF2 = 0x3C, kF3 = 0x3D, kF4 = 0x3E, kF10 = 0x44;

// The player at the dialogs: each move waits until its dialog runs on top
// (`dialogs` of them open), then presses a key or the mouse; what was
// pressed is let go at the next turn of the wait.
struct Move {
  int dialogs;
  std::function<void()> act;
};

struct Player {
  std::deque<Move> moves;
  std::function<void()> release;
  int turns = 0;
};

Player& ThePlayer() {
  static Player p;
  return p;
}

constexpr int kMaxTurns = 200000;  // a dialog nobody answers ends as closed

int PlayerPump() {
  Player& p = ThePlayer();
  if (++p.turns > kMaxTurns) return 1;
  if (p.release) {
    const auto release = std::move(p.release);
    p.release = nullptr;
    release();
  } else if (!p.moves.empty() && Widgets().dialog_running && Widgets().open_count == p.moves.front().dialogs) {
    const Move m = p.moves.front();
    p.moves.pop_front();
    m.act();
  }
  return shell::PumpMessages();
}

Move Key(int dialogs, uint8_t scan) {
  return {dialogs, [scan] {
            input::Input().key_table[scan] = 0x80;
            ThePlayer().release = [scan] { input::Input().key_table[scan] = 0; };
          }};
}
Move PressEnter(int dialogs) { return Key(dialogs, platform::kScanReturn); }
Move PressEscape(int dialogs) { return Key(dialogs, platform::kScanEscape); }

// Typed one character a turn, each once the entry took the one before.
void TypeRest(std::string rest) {
  if (input::Input().typed_char == 0) {
    if (rest.empty()) return;
    input::Input().typed_char = static_cast<uint8_t>(rest[0]);
    rest.erase(0, 1);
  }
  ThePlayer().release = [rest] { TypeRest(rest); };
}
Move TypeText(int dialogs, std::string text) {
  return {dialogs, [text] { TypeRest(text); }};
}

// A press and release on the named control of the top dialog.
Move ClickOn(int dialogs, std::string control) {
  return {dialogs, [control] {
            const int d = Widgets().open_count;
            const Dialog* dialog = GetDialog(d);
            const Control* c = GetControl(d, FindControl(d, control));
            ASSERT_TRUE(dialog && c) << control;
            shell::WindowState& w = shell::Window();
            w.pointer_x = dialog->x + c->x + c->width / 2;
            w.pointer_y = dialog->y + c->y + c->height / 2;
            w.left_button = 1;
            ThePlayer().release = [] { shell::Window().left_button = 0; };
          }};
}

class LoopDialogs : public testing::LoopTest {
 protected:
  void SetUp() override {
    LoopTest::SetUp();
    ThePlayer() = Player{};
    InitWidgets(&PlayerPump);
    testing::RichScene closing = Plain();
    closing.name = "SC008B";
    WriteResources();
    WriteRichScene(closing);
  }

  void TearDown() override {
    EXPECT_TRUE(ThePlayer().moves.empty()) << ThePlayer().moves.size() << " moves were never made";
    ResetWidgets();
    InitWidgets(nullptr);
    ThePlayer() = Player{};
    LoopTest::TearDown();
  }

  static testing::RichScene Plain(const std::string& script = "") {
    testing::RichScene s;
    s.script = "[PRE]\nLET MENU 1\n" + script;
    return s;
  }

  void Plays(std::initializer_list<Move> moves) { ThePlayer().moves.assign(moves.begin(), moves.end()); }

  // One frame with the key pressed; false when it ended the scene.
  bool FrameWithKey(int scan) {
    PressKey(scan);
    const bool on = RunFrame();
    ReleaseKey(scan);
    LetGo();
    return on;
  }

  // What the player still holds after the last dialog closed is let go.
  static void LetGo() {
    while (ThePlayer().release) {
      const auto release = std::move(ThePlayer().release);
      ThePlayer().release = nullptr;
      release();
    }
  }

  // The next scene starts, as the session does after a scene change.
  void NextScene() {
    ASSERT_TRUE(EndScene());
    StartScene();
  }
};

TEST_F(LoopDialogs, F10AsksAndTheFirstYesLeadsToTheClosingScene) {
  Begin(Plain());
  RunFrames(2);
  Plays({ClickOn(1, "BtCl")});
  EXPECT_TRUE(FrameWithKey(kF10));
  EXPECT_FALSE(IngameMenu().quit_confirmed);
  EXPECT_EQ(Widgets().open_count, 0);

  Plays({PressEnter(1)});
  EXPECT_FALSE(FrameWithKey(kF10));
  EXPECT_EQ(Game().currentScene, "SC008B.CCG");
  EXPECT_TRUE(IngameMenu().quit_confirmed);
  EXPECT_EQ(Widgets().open_count, 0);
}

// While a dialog of the game waits, each presented picture draws the
// game's own pointer on the mouse, above the dialog's panel and controls.
TEST_F(LoopDialogs, TheGamesPointerIsDrawnAboveAWaitingDialog) {
  Begin(Plain());
  shell::Window().game_cursor_shown = 1;
  RunFrames(2);
  shell::Window().pointer_x = 300, shell::Window().pointer_y = 200;
  bool looked = false;
  Plays({{1, [&] {
            DrawCursor();  // what the presentation calls
            const Dialog* menu = GetDialog(1);
            const int at = gfx::FindDrawObject(Game().cursorObject);
            ASSERT_TRUE(menu && at >= 0);
            EXPECT_EQ(gfx::IsDrawObjectShown(Game().cursorObject), 1);
            const gfx::DrawObject& pointer = gfx::Sprites().objects[at];
            EXPECT_GT(pointer.depth, menu->depth + kDialogDepthStep);
            EXPECT_EQ(pointer.x + pointer.image16.width / 2, 300);
            EXPECT_EQ(pointer.y + pointer.image16.height / 2, 200);
            looked = true;
          }},
         PressEscape(1)});
  EXPECT_TRUE(FrameWithKey(kF4));
  EXPECT_TRUE(looked);
  EXPECT_EQ(Widgets().open_count, 0);
}

TEST_F(LoopDialogs, TheMenuEndsWhereThePlayerLeftIt) {
  struct Case {
    const char* what;
    std::vector<Move> moves;
    const char* scene;  // "" the scene goes on
    int16_t last;       // "LAST" afterwards
  };
  const Case cases[] = {
      {"Esc resumes", {PressEscape(1)}, "", 5},
      {"Resume", {ClickOn(1, "Resume")}, "", 5},
      {"a new game", {ClickOn(1, "NewGame")}, "SC034.CCG", 33},
      {"the quit confirmed", {ClickOn(1, "Quit"), PressEnter(2)}, "SC008B.CCG", 5},
      {"the quit refused, then resumed", {ClickOn(1, "Quit"), ClickOn(2, "BtCl"), PressEscape(1)}, "", 5},
      // The options write into the configuration and the menu stays open.
      {"the game controls", {ClickOn(1, "GameCtrl"), ClickOn(2, "MainMenu"), PressEscape(1)}, "", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (&c != cases) EndGameSession();
    ResetAll();
    InitWidgets(&PlayerPump);
    Begin(Plain());
    RunFrames(2);
    SetVar("LAST", 5);
    ThePlayer().moves.assign(c.moves.begin(), c.moves.end());
    const bool on = FrameWithKey(kF4);
    EXPECT_TRUE(ThePlayer().moves.empty());
    EXPECT_EQ(Widgets().open_count, 0);
    EXPECT_EQ(IngameMenu().menu_open, 0);
    EXPECT_FALSE(Game().gameFrozen);
    EXPECT_EQ(on, c.scene[0] == '\0');
    if (!on) {
      EXPECT_EQ(Game().currentScene, c.scene);
    }
    EXPECT_EQ(Var("LAST"), c.last);
  }
}

TEST_F(LoopDialogs, F2SavesUnderATypedNameAndTheMenusLoadTakesItBack) {
  Begin(Plain());
  RunFrames(2);
  SetVar("DONE", 7);
  input::Input().typed_char = 'k';  // typed during play: not part of the name
  Plays({TypeText(1, "Mein Spiel"), PressEnter(1)});
  EXPECT_TRUE(FrameWithKey(kF2));
  const std::string file = std::string("SAVEGAME/Mein Spiel") + SaveExtension(RunningVersion());
  EXPECT_TRUE(std::filesystem::exists(file));

  // Loading from the menu: the chosen row is loaded and the scene changes.
  SetVar("DONE", 1);
  Plays({ClickOn(1, "Load"), PressEnter(2)});
  EXPECT_FALSE(FrameWithKey(kF4));
  EXPECT_EQ(Game().currentScene, "SC034.CCG");
  NextScene();
  EXPECT_EQ(Var("DONE"), 7);

  // F3 with the chooser cancelled changes nothing.
  SetVar("DONE", 2);
  Plays({ClickOn(1, "Cancel")});
  EXPECT_TRUE(FrameWithKey(kF3));
  EXPECT_EQ(Var("DONE"), 2);
  EXPECT_EQ(Chooser().list_shown, 0);
}

TEST_F(LoopDialogs, TheRightButtonOffersTheTextListOfToolsWithoutTheRing) {
  struct Case {
    int16_t gun;
    const char* entry;  // "" closes the list
    int16_t tool;
  };
  const Case cases[] = {{0, "BtnD", 1}, {0, "BtnB", 4}, {1, "BtnE", 3}, {0, "", 2}};
  Begin(Plain());
  shell::SetConfigWord(shell::kCfgBulletOnOff, 0);
  RunFrames(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    SetVar("GUN", c.gun);
    Game().cursorMode = Game().selectedTool = 2;
    script::Interp().selected_tool = 2;
    MoveTo(300, 300);
    Plays({c.entry[0] ? ClickOn(1, c.entry) : PressEscape(1)});
    ASSERT_TRUE(Click(2));
    LetGo();
    EXPECT_EQ(Game().selectedTool, c.tool);
    EXPECT_EQ(Game().cursorMode, c.tool);
    EXPECT_EQ(script::Interp().selected_tool, c.tool) << "the verb follows the tool";
    EXPECT_FALSE(Seams().action_ring_open());
    EXPECT_EQ(Widgets().open_count, 0);
  }
}

TEST_F(LoopDialogs, TheListOfToolsHasTheGunOnlyWithItAndStaysOnTheScreen) {
  Begin(Plain());
  shell::SetConfigWord(shell::kCfgBulletOnOff, 0);
  RunFrames(2);
  struct Case {
    int16_t gun;
    int mouse_x, mouse_y;
    int x, y, height;  // the list's place and height on the screen
  };
  const Case cases[] = {{0, 300, 300, 300 - 7 - 120, 237, 158},
                        {1, 300, 300, 300 - 7 - 120, 237, 185},
                        {0, 5, 5, 10, 15, 158},
                        {1, 639, 479, 630 - 240, 470 - 185, 185}};
  for (const Case& c : cases) {
    SetVar("GUN", c.gun);
    MoveTo(c.mouse_x, c.mouse_y);
    static Case now;
    now = c;
    Plays({{1, [] {
              const Dialog* d = GetDialog(1);
              EXPECT_EQ(d->x, now.x) << now.mouse_x;
              EXPECT_EQ(d->y, now.y) << now.mouse_y;
              EXPECT_EQ(d->width, 240);
              EXPECT_EQ(d->height, now.height);
              EXPECT_EQ(FindControl(1, "BtnE") != 0, now.gun == 1);
              EXPECT_EQ(FindControl(1, "Exit"), 0);
            }},
           PressEscape(1)});
    ASSERT_TRUE(Click(2));
    LetGo();
  }
}

TEST_F(LoopDialogs, GameOverOffersTheEpisodes) {
  Plays({ClickOn(1, "BtnC")});  // "EPISODE 2"
  Begin(Plain("[INIT]\nGAMEOVER\n"));
  EXPECT_FALSE(RunFrame());
  EXPECT_EQ(Game().currentScene, "SC032.CCG");
  EXPECT_EQ(Var("LAST"), 6);
}

}  // namespace
}  // namespace vv::game
