// The commands whose state the loop keeps: scroll limits and their
// roundings, elements in the sprite layer (hidden, moved, blended, raised,
// brightened), the areas' switches as clicks, the cursor and PINAREA see
// them, footsteps and effects on the sound channels, and the host's
// answers about footprints and the typed character.
#include <gtest/gtest.h>

#include "audio/device_fixture.h"
#include "audio/effects.h"
#include "game/loop_seams.h"
#include "loop_fixture.h"
#include "script/interpreter.h"
#include "world/world_state.h"

namespace vv::game {
namespace {

class LoopCommands : public testing::LoopTest {
 protected:
  // One test opens a sound device, so sound is reset after each test, before the base class takes
  // down the rest.
  void TearDown() override {
    audio::ResetSound();
    LoopTest::TearDown();
  }

  // The script goes on directly after [PRE]'s first command. Text that starts with a command, such
  // as HIDEE BOX, therefore still belongs to [PRE] and runs before the first drawing, while text
  // starting with [INIT] opens a new macro.
  static testing::RichScene Yard(const std::string& script, int width = 640) {
    testing::RichScene s;
    s.width = width;
    s.script = "[PRE]\nLET MENU 1\n" + script;
    // The order matters: tests reach BACK, BOX and LAMP as elements 0, 1 and 2. BACK and BOX share
    // a position, and STONE's last text is its footprint, given relative to where it stands.
    s.elements = {{"BACK", 16, 100, 100, testing::Picture16(20, 20, 0x001F)},
                  {"BOX", 16, 100, 100, testing::Picture16(10, 10, 0xF800)},
                  {"LAMP", 8, 300, 100, scene::testing::Packed8(4, 4, 0x0842)},
                  {"SIGN", -8, 400, 100, scene::testing::Packed8(4, 4, 0x07E0)},
                  {"GLASS", 16, 500, 100, testing::Picture16(10, 10, 0x0000)},
                  {"STONE", 16, 200, 300, testing::Picture16(10, 10, 0xFFFF), "0 10 20 10 20 30 0 30"}};
    return s;
  }

