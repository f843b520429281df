// Spoken lines, choice lists and face panels through the script: when a
// waiting macro goes on, where a box goes, which voice plays and how long a
// line lasts, what a click answers, and what the panels show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/sound_format.h"
#include "script/interpreter.h"
#include "script/opcodes.h"
#include "shell/config.h"
#include "world/talk.h"
#include "world/talk_state.h"
#include "world_fixture.h"

namespace vv::world {
namespace {

// A mono ADPCM ".SND" file of `pcm_bytes` decoded bytes.
std::vector<uint8_t> Voice(uint32_t pcm_bytes) {
  audio::SndHeader h;
  h.type = audio::kTypeAdpcmMono;
  h.output_bytes = pcm_bytes;
  std::vector<uint8_t> file(audio::kSndDataOffset + pcm_bytes / 4, 0x11);
  audio::WriteSndHeader(h, file.data());
  audio::WriteDecodedHeader(audio::DecodedHeader{pcm_bytes, 0, pcm_bytes}, file.data() + audio::kSndHeaderSize);
  return file;
}

constexpr uint16_t kFaceLeftHalf = 0xF800, kFaceRightHalf = 0x001F;

class Talk : public testing::WorldTest {
 public:
  using testing::WorldTest::Start;

  // One frame of the loop's talking part: the tick's counters, the macros,
  // the line and the choice list.
  void TalkFrame(TalkInput input = {}) {
    for (int i = 0; i < 3; ++i) {
      TickTalkClock();
      TickMessageCountdown();
    }
    script::RunMacroFrame();
    StepTalking(input);
    FinishEndedTalk();
  }
  void TalkFrames(int n) {
    for (int i = 0; i < n; ++i) TalkFrame();
  }

 protected:
  void SetUp() override {
    WorldTest::SetUp();
    ResetTalking();
    shell::SetConfigWord(shell::kCfgDialogOnOff, 1);
    shell::SetConfigWord(shell::kCfgTalkOnOff, 1);
    scene::SceneState& s = scene::Scenes();
    s.sceneFiles = &scene_files;
    s.globalFiles = &global;
    scene::VariableTable& v = s.variables;
    v.builtIn.rand = v.count;
    v.variables[v.count++].name.Set("RAND");
    // Texts 100.. are single lines; dialogue 7 groups three options.
    AddText(100, "Tak.");
    AddText(101, "Nein, danke.");
    AddText(102, "");
    const int first = s.talkTexts.count;
    AddText(200, "Wer bist du denn eigentlich?");
    AddText(201, "Ja.");
    AddText(202, "Was gibt es hier?");
    s.dialogs.dialogs[0] = {7, static_cast<int16_t>(first), 3};
    s.dialogs.count = 1;
    for (int f = 0; f < 2; ++f) {
      scene::Face& face = s.faces.faces[static_cast<size_t>(f)];
      face.name.Set(f == 0 ? "VASK" : "VASKWOJ");
      face.image.bytes = testing::Packed(40, 40, kFaceRightHalf, kFaceLeftHalf);
      face.eyeOffset = {10, 10};
      face.mouthOffset = {12, 25};
      for (auto& e : face.eyeFrames) e.bytes = testing::Packed(8, 4, 0x07E0);
      for (auto& m : face.mouthFrames) m.bytes = testing::Packed(10, 6, 0xFFE0);
    }
    LoadHero();
    StartScene();
    Hero().x = 300, Hero().y = 400;
  }
  void TearDown() override {
    gfx::Display().view_offset_x = 0;
    ResetTalking();
    shell::ResetConfig();
    WorldTest::TearDown();
  }

  void AddText(int number, const std::string& text, const std::string& voice = "") {
    scene::TalkTextTable& t = scene::Scenes().talkTexts;
    scene::TalkText& line = t.texts[static_cast<size_t>(t.count++)];
    line.number = static_cast<int16_t>(number);
    line.text.Set(text);
    line.voice.Set(voice);
    line.boxWidth = 300;
  }

  const gfx::DrawObject* Box() { return Object(Talking().subtitle_object); }

