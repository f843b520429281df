// The frame cycle's own rules: the click point and "MOUSEX"/"MOUSEY", the
// cursor frame, the periodic macros, idle animations, the hand-over of
// control, the function keys and what the menu, the quit prompt and the
// inventory screen lead to, the end movie, and an idle frame that
// allocates nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "audio/music.h"
#include "game/inventory.h"
#include "game/loop_seams.h"
#include "loop_fixture.h"
#include "script/interpreter.h"
#include "world/world_state.h"

namespace {
// Allocations on this thread while counting is on.
thread_local bool g_counting = false;
// The flag that gates this counter belongs to one thread, so allocations that other threads make
// during a count leave it unchanged.
std::atomic<int> g_allocations{0};
}  // namespace

// GCC pairs the free() below with the new-expressions it inlines into and
// warns, though this operator new hands out malloc'ed memory.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  if (g_counting) ++g_allocations;
  // malloc may return null for a size of 0, so 0 is raised to 1 and a null here can only mean that
  // the request failed.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// Both forms of delete have to end in free, because the replaced operator new takes its memory
// from malloc.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace vv::game {
namespace {

constexpr int kF1 = 0x3B, kF2 = 0x3C, kF3 = 0x3D, kF4 = 0x3E, kF10 = 0x44, kLeftAlt = 0x38;

class Frames : public testing::LoopTest {
 protected:
  // "MENU" is set to 1 because the dialog keys do nothing while it is 0. The added script follows
  // inside [PRE], so it must open its own section, such as [INIT], for lines that belong
  // elsewhere.
  static testing::RichScene Plain(const std::string& script = "") {
    testing::RichScene s;
    s.script = "[PRE]\nLET MENU 1\n" + script;
    return s;
  }
  // With a 640-pixel screen a width of 1016 leaves 1016 - 640 = 376 pixels to scroll, so 376 is
  // the far right position. The walk triangles are widened to match, up to x = 1015.
  static testing::RichScene Wide(const std::string& script = "", int initial_scroll = 0) {
    testing::RichScene s = Plain(script);
    s.width = 1016;
    s.initialScroll = initial_scroll;
    s.walk = "2  0 330 0 475 1015 475  0 330 1015 330 1015 475";
    return s;
  }
};

TEST_F(Frames, TheClickPointIsTheMouseMovedByTheCursorsOffsetAndScriptsSeeIt) {
  struct Case {
    int16_t mode;
    int x, y;
  };
  // Each row gives the point expected for a mouse at (300, 200). In mode 0 the offset is (-9,
  // -12), which gives (291, 188); modes 3, 5, 20 and 21 leave the point on the mouse.
  const Case cases[] = {{0, 291, 188}, {1, 296, 196}, {2, 293, 190}, {3, 300, 200}, {4, 290, 208},
                        {5, 300, 200}, {10, 291, 188}, {17, 291, 188}, {20, 300, 200}, {21, 300, 200}};
  Begin(Plain());
  Game().selectedTool = 1;  // no exit arrows: the mode stays as set
  for (const Case& c : cases) {
    Game().cursorMode = c.mode;
    MoveTo(300, 200);
    UpdateCursorPoint();
    EXPECT_EQ(Loop().cursorPointX, c.x) << c.mode;
    EXPECT_EQ(Loop().cursorPointY, c.y) << c.mode;
    EXPECT_EQ(Var("MOUSEX"), c.x) << c.mode;
    EXPECT_EQ(Var("MOUSEY"), c.y) << c.mode;
  }
  // While the cursor changes its shape the point stays.
  Seams().cursor_morphing = [] { return true; };
  // The last case, mode 21, left the point at exactly 300, so an update that ignored the morphing
  // would show up as another value here.
  MoveTo(100, 100);
  UpdateCursorPoint();
  EXPECT_EQ(Loop().cursorPointX, 300);
}

TEST_F(Frames, TheCursorFrameFollowsAnExitArrowAndIsParkedOtherwise) {
  testing::RichScene s = Plain();
  // The two triangles together fill the rectangle from (600, 300) to (639, 479). The mouse at
  // (620, 400) is inside it and at (300, 400) outside.
  s.areas = "1\n[PRAWO] 2 600 300 600 479 639 479 600 300 639 300 639 479\n";
  Begin(s);
  shell::Window().game_cursor_shown = 1;
  // The object is looked up anew and copied on each call, so each expectation sees it as the
  // latest frame left it.
  auto frame = [] {
    const int i = gfx::FindDrawObject(Game().cursorFrameObject);
    return gfx::Sprites().objects[i];
  };
  MoveTo(300, 400);
  RunFrames(3);
  // Parked means y = 500, below the 480 lines of the picture, where the frame cannot be seen.
  EXPECT_EQ(frame().y, 500);
  MoveTo(620, 400);
  RunFrames(2);
  EXPECT_EQ(Game().cursorMode, 11);
  EXPECT_EQ(frame().x, 620 - 24);
  EXPECT_EQ(frame().y, 400 - 20);
  MoveTo(300, 400);
  RunFrames(2);
  EXPECT_EQ(frame().y, 500);
}

TEST_F(Frames, PeriodicMacrosStartByTheCountdown) {
  struct Case {
    int16_t counter;
    int16_t done;  // 100 CO60, 10 CO30, 1 CO10
  };
  // Each macro adds its own decimal digit, so one number tells which of them ran. 1000 and 2000
  // start only CO30, 300 and 600 only CO10, and 0 starts both, giving 11. Only a counter below
  // zero starts CO60 as well, giving 111.
  const Case cases[] = {{2999, 0}, {2500, 0}, {1000, 10}, {2000, 10}, {600, 1}, {300, 1}, {0, 11}, {-1, 111}};
  Begin(Plain("[CO60]\nINCC DONE 100\n[CO30]\nINCC DONE 10\n[CO10]\nINC DONE\n"));
  for (const Case& c : cases) {
    SetVar("DONE", 0);
    script::Interp().periodic_counter = c.counter;
    RunFrames(1);
    EXPECT_EQ(Var("DONE"), c.done) << c.counter;
  }
  // The last case set the counter to -1, so a value near 3000 can only come from a restart. The
  // bound of 2990 leaves room for a few ticks since then.
  EXPECT_GE(script::Interp().periodic_counter.load(), 2990) << "CO60 starts the countdown again";
}

TEST_F(Frames, TheHeroPlaysAnIdleAnimationAfter1500QuietFramesThen800Later) {
  Begin(Plain());
  MoveTo(300, 300);
  RunFrames(1);  // the move itself counts as input
  // These 1500 quiet frames only fill the count; the request comes in the frame after them. The
  // later wait works the same way, with 800 frames and then one more.
  RunFrames(1500);
  EXPECT_EQ(world::World().insertions.log.idle_requests, 0);
  RunFrames(1);
  EXPECT_EQ(world::World().insertions.log.idle_requests, 1);
  EXPECT_EQ(std::string(world::World().insertions.log.last_idle), "KLFR");
  RunFrames(800);
  EXPECT_EQ(world::World().insertions.log.idle_requests, 1);
  RunFrames(1);
  EXPECT_EQ(world::World().insertions.log.idle_requests, 2);
  // Moving the mouse starts the count again.
  RunFrames(500);
  MoveTo(301, 300);
  // The first of these frames uses up the move and 999 quiet ones follow. That is more than 800,
  // so the test also shows that a move brings back the longer first wait.
  RunFrames(1000);
  EXPECT_EQ(world::World().insertions.log.idle_requests, 2);
}

TEST_F(Frames, APanoramaSceneHasNoIdleAnimation) {
  WriteResources();
  testing::RichScene s = Plain();
  s.name = "SC008B";
  WriteRichScene(s);
  SessionOptions options;
  // The start scene has to be chosen before the session begins, which is why this test spells out
  // the steps of Begin instead of calling it.
  options.startScene = "SC008B";
  SetSessionOptions(options);
  BeginGameSession();
  EnterGame();
  StartScene();
  // 1600 frames are more than the 1501 that bring an idle request in an ordinary scene.
  RunFrames(1600);
  EXPECT_EQ(world::World().insertions.log.idle_requests, 0);
  EXPECT_TRUE(Game().noWalkScene);
}

TEST_F(Frames, TheIdleAnimationFollowsTheFacingAndTheOutfit) {
  struct Case {
    int16_t view, sign, outfit;
    const char* name;  // "" none
  };
  // "GUN" has not been set yet, so the front view in outfit 0 has the single answer "KLFR". View 3
  // in outfit 0 is missing from the table because either of two names may come; the loop below
  // covers it.
  const Case cases[] = {{1, 1, 0, "KLPRO"}, {2, -1, 0, "KLTYL"}, {4, 1, 0, "34TKL"}, {3, 1, 1, "MOW34"},
                        {0, 1, 1, "LD"},     {1, 1, 1, "LD"},     {2, 1, 1, "LD"},    {4, -1, 1, "LD"},
                        {4, 1, 1, "RD"},     {1, -1, 1, "RD"},    {2, -1, 1, ""},     {0, 1, 0, "KLFR"}};
  Begin(Plain());
  for (const Case& c : cases) {
    world::World().hero.view = c.view;
    world::World().hero.sign = c.sign;
    world::World().hero.outfit = c.outfit;
    const char* name = IdleAnimationName();
    EXPECT_STREQ(name ? name : "", c.name) << c.view << " " << c.sign << " " << c.outfit;
  }
  // Two choices by an even or odd draw: the front needs the gun for "KOLT".
  world::World().hero.outfit = 0;
  std::set<std::string> front, three_quarter;
  SetVar("GUN", 1);
  // The sets drop repeats, so comparing them whole checks that both names turn up and that no
  // third one does.
  for (int i = 0; i < 32; ++i) {
    world::World().hero.view = 0;
    front.insert(IdleAnimationName());
    world::World().hero.view = 3;
    three_quarter.insert(IdleAnimationName());
  }
  EXPECT_EQ(front, (std::set<std::string>{"KOLT", "KLFR"}));
  EXPECT_EQ(three_quarter, (std::set<std::string>{"MONETA", "34PKL"}));
}

TEST_F(Frames, ABlockingMacroTakesControlAndGivesItBackWithThePointer) {
  Begin(Plain("[INIT]\nDONOTHING 3\n"));
  // Mode 0 and tool 2 disagree on purpose: the tool can only read 0 at the end if handing control
  // back resets it.
  Game().cursorMode = 0;
  Game().selectedTool = 2;
  RunFrames(1);
  EXPECT_FALSE(Game().playerControl);
  EXPECT_TRUE(Loop().cursorHidden);
  RunFrames(8);
  EXPECT_TRUE(Game().playerControl);
  EXPECT_FALSE(Loop().cursorHidden);
  EXPECT_EQ(Game().selectedTool, 0) << "a cursor mode of 0 brings the pointer's verb back";
}

TEST_F(Frames, TheMenuRunsTheFrameBodyTwiceAndLeadsWhereItEnded) {
  // COUNT gets through one INC in each run of the frame body, so "STEPS" measures how often the
  // body ran: once in an ordinary frame, twice in the frame that opens the menu.
  Begin(Plain("[INIT]\nACTIVEMACRO COUNT\n[COUNT]\nUNLOCK\nINC STEPS\nINC STEPS\nINC STEPS\nINC STEPS\nINC STEPS\n"));
  CountDialogs();
  RunFrames(3);
  const int16_t before = Var("STEPS");
  RunFrames(1);
  EXPECT_EQ(Var("STEPS"), before + 1);
  PressKey(kF4);
  RunFrames(1);
  EXPECT_EQ(testing::Dialogs().menus, 1);
  EXPECT_EQ(Var("STEPS"), before + 3);

  // F4 with Alt held, or with "MENU" at 0, opens nothing.
  PressKey(kLeftAlt);
  PressKey(kF4);
  RunFrames(1);
  ReleaseKey(kLeftAlt);
  SetVar("MENU", 0);
  PressKey(kF4);
  RunFrames(1);
  EXPECT_EQ(testing::Dialogs().menus, 1);
  SetVar("MENU", 1);

  struct Case {
    MenuOutcome outcome;
    const char* scene;  // "" no change
  };
  const Case cases[] = {{MenuOutcome::NewGame, "SC034.CCG"}, {MenuOutcome::GameLoaded, "SC034.CCG"},
                        {MenuOutcome::QuitConfirmed, "SC008B.CCG"}, {MenuOutcome::Resumed, ""}};
  // The confirmed quit leads to this scene, so its pack must exist before the cases run. The last
  // case, Resumed, then presses F4 inside it.
  testing::RichScene closing = Plain();
  closing.name = "SC008B";
  WriteRichScene(closing);
  // Static, so that the lambda below can read it without a capture while the loop changes it from
  // case to case.
  static MenuOutcome outcome;
  Seams().run_ingame_menu = [] { return outcome; };
  for (const Case& c : cases) {
    outcome = c.outcome;
    // 5 is a marker: the 33 expected after a new game must have been written by the restart.
    SetVar("LAST", 5);
    PressKey(kF4);
    const bool on = RunFrame();
    EXPECT_EQ(on, c.scene[0] == '\0') << c.scene;
    if (!on) {
      EXPECT_EQ(Game().currentScene, c.scene);
      if (c.outcome == MenuOutcome::NewGame) {
        EXPECT_EQ(Var("LAST"), 33);
      }
      EXPECT_TRUE(Loop().crossFadeRequested || c.outcome == MenuOutcome::QuitConfirmed);
      // A frame that returned false has ended the cycle, so the next scene has to be entered
      // through EndScene and StartScene before another key is tried.
      ASSERT_TRUE(EndScene());
      StartScene();
      RunFrames(2);
    }
  }
}

TEST_F(Frames, TheFirstConfirmedQuitScrollsBackAndShowsTheClosingScene) {
  testing::RichScene closing = Plain();
  closing.name = "SC008B";
  WriteResources();
  WriteRichScene(closing);
  // The second round sets a left scroll limit of 100, and the view must still arrive at 0.
  for (const int left_limit : {0, 100}) {
    ResetAll();
    Begin(Wide("[INIT]\nSETSCROLLX1 " + std::to_string(left_limit) + "\n", 376));
    RunFrames(2);
    EXPECT_EQ(Game().scrollX, 376);
    Seams().quit_prompt = [] { return true; };
    InventoryState& inv = Inventory();
    inv.heldItem = false;
    PressKey(kF10);
    // The whole way back from 376 to 0 happens within this one call.
    EXPECT_FALSE(RunFrame());
    EXPECT_EQ(Game().scrollX, 0) << left_limit;
    EXPECT_EQ(Game().currentScene, "SC008B.CCG");
    ASSERT_TRUE(EndScene());
    StartScene();
    EXPECT_TRUE(Game().noWalkScene);
    EndGameSession();
  }
  // With an item held F10 asks nothing.
  ResetAll();
  Begin(Plain());
  CountDialogs();
  Inventory().heldItem = true;
  PressKey(kF10);
  RunFrames(1);
  EXPECT_EQ(testing::Dialogs().quitPrompts, 0);
}

TEST_F(Frames, TheDialogKeysAndTheInventoryScreenAskForTheirConditions) {
  Begin(Plain());
  CountDialogs();
  shell::SetConfigWord(shell::kCfgBulletOnOff, 1);  // the ring, not the text list
  RunFrames(2);
  PressKey(kF2);
  RunFrames(1);
  PressKey(kF3);
  RunFrames(1);
  EXPECT_EQ(testing::Dialogs().saveDialogs, 1);
  EXPECT_EQ(testing::Dialogs().loadDialogs, 1);
  SetVar("MENU", 0);
  PressKey(kF2);
  PressKey(kF1);
  RunFrames(1);
  EXPECT_EQ(testing::Dialogs().saveDialogs, 1);
  EXPECT_EQ(testing::Dialogs().inventoryScreens, 0);
  SetVar("MENU", 1);

  PressKey(kF1);
  RunFrames(1);
  EXPECT_EQ(testing::Dialogs().inventoryScreens, 1);
  // Click runs two frames, one with the button down and one with it up, yet the count rises by
  // one: the release opens nothing.
  ASSERT_TRUE(Click(4));  // the middle button
  EXPECT_EQ(testing::Dialogs().inventoryScreens, 2);
  ASSERT_TRUE(Click(2));  // the right button without an item: the tools
  EXPECT_TRUE(Seams().action_ring_open());
  // The ring is closed by hand so that the check after the next click speaks for that click alone.
  Seams().close_action_ring();
  Inventory().heldItem = true;
  ASSERT_TRUE(Click(2));  // with an item: the inventory
  EXPECT_EQ(testing::Dialogs().inventoryScreens, 3);
  EXPECT_FALSE(Seams().action_ring_open());
  Inventory().heldItem = false;

  // The screen's option button asks for the menu, which opens next frame.
  Seams().run_inventory_screen = [] { return true; };
  PressKey(kF1);
  RunFrames(1);
  // Only the inventory seam was replaced above, so the menu still goes through the counting one.
  EXPECT_EQ(testing::Dialogs().menus, 0);
  RunFrames(1);
  EXPECT_EQ(testing::Dialogs().menus, 1);
}

TEST_F(Frames, AnEndMovieGoesOnInTheFirstSceneOrEndsTheGame) {
  struct Case {
    const char* movie;
    const char* path;
    bool next_scene;
  };
  // The expected path shows the rule: the name in capitals, "16" put before the extension, and the
  // MOVIES folder in front, so demo.avx becomes DEMO16.AVX.
  const Case cases[] = {{"demo.avx", ".\\MOVIES\\DEMO16.AVX", true}, {"OUTRO.AVX", ".\\MOVIES\\OUTRO16.AVX", false}};
  static std::vector<std::string> played;
  for (const Case& c : cases) {
    ResetAll();
    played.clear();
    Seams().play_movie = [](const std::string& path, const std::string&) {
      played.push_back(path);
      return false;  // the game goes on after any result
    };
    testing::RichScene s = Plain(std::string("[INIT]\nRUNAVX ") + c.movie + " SC035\n");
    s.name = "SC035";
    WriteResources();
    WriteRichScene(s);
    testing::RichScene first = Plain();
    WriteRichScene(first);
    SessionOptions options;
    options.startScene = "SC035";
    SetSessionOptions(options);
    BeginGameSession();
    EnterGame();
    StartScene();
    SetVar("LAST", 7);
    // RunFrames counts completed frames, so 0 means that the very first one ended the cycle.
    EXPECT_EQ(RunFrames(5), 0);
    EXPECT_EQ(EndScene(), c.next_scene) << c.movie;
    EXPECT_EQ(played, std::vector<std::string>{c.path});
    EXPECT_EQ(Game().gameFinished, !c.next_scene);
    if (c.next_scene) {
      EXPECT_EQ(Game().currentScene, "SC034.CCG");
      EXPECT_EQ(Var("LAST"), 33);
      EXPECT_EQ(Game().requestedMusic, "TR02-22.PMS");
    }
    EndGameSession();
  }
}

TEST_F(Frames, MusicWithAFadeDoesNotHoldItsMacroWithoutASoundDevice) {
  Begin(Plain("[INIT]\nMUSIC TR01 5 1\nLET DONE 1\n"));
  // Another track is named as current, so that the MUSIC command asks for a change and not for
  // what already plays.
  audio::Music().current_track = "TR00.PMS";
  RunFrames(5);
  EXPECT_EQ(Var("DONE"), 1);
  EXPECT_EQ(audio::Music().fade_out, audio::kFadeIdle);
}

TEST_F(Frames, AnIdleFrameAllocatesNothing) {
  testing::RichScene s = Wide();
  s.areas = "1\n[LEWO] 2 0 300 0 479 40 479 0 300 40 300 40 479\n";
  s.elements = {{"BOX", 16, 100, 350, testing::Picture16(20, 20, 0xFFFF)}};
  Begin(s);
  MoveTo(320, 240);
  // These frames let one-time allocations happen before the count starts. The mouse rests away
  // from the exit area and the box, and 55 frames stay far below the idle animation's 1500.
  RunFrames(5);
  g_allocations = 0;
  g_counting = true;
  RunFrames(50);
  // Counting stops before the check, since the test library may allocate while it compares and
  // reports.
  g_counting = false;
  EXPECT_EQ(g_allocations.load(), 0);
}

}  // namespace
}  // namespace vv::game