  // INIT's next commands, one a frame.
  void RunInit(int commands) { RunFrames(commands); }
};

TEST_F(LoopCommands, ScrollCommandsRoundTheirValues) {
  struct Case {
    const char* command;
    int16_t scroll, min, max;
  };
  // Values are cut to multiples of 4 towards zero: 375 gives 372, and -7 gives -4, not -8. The
  // view and the right limit stop at 1016 - 640 = 376. A limit does not move the view, which stays
  // at 0 under a minimum of 100, and a maximum below the minimum is kept.
  const Case cases[] = {
      {"SETSHIFTX 375", 372, 0, 376}, {"SETSHIFTX -5", 0, 0, 376},     {"SETSHIFTX 400", 376, 0, 376},
      {"SETSCROLLX1 -3", 0, 0, 376},  {"SETSCROLLX1 101", 0, 100, 376}, {"SETSCROLLX2 -7", 0, 0, -4},
      {"SETSCROLLX2 500", 0, 0, 376}, {"SETSCROLLX2 203", 0, 0, 200},
  };
  for (const Case& c : cases) {
    ResetAll();
    Begin(Yard(std::string("[INIT]\n") + c.command + "\n", 1016));
    RunInit(1);
    EXPECT_EQ(Game().scrollX, c.scroll) << c.command;
    EXPECT_EQ(Game().minScrollX, c.min) << c.command;
    EXPECT_EQ(Game().maxScrollX, c.max) << c.command;
    EndGameSession();
  }
}

TEST_F(LoopCommands, ScriptsScrollTheViewAndSwitchScrollingOff) {
  Begin(Yard("[INIT]\nSCROLLRIGHT\nDONOTHING 150\nSCROLLLEFT\nDONOTHING 10\nSETSCROLL 0\nSCROLLRIGHT\n", 1016));
  RunFrames(150);
  EXPECT_EQ(Game().scrollX, 376) << "right up to the scene's limit";
  // These frames take in the turn to the left, the short wait, SETSCROLL 0 and the last
  // SCROLLRIGHT, so the view has come to rest between both ends.
  RunFrames(40);
  EXPECT_FALSE(Game().wideScene);
  const int16_t stopped = Game().scrollX;
  EXPECT_GT(stopped, 0);
  EXPECT_LT(stopped, 376);
  RunFrames(20);
  EXPECT_EQ(Game().scrollX, stopped) << "without scrolling the view goes right no more";
}

TEST_F(LoopCommands, HiddenElementsStayOutOfTheFirstDrawingUntilShown) {
  Begin(Yard("HIDEE BOX\n[INIT]\nSHOWE BOX\nHIDEE LAMP\nSHOWE LAMP\n"));
  // HIDEE ran in [PRE]: the object exists, but as it was never placed it has no width yet. SHOWE
  // has to place it as well as show it.
  const gfx::DrawObject* box = ElementObject("BOX");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->shown, 0);
  EXPECT_EQ(box->w, 0) << "never placed";
  EXPECT_EQ(ElementObject("BACK")->shown, 1);
  RunFrames(1);
  // Looked up again after the frame, since objects can change their place in the sprite table.
  box = ElementObject("BOX");
  EXPECT_EQ(box->shown, 1);
  EXPECT_EQ(box->x, 100);
  EXPECT_EQ(box->w, 10);
  RunFrames(1);
  EXPECT_EQ(ElementObject("LAMP")->shown, 0);
  RunFrames(1);
  EXPECT_EQ(ElementObject("LAMP")->shown, 1);
  EXPECT_EQ(ElementObject("LAMP")->w, 4);
}

TEST_F(LoopCommands, ElementsMoveAsTheirCommandsSay) {
  Begin(Yard(
      "[INIT]\nLET DONE 150\nSETPOSITIONE BOX *DONE 120\nMOVEE BOX 5 -5\nMOVEEP BOX 100 100\nSETPOSITIONEV BACK 7 8\n"
      "SETPOSITIONE SIGN 10 10\nMOVEE SIGN 10 10\nSETPOSITIONE SIGN 0 500\n"));
  // The second command reads its x from the variable: *DONE is 150.
  RunInit(2);
  EXPECT_EQ(ElementObject("BOX")->x, 150);
  EXPECT_EQ(ElementObject("BOX")->y, 120);
  RunFrames(1);
  EXPECT_EQ(ElementObject("BOX")->x, 155);
  EXPECT_EQ(ElementObject("BOX")->y, 115);
  RunFrames(1);
  const scene::SceneDescription& d = scene::Scenes().description;
  // The position had followed the earlier moves to 155, so adding 100 gives 255, while the drawn
  // object stays where it was.
  EXPECT_EQ(d.elements[1].x, 255) << "MOVEEP moves the element's position only";
  EXPECT_EQ(ElementObject("BOX")->x, 155);
  RunFrames(1);
  EXPECT_EQ(ElementObject("BACK")->x, 7);
  EXPECT_EQ(d.elements[0].y, 8);
  // Covers both SETPOSITIONE and MOVEE on SIGN, neither of which may shift it. The last command is
  // obeyed because y 500 is below the screen.
  RunFrames(2);
  EXPECT_EQ(ElementObject("SIGN")->x, 400) << "a picture decoded from 8 bits stays";
  RunFrames(1);
  EXPECT_EQ(ElementObject("SIGN")->y, 500) << "except out of sight";
}

TEST_F(LoopCommands, EOverERaisesTheFirstJustAboveTheSecond) {
  Begin(Yard("[INIT]\nEOVERE BACK STONE\nEOVERE BACK BOX\n"));
  // Turns a name into the object's present index in the sprite table, where a higher index is
  // drawn later and so lies above. It is worked out anew at each call because raising an object
  // shifts the indices.
  auto index = [](const char* name) {
    const scene::SceneDescription& d = scene::Scenes().description;
    return gfx::FindDrawObject(d.elements[size_t(scene::FindElement(d, name))].drawObject);
  };
  RunInit(1);
  EXPECT_EQ(index("BACK"), index("STONE") + 1);
  const int before = index("BACK");
  RunFrames(1);
  EXPECT_EQ(index("BACK"), before) << "already above";
}

TEST_F(LoopCommands, BrightnessEScalesTheColoursAndNeverMakesThemTransparent) {
  Begin(Yard("[INIT]\nBRIGHTNESSE LAMP 2.5\nBRIGHTNESSE LAMP 0\nBRIGHTNESSE BOX 2\nBRIGHTNESS 0.6\n"));
  scene::SceneElement& lamp = scene::Scenes().description.elements[2];
  gfx::Image8 picture;
  // The view looks into the element's own bytes, so the palette changes made by the commands show
  // up in it without viewing again.
  ASSERT_TRUE(gfx::ViewImage8(lamp.image, "LAMP", &picture, nullptr));
  ASSERT_EQ(picture.palette[1], 0x0842);  // red 1, green 2, blue 2
  RunInit(1);
  // Each channel is multiplied by 2.5 and cut to a whole number: red 1 becomes 2, green 2 and blue
  // 2 become 5.
  EXPECT_EQ(picture.palette[1], (2 << 11) | (5 << 5) | 5);
  EXPECT_EQ(picture.palette[0], 0) << "the transparent colour stays";
  RunFrames(1);
  EXPECT_EQ(picture.palette[1], 1) << "black would be transparent";
  RunFrames(2);
  EXPECT_FLOAT_EQ(world::World().brightness, 0.6f);
}

TEST_F(LoopCommands, SetPositionEMixShowsABlendThroughTheTarget) {
  // The level runs from 0 to 32. GLASS only carries the result: it moves to (50, 60) and takes on
  // the mixed picture, and BOX's own position is set to the same point.
  Begin(Yard("[INIT]\nSETPOSITIONEMIX BOX 32 50 60 GLASS\nSETPOSITIONEMIX BOX 0 50 60 GLASS\n"));
  RunInit(1);
  const gfx::DrawObject* glass = ElementObject("GLASS");
  ASSERT_NE(glass, nullptr);
  EXPECT_EQ(glass->x, 50);
  EXPECT_EQ(glass->y, 60);
  ASSERT_EQ(glass->image16.width, 10);
  EXPECT_EQ(glass->image16.pixels[0], 0xF800) << "full level: the element";
  RunFrames(1);
  glass = ElementObject("GLASS");
  EXPECT_EQ(glass->image16.pixels[0], 0x0010) << "level 0: the scene under it";
  EXPECT_EQ(scene::Scenes().description.elements[1].x, 50);
}

TEST_F(LoopCommands, ElementCommandsAfterASceneChangeInTheFrameDoNothing) {
  WriteScene({"SC035", ""});
  // AFTER is started in [PRE], so it still has its turn in the frame in which INIT leaves the
  // scene. Its command then finds the elements' objects gone and must neither move BOX nor create
  // anything.
  Begin(Yard("ACTIVEMACRO AFTER\n[INIT]\nGOTOSCENE SC035\n[AFTER]\nSETPOSITIONE BOX 10 10\n"));
  const int objects = gfx::Sprites().count;
  // The very first frame ends the scene, so no frame counts as run.
  EXPECT_EQ(RunFrames(1), 0);
  EXPECT_EQ(scene::Scenes().description.elements[1].x, 100);
  EXPECT_LT(gfx::Sprites().count, objects) << "the elements' objects are gone and stay gone";
}

TEST_F(LoopCommands, AreaSwitchesDecideWhatClicksTheCursorAndPinAreaFind) {
  testing::RichScene s = Yard(
      "[POKAZANIE-QUIET]\nLET DONE 1\n[INIT]\nSETSPECAREA 0 OFF 0\nSETAREA 0 TOOLS 0\nIGNOREAREA 0 QUIET\n"
      "SETAREA 0 PRAWO 0\nSETAREA 0 LEWO 1\nSETAREA 0 NONE 0\n");
  // All five areas are the same triangle, and (10, 10) lies in each. The first one in the list
  // that its switches leave open for the mode and use is found.
  s.areas = "5\n[OFF] 1 0 0 100 0 0 100\n[TOOLS] 1 0 0 100 0 0 100\n[QUIET] 1 0 0 100 0 0 100\n"
            "[PRAWO] 1 0 0 100 0 0 100\n[LEWO] 1 0 0 100 0 0 100\n";
  Begin(s);
  RunInit(6);
  struct Case {
    int mode;
    AreaUse use;
    const char* found;  // "" none
  };
  // With the pointer, a click passes over OFF and TOOLS and takes QUIET; hovering also skips QUIET
  // and the closed PRAWO and ends at LEWO. The look tool and an item ignore SETAREA's 0 and find
  // TOOLS, while exit mode 10 finds only the open exit.
  const Case cases[] = {
      {0, AreaUse::Click, "QUIET"}, {0, AreaUse::Hover, "LEWO"},  {1, AreaUse::Click, "TOOLS"},
      {1, AreaUse::Hover, "TOOLS"}, {10, AreaUse::Click, "LEWO"}, {5, AreaUse::Click, "TOOLS"},
  };
  for (const Case& c : cases) {
    const int a = AreaAt(10, 10, c.mode, c.use);
    EXPECT_EQ(a < 0 ? "" : scene::Scenes().areas.areas[size_t(a)].name.str(), c.found)
        << c.mode << " " << int(c.use);
  }
  EXPECT_FALSE(ClickWouldStartMacro(10, 10, 0)) << "the hover test passes over QUIET";
  EXPECT_EQ(scene::Scenes().areas.areas[0].clickState, 0) << "an unknown area word acts on the area of its number";

  Seams().place_hero(20.0f, 20.0f);
  // Areas go by index here. TOOLS is closed to the pointer alone and still counts for persons,
  // whereas OFF does not. Index 7 is past the five areas and must give false.
  EXPECT_TRUE(PersonInArea(script::kHeroPerson, 1));
  EXPECT_FALSE(PersonInArea(script::kHeroPerson, 0)) << "switched off";
  EXPECT_FALSE(PersonInArea(script::kHeroPerson, 7));
  EXPECT_FALSE(PersonInArea(3, 1)) << "no persons";
  Seams().place_hero(200.0f, 200.0f);
  EXPECT_FALSE(PersonInArea(script::kHeroPerson, 1));
  // Such a coordinate does not fit an int, and the answer must still be no.
  Seams().place_hero(1e30f, 20.0f);
  EXPECT_FALSE(PersonInArea(script::kHeroPerson, 1));
}

TEST_F(LoopCommands, TheHostAnswersFootprintsAndTheFramesTypedCharacter) {
  Begin(Yard("[INIT]\nLET STEPS 210\nLET DONE 320\nPOINTINSECAREA STEPS DONE OCHR\nANYKEY SHOOT\n"));
  // Cleared so that the character ANYKEY sees can only be the one waiting in the input, taken over
  // by the frame.
  Loop().typedChar = 0;
  input::Input().typed_char = 'k';
  RunInit(4);
  // The point (210, 320) less STONE's position (200, 300) is (10, 20), inside the footprint.
  EXPECT_EQ(Var("OCHR"), 1) << "STONE stands at (200, 300); its footprint is 0..20 x 10..30 from there";
  EXPECT_EQ(Var("SHOOT"), 1);
}

TEST_F(LoopCommands, FootstepsAndEffectsGoToTheirTables) {
  testing::RichScene s =
      Yard("[INIT]\nWALKEFFECT VASK 0 KROK2.SND\nWALKEFFECT VASK 5 DOOR.SND\nEFFECT DOOR.SND 0 0 40\n"
           "ACTIVEMACRO WAIT\n[WAIT]\nUNLOCK\nWAITWHILEEFFECT DOOR.SND\nLET DONE 1\n[STOP]\nEFFECTVOLUME DOOR.SND 0 0\n"
           "EFFECTVOLUME DOOR.SND 0 0\n");
  // The tables hold indices into this list, so KROK2.SND is 1 and DOOR.SND is 2.
  s.sounds = {"KROK1.SND", "KROK2.SND", "DOOR.SND"};
  Begin(s);
  shell::SetConfigWord(shell::kCfgSFXVol, 64);
  // The device is opened before the first frame, so that it is there when INIT reaches EFFECT.
  ASSERT_EQ(audio::OpenSoundDeviceOn(audio::testing::TestPort(), nullptr), 0);
  RunInit(3);
  // The walking's own table: the first step sound is now the second one,
  // and slot 5 (the hero has two) changed nothing.
  EXPECT_EQ(world::World().walk.hero_step_sounds[0], 1);
  EXPECT_EQ(world::World().walk.hero_step_sounds[1], 1);
  EXPECT_EQ(audio::Sound().effects[1].sound, 2) << "channel 0 plays on the left";
  EXPECT_EQ(audio::Sound().effects[2].sound, 2) << "and on the right";
  RunFrames(5);
  EXPECT_EQ(Var("DONE"), 0) << "the door still sounds";
  // STOP turns the door's volume to 0 twice, after which both of its channels have ended. That
  // releases WAITWHILEEFFECT, and WAIT can go on to set DONE.
  script::ActivateMacroReady("STOP");
  RunFrames(3);
  EXPECT_FALSE(audio::ChannelPlaying(1));
  EXPECT_FALSE(audio::ChannelPlaying(2));
  RunFrames(2);
  EXPECT_EQ(Var("DONE"), 1);
}

}  // namespace
}  // namespace vv::game