  scene::MemoryFileSource scene_files;
};

TEST_F(Talk, AWaitingMacroGoesOnWhenTheMouthSequenceEnds) {
  // "Tak." without a voice: four mouth steps 7.14 ticks apart.
  Compile("[M] TALK VASK 100 1 - LET A 1");
  Start("M");
  TalkFrame();
  ASSERT_TRUE(TalkActive());
  ASSERT_NE(Box(), nullptr);
  EXPECT_EQ(Box()->depth, kSubtitleDepth);
  EXPECT_EQ(Talking().message_countdown.load(), 3 * 4 + 200);
  TalkFrames(9);
  EXPECT_TRUE(TalkActive());
  EXPECT_FALSE(Ready("M"));
  TalkFrame();  // the clock reaches 30 > 4 x 7.14
  EXPECT_FALSE(TalkActive());
  EXPECT_EQ(Box(), nullptr);
  EXPECT_EQ(Var("A"), 0);
  TalkFrame();
  EXPECT_EQ(Var("A"), 1);
}

TEST_F(Talk, EveryEndOfALineLetsItsMacroGoOn) {
  const struct {
    const char* name;
    int text;
    void (*end)(Talk&);
  } cases[] = {
      {"HIDETALK", 101, [](Talk& t) { t.Start("H"); }},
      {"a newer line", 101, [](Talk& t) { t.Start("N"); }},
      {"the scene's end", 101, [](Talk&) { ResetTalkForScene(); }},
      {"a click", 101, [](Talk& t) { t.TalkFrame(TalkInput{0, 0, true, true}); }},
      {"an empty line's first step", 102, [](Talk&) {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Compile("[M] TALK VASK " + std::to_string(c.text) + " 1 - LET A 1\n[H] HIDETALK\n[N] TALK VASK 100 1 - LET B 1\n");
    scene::SetVariable(scene::Scenes().variables, "A", 0);
    Start("M");
    TalkFrame();
    EXPECT_EQ(Var("A"), 0);
    c.end(*this);
    TalkFrames(3);
    EXPECT_EQ(Var("A"), 1);
    EndTalk();
    EXPECT_EQ(Box(), nullptr);
  }
}

TEST_F(Talk, ANewerLineMakesItsOwnMacroWait) {
  Compile("[M] TALK VASK 101 1 - LET A 1\n[N] TALK VASK 100 1 - LET B 1\n");
  Start("M");
  TalkFrame();
  Start("N");
  TalkFrames(2);
  EXPECT_EQ(Var("A"), 1);
  EXPECT_EQ(Var("B"), 0);
  EXPECT_STREQ(Talking().text.data(), "Tak.");
  TalkFrames(12);
  EXPECT_EQ(Var("B"), 1);
}

TEST_F(Talk, WhereTheBoxGoes) {
  Compile("[V] TALK VASK 100 1 +\n[L] TALK LEFT 100 1 +\n[R] TALK RIGHT 100 1 +\n[P] SETPOSXY 500 300 TALK POS 100 1 +\n");
  gfx::Display().view_offset_x = 100;
  const int w = 300;
  const int h = kSubtitleLineHeight;
  const struct {
    const char* macro;
    int x, y;
  } cases[] = {
      {"L", 101, kSideBoxBottom - 24},
      {"R", 100 + 640 - 1 - w, kSideBoxBottom - 24},
      {"P", 500 - w / 2, 300 - 24},
  };
  for (const auto& c : cases) {
    Start(c.macro);
    TalkFrames(2);
    ASSERT_NE(Box(), nullptr) << c.macro;
    EXPECT_EQ(Box()->x, c.x) << c.macro;
    EXPECT_EQ(Box()->y, c.y) << c.macro;
    EXPECT_EQ(Box()->w, w) << c.macro;
    EXPECT_EQ(Box()->h, h) << c.macro;
  }
  // The hero: over his draw object, or over where he stands without one.
  Start("V");
  TalkFrames(2);
  ASSERT_NE(Box(), nullptr);
  EXPECT_EQ(Box()->x + w / 2, 300);
  EXPECT_EQ(Box()->y, 400 - kSideBoxBottom - 24);
  gfx::Display().view_offset_x = 0;
}

TEST_F(Talk, WithSubtitlesOffTheLineStillTimesAndMovesTheFace) {
  shell::SetConfigWord(shell::kCfgDialogOnOff, 0);
  Compile("[M] SHOWFACE VASK L TALK LEFT 101 1 - LET A 1");
  Start("M");
  TalkFrames(2);
  EXPECT_TRUE(TalkActive());
  EXPECT_FALSE(SubtitleShown());
  const int before = Talking().panel_recompositions;
  TalkFrames(10);
  EXPECT_GT(Talking().panel_recompositions, before);
  TalkFrames(60);
  EXPECT_EQ(Var("A"), 1);
}

TEST_F(Talk, TheVoiceGivesTheMouthAndTheLength) {
  const struct {
    const char* name;
    bool in_scene, in_global;
    int volume;
    int mouth_count;
    float seconds;
  } cases[] = {
      {"scene archive", true, true, 64, 18, 1.0f},
      {"global archive", false, true, 64, 18, 2.0f},
      {"global first above 100", true, true, 164, 18, 2.0f},
      {"no voice: the text's pattern", false, false, 64, 4, 0.4f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    scene_files = {};
    global = {};
    if (c.in_scene) scene_files.Add("V1.SND", Voice(44100));
    if (c.in_global) global.Add("V1.SND", Voice(88200));
    SpeakRequest r;
    r.text = "Tak.";
    r.voice = "V1.SND";
    r.volume = c.volume;
    Speak(r);
    const TalkingState& t = Talking();
    EXPECT_EQ(t.mouth.count, c.mouth_count);
    EXPECT_NEAR(t.interval, c.seconds / (c.mouth_count * 0.014f), 1e-3);
    EndTalk();
  }
}

TEST_F(Talk, RandomLinesOfAGroupSetRand) {
  Compile("[I] TALKRANDOMINDEX VASK 7 2 1 - LET A 1\n[O] TALKRANDOMINDEX VASK 7 3 1 - LET A 2\n"
          "[R] TALKRANDOM VASK 7 1 - LET B 1\n");
  Start("I");
  TalkFrame();
  EXPECT_EQ(Var("RAND"), 2);
  EXPECT_STREQ(Talking().text.data(), "Was gibt es hier?");
  EndTalk();
  TalkFrame();
  EXPECT_EQ(Var("A"), 1);
  // Outside the group: nothing is said and the macro goes on.
  Start("O");
  TalkFrames(2);
  EXPECT_FALSE(TalkActive());
  EXPECT_EQ(Var("A"), 2);
  for (int i = 0; i < 10; ++i) {
    Start("R");
    TalkFrame();
    const int rand = Var("RAND");
    ASSERT_GE(rand, 0);
    ASSERT_LT(rand, 3);
    const auto& texts = scene::Scenes().talkTexts.texts;
    EXPECT_STREQ(Talking().text.data(), texts[static_cast<size_t>(3 + rand)].text.view().data());
    EndTalk();
    TalkFrame();
  }
}

TEST_F(Talk, AClickAnswersWithTheLinesPlaceInItsGroup) {
  Compile("[M] DIALOG Q 7 LET A 1\n[T] TALK VASK 100 1 -\n");
  Start("M");
  TalkFrame();
  ASSERT_TRUE(ChoiceOpen());
  const ChoiceState& c = Talking().choice;
  ASSERT_EQ(c.count, 3);
  // Narrowest first: "Ja." (1), "Was gibt es hier?" (2), then line 0.
  const int lines[] = {1, 2, 0};
  for (int i = 0; i < 3; ++i) {
    const ChoiceOption& o = c.options[static_cast<size_t>(i)];
    EXPECT_EQ(o.line, lines[i]);
    EXPECT_EQ(o.x, kChoiceLeft);
    EXPECT_EQ(o.y, 392 + 24 * i);
    const gfx::DrawObject* d = Object(o.draw_object);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->depth, kChoiceDepth + i);
  }
  // A line said meanwhile ends without answering the choice.
  Start("T");
  TalkFrame();
  EndTalk();
  TalkFrames(2);
  EXPECT_FALSE(Ready("M"));
  EXPECT_TRUE(ChoiceOpen());
  // Hovering highlights; the click on the second place answers line 2.
  const ChoiceOption& second = c.options[1];
  TalkFrame(TalkInput{second.x + 2, second.y + 10, false, false});
  EXPECT_TRUE(second.highlighted);
  EXPECT_FALSE(c.options[0].highlighted);
  TalkFrame(TalkInput{second.x + 2, second.y + 10, true, false});
  EXPECT_FALSE(ChoiceOpen());
  EXPECT_TRUE(DialogAnswerIs(0, 2));
  EXPECT_FALSE(DialogAnswerIs(0, 1));
  TalkFrame();
  EXPECT_EQ(Var("A"), 1);
  // Answers belong to the scene.
  ResetTalkForScene();
  EXPECT_FALSE(DialogAnswerIs(0, 2));
}

TEST_F(Talk, ChoiceListsFollowSetDialog) {
  Compile("[H] SETDIALOG 7 1 0\n[S] SETDIALOG 7 1 1\n[D] DIALOG Q 7 LET A 1\n"
          "[N] SETDIALOG 7 0 0 SETDIALOG 7 1 0 SETDIALOG 7 2 0 DIALOG Q 7 LET B 1\n");
  Start("H");
  Start("D");
  TalkFrame();
  ASSERT_TRUE(ChoiceOpen());
  EXPECT_EQ(Talking().choice.count, 2);
  EXPECT_EQ(Talking().choice.options[0].line, 2);
  // The scene ends with the choice open: its macro is not left waiting.
  ResetTalkForScene();
  EXPECT_FALSE(ChoiceOpen());
  TalkFrame();
  EXPECT_EQ(Var("A"), 1);
  Start("S");
  Start("D");
  TalkFrame();
  EXPECT_EQ(Talking().choice.count, 3);
  ResetTalkForScene();
  // No line on: nothing opens, nothing is answered, the macro goes on.
  Start("N");
  TalkFrames(6);
  EXPECT_FALSE(ChoiceOpen());
  EXPECT_EQ(Var("B"), 1);
  for (int a = 0; a < 3; ++a) EXPECT_FALSE(DialogAnswerIs(0, a));
}

TEST_F(Talk, FacePanels) {
  Compile("[L] SHOWFACE VASK L\n[R] SHOWFACE VASK R\n[H] HIDEFACE L\n[N] SHOWFACE VASK L*\n");
  Start("L");
  Start("R");
  TalkFrame();
  const TalkingState& t = Talking();
  ASSERT_EQ(t.panels[kLeftPanel].face, 0);
  ASSERT_EQ(t.panels[kRightPanel].face, 0);
  const gfx::DrawObject* left = Object(t.panels[kLeftPanel].draw_object);
  const gfx::DrawObject* right = Object(t.panels[kRightPanel].draw_object);
  ASSERT_NE(left, nullptr);
  ASSERT_NE(right, nullptr);
  EXPECT_EQ(left->x, kLeftPanelX);
  EXPECT_EQ(right->x, kRightPanelX);
  EXPECT_EQ(left->y, kFacePanelTop);
  // The left panel shows the face mirrored, the right one as drawn.
  const auto at = [&](int side, int x, int y) {
    return t.panels[static_cast<size_t>(side)].pixels[static_cast<size_t>(y * kFacePanelSize + x)];
  };
  EXPECT_EQ(at(kLeftPanel, 5, 5), kFaceRightHalf);
  EXPECT_EQ(at(kLeftPanel, 35, 5), kFaceLeftHalf);
  EXPECT_EQ(at(kRightPanel, 5, 5), kFaceLeftHalf);
  Start("H");
  TalkFrame();
  EXPECT_EQ(t.panels[kLeftPanel].face, -1);
  EXPECT_EQ(Object(t.panels[kLeftPanel].draw_object), nullptr);
  // Unless asked not to.
  Start("N");
  TalkFrame();
  EXPECT_EQ(at(kLeftPanel, 5, 5), kFaceLeftHalf);
  // The second outfit wears face 1.
  Hero().outfit = 1;
  Start("L");
  TalkFrame();
  EXPECT_EQ(t.panels[kLeftPanel].face, 1);
}

TEST_F(Talk, TheHerosLinesGoToHisPanelAndHideFaceAtWaitsForTheirEnd) {
  Compile("[F] SHOWFACE VASK R TALK VASK 100 1 -\n[S] SHOWFACE VASKWOJ L LET B 1\n");
  Start("F");
  TalkFrames(2);
  ASSERT_NE(Box(), nullptr);
  EXPECT_EQ(Box()->y, kSideBoxBottom - 24);
  EXPECT_EQ(Box()->x + Box()->w, 639);
  EXPECT_EQ(Talking().face_side, kRightPanel);
  // A face waits while a mouth moves.
  Start("S");
  TalkFrames(2);
  EXPECT_EQ(Var("B"), 0);
  EXPECT_EQ(Talking().panels[kLeftPanel].face, -1);
  TalkFrames(12);
  EXPECT_EQ(Var("B"), 1);
  EXPECT_EQ(Talking().panels[kLeftPanel].face, 1);

  // HIDEFACEAT during a line hides the panel only when it ends.
  Compile("[G] TALK RIGHT 101 1 + HIDEFACEAT R LET A 1\n");
  Start("G");
  TalkFrames(3);
  EXPECT_EQ(Var("A"), 1);
  EXPECT_EQ(Talking().panels[kRightPanel].face, 0);
  TalkFrames(100);
  EXPECT_FALSE(TalkActive());
  EXPECT_EQ(Talking().panels[kRightPanel].face, -1);
}

TEST_F(Talk, IdleFacesBlink) {
  Compile("[L] SHOWFACE VASK L");
  Start("L");
  TalkFrame();
  const int shown = Talking().panel_recompositions;
  TalkFrames(kIdleBlinkLeft - 2);
  EXPECT_EQ(Talking().panel_recompositions, shown);
  TalkFrames(kIdleBlinkFrames + 2);
  // Five eye pictures and the open eyes again.
  EXPECT_EQ(Talking().panel_recompositions, shown + 6);
}

// A dialog's panel lies above the face panels (depth 1000 and up): a face
// recomposed under it, as a blink does, stays under it, and the panel's own
// picture of the scene does not take the dialog in.
TEST_F(Talk, AFaceBlinkingUnderADialogStaysUnderIt) {
  gfx::UseOffscreenWorkSurface(false);
  const std::vector<uint16_t> cursor(4 * 4, 0xFFFF);
  // The cursor tops the table, as in the game: the game's redraws leave it to its own path.
  gfx::CreatePixelObject(cursor.data(), gfx::kCursorDepth, 4, 4, 4);
  Compile("[R] SHOWFACE VASK R");
  Start("R");
  TalkFrame();
  // A dialog over the face's left part: x 500..520, y 0..100.
  constexpr uint16_t kDialogColour = 0x7BEF;
  const std::vector<uint16_t> dialog(20 * 100, kDialogColour);
  const int dialog_object = gfx::CreatePixelObject(dialog.data(), 1050, 20, 100, 20);
  gfx::MoveDrawObject(dialog_object, 500, 0);
  const auto at = [](int x, int y) { return gfx::Display().surface_pixels[y * gfx::kWorkWidth + x]; };
  const int shown = Talking().panel_recompositions;
  const int under_x = kRightPanelX + 4, under_y = kFacePanelTop + 20;  // the face's left half
  for (int frame = 0; frame < kIdleBlinkRight + kIdleBlinkFrames; ++frame) {
    TalkFrame();
    ASSERT_EQ(at(under_x, under_y), kDialogColour) << "frame " << frame;
  }
  EXPECT_GT(Talking().panel_recompositions, shown);  // the face did blink under it
  EXPECT_EQ(at(kRightPanelX + 29, kFacePanelTop + 35), kFaceRightHalf);  // beside the dialog
  const auto& panel = Talking().panels[kRightPanel].pixels;
  for (uint16_t p : panel) ASSERT_NE(p, kDialogColour);
}

// Every talking command has its own handler: none is left to the
// dispatch table's placeholder, which would only count it.
TEST_F(Talk, NoTalkingCommandIsAPlaceholder) {
  Compile("[A] SHOWFACE VASK L SETPOSXY 200 100 SETDIALOG 7 2 0 TALK POS 100 1 + HIDEFACEAT L HIDETALK\n"
          "[B] TALKRANDOM RIGHT 7 1 + TALKRANDOMINDEX LEFT 7 1 1 + HIDEFACE L DIALOG Q 7\n");
  Start("A");
  TalkFrames(8);
  Start("B");
  TalkFrames(8);
  const script::InterpreterState& s = script::Interp();
  for (const char* k : {"TALK", "TALKRANDOM", "TALKRANDOMINDEX", "HIDETALK", "DIALOG", "SETDIALOG", "SHOWFACE",
                        "HIDEFACE", "HIDEFACEAT", "SETPOSXY"}) {
    const int op = script::FindKeyword(k);
    ASSERT_GE(op, 0) << k;
    EXPECT_GT(s.executed[op], 0u) << k;
    EXPECT_EQ(s.placeholder_runs[op], 0u) << k;
  }
}

}  // namespace
}  // namespace vv::world
