// Anima playback: the modes, stop requests, sound triggers, the owner
// contract with real animas, frames of every kind, and film streams with
// their fades and events.
#include <gtest/gtest.h>

#include <vector>

#include "gfx/colour_tables.h"
#include "world_fixture.h"

namespace vv::world {
namespace {

using testing::Decoded;
using testing::FilmStream;
using testing::Packed;
using testing::Picture16;

// Drives animas through whole frames of the world loop and checks which frame each one shows, when
// it stops and when it lets go of the macro that waits for it. Fountain builds a picture anima
// whose frames all differ in colour, so a test can read either the frame number or a pixel of the
// draw object. Elements, animas and sounds are added first, then StartScene runs, and only then
// are macros started or StartAnima called. Within a frame the macros run before the animas are
// drawn, so an ANIMA command shows its first picture at once, while a macro released by an ending
// anima goes on in the next frame. The film tests build on the same fixture but give the anima a
// stream in place of pictures.
constexpr uint16_t kColours[] = {0x07E0, 0xF800, 0x001F, 0xFFE0, 0x8410, 0x4208};

class Animas : public testing::WorldTest {
 protected:
  // FONTANNA: kind 8 with frames 1..5 (frame k in colour k); sequences given.
  int Fountain(std::vector<std::vector<int16_t>> sequences = {}) {
    // The element's own picture counts as frame 0, so the anima has six frames, 0 to 5. Sequence
    // entries count from 1: entry 1 shows frame 0 and entry 5 shows frame 4.
    const int e = AddElement("FONTANNA", 8, 40, 300, Decoded(Packed(30, 20, kColours[0])));
    std::vector<std::vector<uint8_t>> frames;
    for (int k = 1; k <= 5; ++k) frames.push_back(Packed(30, 20, kColours[k]));
    return AddAnima(e, std::move(frames), std::move(sequences));
  }
  // The frames the anima draws over `steps` frames of the loop (one tick each).
  std::vector<int> Shown(int a, int steps) {
    std::vector<int> out;
    for (int i = 0; i < steps; ++i) {
      Frame(1);
      // last_drawn keeps its value when nothing new is drawn, so a stopped anima repeats its last
      // frame in the result.
      out.push_back(World().animas[a].last_drawn);
    }
    return out;
  }
  uint16_t ShownColour(int a) {
    const gfx::DrawObject* o = Object(Desc().animas[a].drawObject);
    // Reads the first pixel of row 5, because the first row of a Packed picture is transparent and
    // would not tell the frames apart.
    return o->image8.Colour(o->image8.pixels[o->image8.width * 5]);
  }
};

TEST_F(Animas, FramesInOrderLoopForwardAndBackward) {
  const int a = Fountain();
  StartScene();
  ASSERT_TRUE(StartAnima(a, false, 0, kModeLoop, 0));
  EXPECT_EQ(Shown(a, 8), (std::vector<int>{0, 1, 2, 3, 4, 5, 0, 1}));
  EXPECT_EQ(ShownColour(a), kColours[1]);
  // Starting again while the loop still runs replaces it. Backward playback begins at the last
  // frame, 5, and wraps from 0 to 5.
  ASSERT_TRUE(StartAnima(a, true, 0, kModeLoop, 0));
  EXPECT_EQ(Shown(a, 7), (std::vector<int>{5, 4, 3, 2, 1, 0, 5}));
}

TEST_F(Animas, ASequenceOncePlaysItsFramesThenReleasesTheMacro) {
  const int a = Fountain({{2, 3, 4}});
  StartScene();
  // The arguments after the name end in the delay, the mode and, for mode 3, the sequence number.
  // The closing - makes the macro wait for the end, where an x lets it go straight on.
  Compile("[M]\nANIMA FONTANNA 0 0 3 0 -\nLET A 1\n");
  Start("M");
  EXPECT_EQ(Shown(a, 3), (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(World().animas[a].running);
  // The anima ended in the third frame after the macro had had its turn, so LET has to wait for
  // the fourth.
  EXPECT_EQ(Var("A"), 0);
  Frame();
  EXPECT_EQ(Var("A"), 1);
}

TEST_F(Animas, TheDelayPacesTheStepsAndZeroStepsEveryFrame) {
  const int a = Fountain();
  StartScene();
  ASSERT_TRUE(StartAnima(a, false, 2, kModeLoop, 0));
  // With delay 2 and one tick per frame each picture stands for two frames, except the first,
  // which stands for three.
  EXPECT_EQ(Shown(a, 9), (std::vector<int>{0, 0, 0, 1, 1, 2, 2, 3, 3}));
  World().animas[a].delay = 0;
  std::vector<int> fast;
  for (int i = 0; i < 3; ++i) {
    Frame(i == 0 ? 1 : 0);  // after the last wait, no tick at all
    fast.push_back(World().animas[a].last_drawn);
  }
  EXPECT_EQ(fast, (std::vector<int>{4, 5, 0}));
  // However many ticks ran out, one step per frame.
  World().animas[a].delay = 5;
  // Playback stood at frame 0 after the fast steps. Two calls with 40 ticks each, far more than
  // the delay of 5, bring it only to frame 2.
  Frame(40);
  Frame(40);
  EXPECT_EQ(World().animas[a].last_drawn, 2);
}

TEST_F(Animas, StopAtANegativeEntryHoldsThatFrameUntilContinued) {
  // A negative entry shows the same frame as its positive value and also marks a place to stop: -5
  // shows frame 4.
  const int a = Fountain({{1, -5, 2}});
  StartScene();
  Compile("[S]\nSTOPANIMANEG FONTANNA\n[C]\nCONTINUEANIMA FONTANNA\n");
  ASSERT_TRUE(StartAnima(a, false, 0, kModeSequenceLoop, 0));
  // The request does not stop the anima at once. The first frame still plays entry 1, and the
  // second reaches -5, draws it and stops there.
  Start("S");
  Frame();
  EXPECT_TRUE(World().animas[a].running);  // the marked frame is next
  Frame();
  EXPECT_FALSE(World().animas[a].running);
  EXPECT_EQ(World().animas[a].frame, 4);
  EXPECT_EQ(World().animas[a].last_drawn, 4);
  EXPECT_EQ(ShownColour(a), kColours[4]);
  Shown(a, 3);
  EXPECT_EQ(World().animas[a].last_drawn, 4);
  Start("C");
  // Continuing shows the held entry once more before moving on: -5 gives 4, then 2 gives 1, then
  // the loop starts over with 0 and 4.
  EXPECT_EQ(Shown(a, 4), (std::vector<int>{4, 1, 0, 4}));
}

TEST_F(Animas, ContinueWhileAStopAtNegativeIsPendingOnlyCancelsIt) {
  const int a = Fountain({{1, 2, 3}});
  StartScene();
  Compile("[M]\nSTOPANIMA FONTANNA\nSTOPANIMANEG FONTANNA\nCONTINUEANIMA FONTANNA\n");
  ASSERT_TRUE(StartAnima(a, false, 0, kModeSequenceLoop, 0));
  Start("M");
  // RunMacroFrame runs the macros without stepping the animas, one command per call here, so the
  // pending request cannot be met by playback before CONTINUEANIMA comes.
  for (int i = 0; i < 3; ++i) script::RunMacroFrame();
  // STOPANIMA had already stopped the anima. CONTINUEANIMA uses itself up on clearing the pending
  // request and does not start playback again; a second one would be needed for that.
  EXPECT_FALSE(World().animas[a].running);
  EXPECT_FALSE(World().animas[a].stop_at_negative);
}

TEST_F(Animas, StopAtAPositionSavesTheStateForContinue) {
  const int a = Fountain({{1, 2, 3, 4, 5}});
  StartScene();
  ASSERT_TRUE(StartAnima(a, false, 0, kModeSequenceLoop, 0));
  World().animas[a].stop_at_position = true;
  // Positions count from 0, so position 2 is the third entry, 3, which shows frame 2.
  World().animas[a].stop_position = 2;
  EXPECT_EQ(Shown(a, 4), (std::vector<int>{0, 1, 2, 2}));  // stands on the frame at position 2
  EXPECT_FALSE(World().animas[a].running);
  EXPECT_EQ(World().animas[a].saved.frame, 2);
  EXPECT_EQ(World().animas[a].saved.position, 2);
  ContinueAnima(a);
  // The saved frame is shown again first, then playback takes the next entry, so no frame is
  // skipped.
  EXPECT_EQ(Shown(a, 2), (std::vector<int>{2, 3}));
}

TEST_F(Animas, WaitToAnimaFrameGoesOnInTheFrameItHolds) {
  const int a = Fountain();
  StartScene();
  Compile("[M]\nWAITTOANIMAFRAME FONTANNA 5\nLET A 1\n[W]\nWAITWHILEANIMA FONTANNA\nLET B 1\n");
  // The frame is set by hand and no anima step runs in this test, so only the wait commands decide
  // when the macro moves.
  World().animas[a].frame = 5;
  Start("M");
  script::RunMacroFrame();
  script::RunMacroFrame();
  EXPECT_EQ(Var("A"), 1);
  World().animas[a].frame = 4;
  Start("M");
  for (int i = 0; i < 3; ++i) script::RunMacroFrame();
  // A is still 1 from the first run and proves nothing here, so the test looks at the command
  // pointer: it has not left the wait.
  EXPECT_EQ(script::Script().macros[script::FindMacro("M")].pc, script::Script().macros[script::FindMacro("M")].first_command);
  World().animas[a].running = true;
  Start("W");
  for (int i = 0; i < 3; ++i) script::RunMacroFrame();
  EXPECT_EQ(Var("B"), 0);
  World().animas[a].running = false;
  script::RunMacroFrame();
  script::RunMacroFrame();
  EXPECT_EQ(Var("B"), 1);
}

TEST_F(Animas, TheFirstMatchingSoundTriggerPlays) {
  scene::SoundTable& sounds = scene::Scenes().sounds;
  sounds.sounds[0].name.Set("KROK1.SND");
  sounds.sounds[1].name.Set("GLAS.SND");
  sounds.count = 2;
  const int a = Fountain({{1, 2, 3, 4}});
  StartScene();
  // The first two numbers are the sequence and the position that set the sound off, and the last
  // is the volume. The first two triggers share sequence 0, position 2, and the earlier one wins.
  Compile(
      "[M]\nANIMAEFFECT FONTANNA 0 2 GLAS.SND 0 0 40\nANIMAEFFECT FONTANNA 0 2 KROK1.SND 3 0 50\n"
      "ANIMAEFFECT FONTANNA 1 3 KROK1.SND 3 0 50\n");
  Start("M");
  for (int i = 0; i < 3; ++i) script::RunMacroFrame();
  ASSERT_EQ(World().animas[a].trigger_count, 3);
  ASSERT_TRUE(StartAnima(a, false, 0, kModeSequenceOnce, 0));
  Shown(a, 2);
  EXPECT_EQ(World().sounds.played, 0);
  Shown(a, 1);  // the step at position 2
  EXPECT_EQ(World().sounds.played, 1);
  // Sounds are identified by their index in the sound table: GLAS.SND is entry 1. The second
  // trigger would have given sound 0 at volume 50.
  EXPECT_EQ(World().sounds.last_sound, 1);
  EXPECT_EQ(World().sounds.last_channel, 0);
  EXPECT_EQ(World().sounds.last_volume, 40);
  Shown(a, 2);  // position 3 is sequence 1's trigger, not this one's
  EXPECT_EQ(World().sounds.played, 1);
}

TEST_F(Animas, SequencesThatShowNothingEndAtOnce) {
  struct Case {
    const char* name;
    std::vector<int16_t> sequence;
    int number;
  };
  // Entries run from 1 to 6 for the six frames, so 0 and 9 show nothing. Only sequence 0 is given,
  // so 15 and -1 name none.
  const Case cases[] = {{"entry 0", {0, 1}, 0},   {"past the frames", {9, 1}, 0},
                        {"sequence 15", {1, 2}, 15}, {"negative sequence", {1, 2}, -1},
                        {"empty", {}, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case adds its own FONTANNA and compiles its own M, so the fixture is set up anew each
    // time.
    SetUp();
    const int a = Fountain({c.sequence});
    StartScene();
    Compile("[M]\nANIMA FONTANNA 0 0 3 " + std::to_string(c.number) + " -\nLET A 1\n");
    Start("M");
    Frame();
    Frame();
    EXPECT_FALSE(World().animas[a].running);
    // The macro waits with -, so an anima that cannot show anything must still release it, or the
    // script would hang here.
    EXPECT_EQ(Var("A"), 1);
  }
}

TEST_F(Animas, ALoopStartsOverAtAnEntryItCannotShow) {
  const int a = Fountain({{2, 3, 99}});
  StartScene();
  ASSERT_TRUE(StartAnima(a, false, 0, kModeSequenceLoop, 0));
  // Entry 99 lies past the last frame and costs no frame of its own: the loop goes from frame 2
  // straight back to frame 1.
  EXPECT_EQ(Shown(a, 5), (std::vector<int>{1, 2, 1, 2, 1}));
}

TEST_F(Animas, OwnersAreReleasedWhenOneShotAnimasEndAndNeverByLoops) {
  const int a = Fountain({{1, 2}});
  const int e2 = AddElement("VOGEL", 8, 200, 100, Decoded(Packed(10, 10, 0xFFFF)));
  AddAnima(e2, {Packed(10, 10, 0x1234), Packed(10, 10, 0x4321)});
  StartScene();
  Compile(
      "[LOOP]\nANIMA VOGEL 0 0 2 -\nLET A 1\n"
      "[BOTH]\nANIMA VOGEL 0 9 1 x\nANIMA FONTANNA 0 0 3 0 -\nLET B 1\n"
      "[LONG]\nANIMA FONTANNA 0 50 1 -\nLET A 2\n[TAKEOVER]\nANIMA FONTANNA 0 0 2 x\n");
  Start("LOOP");
  for (int i = 0; i < 20; ++i) Frame();
  // A loop has no end to report, so a macro that waits for one stays held until something replaces
  // the loop.
  EXPECT_EQ(Var("A"), 0);
  EXPECT_FALSE(Ready("LOOP"));

  // A one-shot started without waiting still holds a macro that then waits.
  Start("BOTH");
  for (int i = 0; i < 4; ++i) Frame();
  EXPECT_FALSE(World().animas[a].running);
  // VOGEL is anima 1, added after FONTANNA. With delay 9 it outlasts the two quick frames of
  // FONTANNA, so BOTH is still held although the anima it waits for by - has ended.
  EXPECT_TRUE(World().animas[1].running);
  EXPECT_EQ(Var("B"), 0);
  for (int i = 0; i < 12; ++i) Frame();
  EXPECT_FALSE(World().animas[1].running);
  EXPECT_EQ(Var("B"), 1);

  // A new ANIMA on the same anima releases the one it replaces at once.
  Start("LONG");
  Frame();
  EXPECT_FALSE(Ready("LONG"));
  Start("TAKEOVER");
  Frame();
  // LONG is freed in the very frame in which TAKEOVER replaces its anima, but its LET runs only in
  // the next one.
  EXPECT_TRUE(Ready("LONG"));
  Frame();
  EXPECT_EQ(Var("A"), 2);
}

TEST_F(Animas, ShowAndSetFrameAndClearTheBuffer) {
  const int a = Fountain({{3, 4}});
  StartScene();
  Compile("[M]\nSHOWANIMAFRAME FONTANNA 2\nSETANIMAFRAME FONTANNA 0 1\nCLEARANIMABUFFER FONTANNA\nANIMADELAY FONTANNA 7\n");
  Start("M");
  script::RunMacroFrame();
  EXPECT_EQ(World().animas[a].frame, 2);
  EXPECT_EQ(ShownColour(a), kColours[2]);
  const gfx::DrawObject* o = Object(Desc().animas[a].drawObject);
  EXPECT_EQ(o->x, 40);
  // The anima was never started, so the mode is set by hand. In a sequence mode the 0 1 of
  // SETANIMAFRAME name a sequence and an entry in it.
  World().animas[a].mode = kModeSequenceLoop;
  script::RunMacroFrame();
  EXPECT_EQ(World().animas[a].frame, 3);  // entry 1 of sequence 0 is 4
  EXPECT_EQ(World().animas[a].positions[0], 1);
  EXPECT_EQ(ShownColour(a), kColours[3]);  // decoded into the buffer the object shows
  script::RunMacroFrame();
  EXPECT_EQ(ShownColour(a), 0);
  script::RunMacroFrame();
  EXPECT_EQ(World().animas[a].delay, 7);
}

TEST_F(Animas, FramesLargerThanTheDecodeBufferGetOneThatFits) {
  const int e = AddElement("TOR", 8, 0, 0, Decoded(Packed(8, 8, 0x07E0)));
  const int a = AddAnima(e, {Packed(200, 100, 0xF800)}, {}, 1);
  StartScene();
  // The frame needs 200 * 100 = 20000 pixels where the element's own picture has 64, so the buffer
  // must hold at least 20260.
  EXPECT_GE(Desc().animas[a].decodeBuffer.size(), 260u + 200 * 100);
  ASSERT_TRUE(DrawAnimaFrame(a, 1));
  EXPECT_EQ(Object(Desc().animas[a].drawObject)->w, 200);
}

TEST_F(Animas, SixteenBitFramesShowAsTheyAre) {
  const int e = AddElement("SCHILD", 16, 100, 50, Picture16(10, 10, 0x1111));
  const int a = AddAnima(e, {Picture16(12, 6, 0x2222)});
  // The offset belongs to frame 1 alone and is added to the element's place: 100 + 3 = 103 and 50
  // + 4 = 54.
  Desc().animas[a].frameOffsets[1] = {3, 4};
  StartScene();
  ASSERT_TRUE(DrawAnimaFrame(a, 1));
  const gfx::DrawObject* o = Object(Desc().animas[a].drawObject);
  EXPECT_EQ(o->x, 103);
  EXPECT_EQ(o->y, 54);
  EXPECT_EQ(o->image16.width, 12);
  EXPECT_EQ(o->image16.pixels[0], 0x2222);
}

TEST_F(Animas, FramesOfEightBitOriginAreComposedOverTheSceneAndDarkened) {
  // Another element below, partly under the anima's frame.
  const int under = AddElement("MAUER", 16, 60, 80, Picture16(40, 40, 0x7BEF));
  std::vector<uint8_t> own = Decoded(Packed(30, 20, 0x07E0));
  const int e = AddElement("LAMPE", 16, 50, 90, own);
  Desc().elements[e].from8Bit = true;
  Desc().elements[e].image16 = Picture16(30, 20, 0x07E0);
  const int a = AddAnima(e, {Packed(30, 20, 0xF81F)});
  StartScene();
  // The wall covers x 60 to 99 and y 80 to 119, and the lamp's frame x 50 to 79 and y 90 to 109.
  // Columns 10 to 29 of the frame therefore lie over the wall and columns 0 to 9 over the
  // background.
  gfx::PlaceDrawObject(Desc().elements[under].drawObject, 60, 80, View16(Desc().elements[under].image));
  Compile("[M]\nSETDARKNESSANIMA LAMPE 0.5\n");
  Start("M");
  script::RunMacroFrame();
  ASSERT_TRUE(DrawAnimaFrame(a, 1));
  const gfx::DrawObject* o = Object(Desc().animas[a].drawObject);
  ASSERT_EQ(o->kind, gfx::kKindImage16);
  EXPECT_EQ(o->image16.pixels[0], 0x1082);   // transparent first row: the background
  EXPECT_EQ(o->image16.pixels[15], 0x7BEF);  // and the wall at x 65
  const uint16_t c = 0xF81F;
  // Darkness 0.5 halves each colour channel with rounding: 31 becomes (31 * 5 + 5) / 10 = 16. Red
  // and blue are both 31 and green is 0, which gives 0x8010. Only the anima's own pixels are
  // darkened, not what shows through.
  const uint16_t darkened = static_cast<uint16_t>(((31 * 5 + 5) / 10) << 11 | ((31 * 5 + 5) / 10));
  EXPECT_EQ(o->image16.pixels[30 + 20], darkened) << std::hex << c;
}

// --- Film streams ------------------------------------------------------------

class Films : public Animas {
 protected:
  // Makes a film anima: an element without a picture, tied to placeholder 0, whose stream takes
  // the place of frame 1. Stream number 0 in StartAnima means this one.
  int Cat(std::vector<uint8_t> stream) {
    const int e = AddElement("FLXKOT", 16, 540, 300, {});
    scene::SceneElement& el = Desc().elements[e];
    el.filmSlot = true;
    el.filmPlaceholder = 0;
    Desc().filmPlaceholders[0] = {4, 0, 1, 0};
    Desc().filmPlaceholdersUsed = 1;
    return AddAnima(e, {std::move(stream)});
  }
  // Must agree with the colours FilmStream paints. The factor stays within 1 to 31, so no channel
  // overflows into the next: frame 0 gives 2 * 0x0841 = 0x1082.
  uint16_t FrameColour(int k) const { return static_cast<uint16_t>(0x0841 * ((k + 1) % 31 + 1)); }
  // Hides the two-argument Shown of Animas: in the film tests this name gives the draw object, not
  // a list of frames.
  const gfx::DrawObject* Shown(int a) { return Object(Desc().animas[a].drawObject); }
};

TEST_F(Films, ModeFivePlaysTheStreamOnceAndReleases) {
  const int a = Cat(FilmStream(6, 8, 6, movie::kFilmStyleWhole));
  StartScene();
  Compile("[M]\nANIMA FLXKOT 0 0 5 0 -\nLET A 1\n");
  Start("M");
  for (int k = 0; k < 6; ++k) {
    Frame();
    ASSERT_NE(Shown(a), nullptr);
    EXPECT_EQ(Shown(a)->image16.pixels[0], FrameColour(k)) << k;
    EXPECT_EQ(Shown(a)->x, 540);
  }
  // The anima ends in the same frame that shows the last picture, and the film player is free
  // again, which anima -1 stands for.
  EXPECT_FALSE(World().animas[a].running);
  EXPECT_EQ(World().film.anima, -1);
  Frame();
  EXPECT_EQ(Var("A"), 1);
}

TEST_F(Films, ModeSixRestartsAndPlacedFramesMove) {
  const int a = Cat(FilmStream(3, 8, 6, movie::kFilmStylePlaced, true));
  StartScene();
  ASSERT_TRUE(StartAnima(a, false, 0, kModeStreamLoop, 0));
  std::vector<int> xs;
  for (int i = 0; i < 7; ++i) {
    Frame();
    xs.push_back(Shown(a)->x);
  }
  // The first frame follows the third without a gap, and its place starts over as well.
  EXPECT_EQ(xs, (std::vector<int>{540, 541, 542, 540, 541, 542, 540}));
  EXPECT_EQ(Shown(a)->image16.width, 4);
  EXPECT_TRUE(World().animas[a].running);
}

TEST_F(Films, MixingFadesInThenOutBeforeTheEnd) {
  const int a = Cat(FilmStream(10, 8, 6, movie::kFilmStyleWhole));
  StartScene();
  SetMixing(12);
  ASSERT_TRUE(StartAnima(a, false, 0, kModeStreamOnce, 0));
  // The level grows by 12 a frame and is capped at 32, which is full strength. The last four
  // frames fall by 8 each, down to 0 in the final one, whatever the mixing value is.
  const int levels[] = {12, 24, 32, 32, 32, 32, 24, 16, 8, 0};
  for (int k = 0; k < 10; ++k) {
    Frame();
    EXPECT_EQ(Shown(a)->image16.pixels[0], gfx::Blend(0x1082, FrameColour(k), levels[k])) << k;
  }
  // Below 1 the stream shows at full until it fades out.
  SetMixing(0);
  ASSERT_TRUE(StartAnima(a, false, 0, kModeStreamOnce, 0));
  const int held[] = {32, 32, 32, 32, 32, 32, 24, 16, 8, 0};
  for (int k = 0; k < 10; ++k) {
    Frame();
    EXPECT_EQ(Shown(a)->image16.pixels[0], gfx::Blend(0x1082, FrameColour(k), held[k])) << k;
  }
}

TEST_F(Films, ABrokenStreamEndsTheAnima) {
  std::vector<uint8_t> stream = FilmStream(6, 8, 6, movie::kFilmStyleWhole);
  // Cutting off the tail makes reading fail before the sixth frame is complete. That must end the
  // anima like a normal finish, or the waiting macro would never go on.
  stream.resize(stream.size() - 30);
  const int a = Cat(std::move(stream));
  StartScene();
  Compile("[M]\nANIMA FLXKOT 0 0 5 0 -\nLET A 1\n");
  Start("M");
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_FALSE(World().animas[a].running);
  EXPECT_EQ(Var("A"), 1);
}

TEST_F(Films, StreamsPlayOnlyOnFilmAnimasAndPicturesOnlyOnOthers) {
  const int a = Cat(FilmStream(2, 8, 6, movie::kFilmStyleWhole));
  const int f = Fountain();
  StartScene();
  EXPECT_FALSE(StartAnima(a, false, 0, kModeLoop, 0));
  EXPECT_FALSE(StartAnima(f, false, 0, kModeStreamLoop, 0));
  EXPECT_FALSE(StartAnima(a, false, 0, kModeStreamOnce, 1));  // no stream at frame 2
  // The modes end at 6, the stream loop, so 7 is refused.
  EXPECT_FALSE(StartAnima(a, false, 0, 7, 0));
}

TEST_F(Films, AnAnimaEventStartsItsMacroWhenTheStreamReachesTheFrame) {
  const int a = Cat(FilmStream(5, 8, 6, movie::kFilmStyleWhole));
  StartScene();
  // The two numbers are the stream and the frame in it, both counted from 0.
  Compile("[M]\nACTIVEMACROANIMA EVENT FLXKOT 0 2\n[EVENT]\nLET A 7\n");
  Start("M");
  script::RunMacroFrame();
  ASSERT_TRUE(StartAnima(a, false, 0, kModeStreamLoop, 0));
  Frame();
  Frame();
  EXPECT_FALSE(Active("EVENT"));
  Frame();  // the third frame, index 2
  EXPECT_TRUE(Active("EVENT"));
  // EVENT is started while the animas are stepped, after the macros of that frame, so its LET runs
  // one frame later.
  Frame();
  EXPECT_EQ(Var("A"), 7);
}

TEST_F(Films, ANewStreamEndsTheOneThatPlays) {
  const int first = Cat(FilmStream(50, 8, 6, movie::kFilmStyleWhole));
  const int e = AddElement("FLXOKNO", 16, 10, 10, {});
  Desc().elements[e].filmSlot = true;
  Desc().elements[e].filmPlaceholder = 0;
  const int second = AddAnima(e, {FilmStream(5, 4, 4, movie::kFilmStyleWhole)});
  StartScene();
  Compile("[M]\nANIMA FLXKOT 0 0 5 0 -\nLET A 1\n");
  Start("M");
  Frame();
  ASSERT_TRUE(StartAnima(second, false, 0, kModeStreamLoop, 0));
  // Only one film plays at a time, so starting the second ends the first at once. Its macro is
  // released as if the stream had run out.
  EXPECT_FALSE(World().animas[first].running);
  Frame();
  EXPECT_EQ(Var("A"), 1);
  EXPECT_EQ(World().film.anima, second);
}

}  // namespace
}  // namespace vv::world
