// The scene's smaller files: talk texts and dialogues, faces, persons,
// areas and sounds.
#include <gtest/gtest.h>

#include "fixture.h"
#include "scene/areas.h"
#include "scene/faces.h"
#include "scene/persons.h"
#include "scene/scene_sounds.h"
#include "scene/talk_texts.h"

namespace vv::scene {
namespace {

using testing::Files;
using testing::Packed8;

// A word with no number such as Q or R opens a dialogue, followed by its number, its line count
// and that many text, width and voice triples. An entry that starts with a number is a single
// text. Both kinds go into one text table in file order, so the dialogues refer to it by index.
// The lone word at the end adds no text.
TEST(DialogueFile, DialoguesAndSingleTexts) {
  Files f;
  f.Text("S.DCN", "Q 40 3 Hello_there 120 v1.snd Second 80 v2.snd Third_one 60 v3.snd\n"
                  "7 Single_text 200 n007.snd\n"
                  "R 70000 1 Wide 10 w.snd\n"
                  "dangling");
  auto texts = std::make_unique<TalkTextTable>();
  auto dialogs = std::make_unique<DialogTable>();
  ASSERT_TRUE(LoadDialogueFile(*texts, *dialogs, f.source, "S.DCN").ok());
  ASSERT_EQ(dialogs->count, 2);
  EXPECT_EQ(dialogs->dialogs[0].number, 40);
  EXPECT_EQ(dialogs->dialogs[0].firstText, 0);
  EXPECT_EQ(dialogs->dialogs[0].lineCount, 3);
  EXPECT_EQ(dialogs->dialogs[1].number, 70000);
  // Q fills texts 0 to 2 and the single text takes 3, so the R dialogue starts at 4. Its number
  // 70000 also shows that dialogue numbers are kept wider than 16 bits.
  EXPECT_EQ(dialogs->dialogs[1].firstText, 4);
  ASSERT_EQ(texts->count, 5);
  // The lines of a dialogue carry no numbers in the file. They count up from the dialogue's own,
  // here 40, 41 and 42.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(texts->texts[k].number, 40 + k);
  EXPECT_EQ(texts->texts[0].text.view(), "Hello there");
  EXPECT_EQ(texts->texts[0].boxWidth, 120);
  EXPECT_EQ(texts->texts[0].voice.view(), "v1.snd");
  EXPECT_EQ(texts->texts[3].number, 7);
  EXPECT_EQ(texts->texts[3].text.view(), "Single text");
  EXPECT_FALSE(texts->texts[3].switchedOff);
}

// An overlong text is cut and the load still succeeds, while a table that would overflow makes the
// load fail with a message naming the file and the limit.
TEST(DialogueFile, LongTextIsCutAndLimitsAreRefused) {
  Files f;
  f.Text("S.DCN", "1 " + std::string(300, 'a') + " 10 v.snd");
  auto texts = std::make_unique<TalkTextTable>();
  auto dialogs = std::make_unique<DialogTable>();
  ASSERT_TRUE(LoadDialogueFile(*texts, *dialogs, f.source, "S.DCN").ok());
  EXPECT_EQ(texts->texts[0].text.view().size(), kTalkTextLength);

  std::string many;
  // Each round adds one complete single text, number, text, width and voice, so 801 of them go one
  // past the limit of 800.
  for (int i = 0; i < 801; ++i) many += "1 t 1 v ";
  f.Text("S.DCN", many);
  EXPECT_EQ(LoadDialogueFile(*texts, *dialogs, f.source, "S.DCN").text, "Too many talk texts in S.DCN (limit 800)");
  // The announced line count alone is enough for the refusal: only one line follows, but 30000
  // would not fit.
  f.Text("S.DCN", "Q 1 30000 a 1 v");
  EXPECT_EQ(LoadDialogueFile(*texts, *dialogs, f.source, "S.DCN").text, "Too many talk texts in S.DCN (limit 800)");
}

// The hero faces keep the first slots, so faces from the file start behind them: two here plus two
// from the file give a count of 4, and GUARD lands at index 2. Each entry gives a picture, the eye
// offset, three eye frames, the mouth offset and five mouth frames. The word after the last entry
// does not start another face.
TEST(FaceFile, FacesBehindTheHeroes) {
  Files f;
  const char* pictures[] = {"FACE.PBM", "E1.PBM", "E2.PBM", "E3.PBM", "M1.PBM", "M2.PBM", "M3.PBM", "M4.PBM", "M5.PBM"};
  for (const char* p : pictures) f.Binary(p, Packed8(2, 2));
  f.Text("S.FCC", "[GUARD] face.pbm 10 20 e1.pbm e2.pbm e3.pbm 30 40 m1.pbm m2.pbm m3.pbm m4.pbm m5.pbm\n"
                  "[OTHER] face.pbm 1 2 e1.pbm e1.pbm e1.pbm 3 4 m1.pbm m1.pbm m1.pbm m1.pbm m1.pbm trailing");
  auto faces = std::make_unique<FaceTable>();
  ASSERT_TRUE(LoadFaceFile(*faces, f.source, "S.FCC").ok());
  ASSERT_EQ(faces->count, 4);
  const Face& guard = faces->faces[2];
  EXPECT_EQ(guard.name.view(), "GUARD");
  EXPECT_EQ(guard.eyeOffset.y, 20);
  EXPECT_EQ(guard.mouthOffset.x, 30);
  EXPECT_EQ(guard.eyeFrames[2].name.view(), "E3.PBM");
  // The loaded picture buffer is two bytes longer than the file it came from.
  EXPECT_EQ(guard.mouthFrames[4].bytes.size(), Packed8(2, 2).size() + 2);

  // The table still holds GUARD and OTHER from the first load. A missing file is no error, but it
  // must leave just the hero slots and an empty picture in slot 2.
  Files none;
  ASSERT_TRUE(LoadFaceFile(*faces, none.source, "S.FCC").ok());
  EXPECT_EQ(faces->count, kHeroFaces);
  EXPECT_TRUE(faces->faces[2].image.bytes.empty());
}

// After a name come five numbers, then rows of a direction and its frames, each frame with a
// picture and three hotspot values. The next header ends the rows, so CAT and BIRD have none. The
// third number governs the shadow: 2 and 3 give buffers of 4 and 6, 1 gives the default size, and
// the kind is 1 for the odd values and 0 for the even ones.
TEST(PersonFile, SectionsDirectionsAndShadows) {
  Files f;
  for (const char* p : {"A1.PBM", "A2.PBM", "B1.PBM"}) f.Binary(p, Packed8(3, 3));
  f.Text("S.PCS", "[GUARD] 10 2 2 0.5 1\n 0 a1.pbm 1 2 3 a2.pbm 4 5 6\n 7 a2.pbm 0 0 0 a1.pbm 9 9 9\n"
                  "[DOG] 1 1 3 1.5 0\n 2 b1.pbm 7 8 9\n"
                  "[CAT] 1 1 1 1 0 [BIRD] 1 1 0 1 0");
  Perspective perspective;
  perspective.horizonY = 123;
  auto persons = std::make_unique<PersonTable>();
  ASSERT_TRUE(LoadPersonFile(*persons, perspective, f.source, "S.PCS").ok());
  ASSERT_EQ(persons->count, 4);
  // The horizon is not in this file. It comes from the perspective passed in and is copied to the
  // table and to the persons.
  EXPECT_EQ(persons->globalHorizonY, 123);
  const Person& guard = persons->persons[0];
  EXPECT_EQ(guard.name.view(), "GUARD");
  EXPECT_EQ(guard.drawBuffer.size(), 200u);
  EXPECT_EQ(guard.framesPerDirection, 2);
  EXPECT_EQ(guard.shadowBuffer.size(), 4u);
  EXPECT_EQ(guard.shadowKind, 0);
  EXPECT_FLOAT_EQ(guard.shadowParameter, 0.5f);
  EXPECT_EQ(guard.scalable, 1);
  EXPECT_EQ(guard.horizonY, 123);
  // The hotspot values stand in the order x, mirrored x, y. Frame 1 of direction 0 reads 4 5 6, so
  // its y is 6.
  EXPECT_EQ(guard.frames[0][1].hotspotY, 6);
  EXPECT_EQ(guard.frames[7][1].hotspotX, 9);
  EXPECT_EQ(guard.frames[0][0].size, static_cast<int32_t>(Packed8(3, 3).size()));
  // Direction 3 has no row in the file, so its frames keep an empty name.
  EXPECT_EQ(guard.frames[3][0].name.view(), "");
  const Person& dog = persons->persons[1];
  EXPECT_EQ(dog.shadowBuffer.size(), 6u);
  EXPECT_EQ(dog.shadowKind, 1);
  EXPECT_EQ(dog.frames[2][0].hotspotXMirrored, 8);
  EXPECT_EQ(persons->persons[2].shadowBuffer.size(), kDefaultShadowBufferSize);
  EXPECT_EQ(persons->persons[2].shadowKind, 1);
  EXPECT_EQ(persons->persons[3].shadowKind, 0);
}

// Each case breaks one rule and expects the whole message, which names the person or picture at
// fault.
TEST(PersonFile, Errors) {
  struct Case {
    const char* name;
    std::string text;
    std::string error;
  };
  // These persons have zero frames per direction and so need no pictures, which leaves the person
  // limit as the only rule broken.
  std::string eighteen;
  for (int i = 0; i < 18; ++i) eighteen += "[P] 1 0 0 1 0 ";
  const Case cases[] = {
      {"bad direction", "[P] 1 1 0 1 0 8 a1.pbm 0 0 0", "Person P in S.PCS has direction 8 (0 to 7)"},
      {"too many frames", "[P] 1 19 0 1 0", "Person P in S.PCS has 19 frames per direction (limit 18)"},
      {"too many persons", eighteen + "[Q] 1 0 0 1 0", "Too many persons in S.PCS (limit 17)"},
      {"missing frame", "[P] 1 1 0 1 0 0 none.pbm 0 0 0", "Image NONE.PBM in S.PCS cannot be read"},
  };
  for (const Case& c : cases) {
    // A new source and table per case keep one failed load from affecting the next.
    Files f;
    f.Binary("A1.PBM", Packed8(3, 3));
    f.Text("S.PCS", c.text);
    auto persons = std::make_unique<PersonTable>();
    const Status s = LoadPersonFile(*persons, Perspective{}, f.source, "S.PCS");
    EXPECT_EQ(s.text, c.error) << c.name;
  }
}

// The file opens with the area count, then gives each area a name, a triangle count and six
// coordinates per triangle. Areas of the same name are numbered from 0 in file order. Case
// matters, so door starts its own numbering, while the second DOOR gets 1 in spite of the x after
// its bracket. LEWO is recognised without its closing bracket and is entered in the exit list by
// index.
TEST(AreaFile, NamesNumbersAndExits) {
  Files f;
  f.Text("S.ACE", "4 [DOOR] 1 0 0 10 0 10 10  [door] 0  [DOOR]x 2 0 0 1 1 2 2 3 3 4 4 5 5  [LEWO 1 0 0 5 5 0 5");
  auto areas = std::make_unique<AreaTable>();
  ASSERT_TRUE(LoadAreaFile(*areas, f.source, "S.ACE").ok());
  ASSERT_EQ(areas->count, 4);
  EXPECT_EQ(areas->areas[0].number, 0);
  EXPECT_EQ(areas->areas[1].name.view(), "door");
  EXPECT_EQ(areas->areas[1].number, 0);
  EXPECT_EQ(areas->areas[2].number, 1);
  EXPECT_EQ(areas->areas[2].triangleCount, 2);
  // The second triangle of this area reads 3 3 4 4 5 5, so its third point is 5,5.
  EXPECT_EQ(areas->areas[2].triangles[1][2].y, 5);
  EXPECT_EQ(areas->areas[3].name.view(), "LEWO");
  ASSERT_EQ(areas->exitCount, 1);
  EXPECT_EQ(areas->exits[0], 3);
  EXPECT_EQ(FindArea(*areas, "DOOR", 1), 2);
  EXPECT_EQ(areas->areas[0].clickState, 1);
  EXPECT_EQ(areas->areas[0].switchedOn, 1);

  // The count is checked on its own: 31 is refused although no area follows, and likewise 16
  // triangles without coordinates below.
  f.Text("S.ACE", "31");
  EXPECT_EQ(LoadAreaFile(*areas, f.source, "S.ACE").text, "Too many areas in S.ACE (limit 30)");
  f.Text("S.ACE", "1 [A] 16");
  EXPECT_EQ(LoadAreaFile(*areas, f.source, "S.ACE").text, "Too many triangles in area A in S.ACE (limit 15)");
  Files none;
  ASSERT_TRUE(LoadAreaFile(*areas, none.source, "S.ACE").ok());
  EXPECT_EQ(areas->count, 0);
  EXPECT_EQ(areas->exitCount, 0);
}

// The list names sounds as .SND, but the data is read from the .PSD file of the same base name.
// Table order follows the list, so KROK1 and KROK2 at places 1 and 2 become the two footstep
// indices.
TEST(SceneSounds, NamesFootstepsAndDecoding) {
  Files f;
  f.Binary("KROK1.PSD", testing::Sound(400));
  f.Binary("DOOR.PSD", testing::Sound(40));
  f.Binary("KROK2.PSD", testing::Sound(8));
  f.Text("S.SSD", "door.snd krok1.snd\nKROK2.SND");
  auto sounds = std::make_unique<SoundTable>();
  ASSERT_TRUE(LoadSceneSounds(*sounds, f.source, "S.SSD").ok());
  ASSERT_EQ(sounds->count, 3);
  EXPECT_EQ(sounds->sounds[0].name.view(), "DOOR.SND");
  // Decoding puts 12 bytes in front of the samples, so 40 samples take 52 bytes.
  EXPECT_EQ(sounds->sounds[0].decoded.size(), 12u + 40);
  EXPECT_EQ(sounds->footstep1, 1);
  EXPECT_EQ(sounds->footstep2, 2);
  EXPECT_EQ(FindSound(*sounds, "door.snd"), 0);

  f.Text("S.SSD", "gone.snd");
  EXPECT_EQ(LoadSceneSounds(*sounds, f.source, "S.SSD").text, "Sound GONE.PSD in S.SSD cannot be read");
  f.Binary("BAD.PSD", std::vector<uint8_t>{99, 0, 0, 0});
  f.Text("S.SSD", "bad.snd");
  EXPECT_EQ(LoadSceneSounds(*sounds, f.source, "S.SSD").text, "Sound BAD.PSD in S.SSD: file shorter than its sound header");
  // The first load had set this to 1. Even a load that fails must not leave a footstep index from
  // the scene before.
  EXPECT_EQ(sounds->footstep1, -1);
}

}  // namespace
}  // namespace vv::scene
